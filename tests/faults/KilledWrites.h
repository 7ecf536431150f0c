#pragma once

// What the writers the kill tests start and kill write, so that the test can tell afterwards what each record
// or row must hold. A writer prints "begin <n> <version>" before a write and "done <n> <version>" after it
// completed; the test trusts only what a "done" line reports.

#include "TestClients.h"
#include "records/ClientRecord.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace kvdtest {

// Client n as written for the version-th time: every field and answer depends on both, so a record that is
// half one version and half another, or another record's, never passes for a whole one.
inline kvd::ClientRecord versionedClient(int record, int version)
{
    QString answers;
    for (int item = 0; item < kvd::ClientRecord::AnswerCount; ++item)
        answers += QChar(u'1' + (record * 7 + version * 3 + item) % 4);
    return completeClient(QStringLiteral("Client %1 version %2").arg(record).arg(version),
                          {{kvd::Field::IDNumber, QStringLiteral("%1-%2").arg(record).arg(version)},
                           {kvd::Field::Age, QString::number(20 + (record + version) % 60)},
                           {kvd::Field::Answers, answers},
                           {kvd::Field::timeseditted, QString::number(version % 4)}});
}

// The day the staging writer stages its sheets on, and the name it gives the row of a sheet.
inline const QDate StagingDay{2024, 5, 6};
inline QString stagedName(int run, int batch, int sheet)
{
    return QStringLiteral("R%1 B%2 S%3").arg(run).arg(batch).arg(sheet);
}

// The day the review writer reviews staged clients on.
inline const QDate ReviewDay{2024, 5, 7};

struct WriteLine
{
    bool done = false; // "done", else "begin"
    int number = 0;    // record or sheet
    int version = 0;
};

// The lines of a writer's output; a line cut off by the kill is dropped.
inline QList<WriteLine> writeLines(const QByteArray& output)
{
    QList<WriteLine> lines;
    const QList<QByteArray> parts = output.split('\n');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) { // the last part has no newline yet
        const QList<QByteArray> words = parts[i].split(' ');
        if (words.size() == 3 && (words[0] == "begin" || words[0] == "done"))
            lines.append({words[0] == "done", words[1].toInt(), words[2].toInt()});
    }
    return lines;
}

} // namespace kvdtest
