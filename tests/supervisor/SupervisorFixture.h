#pragma once

// A program folder with the scoring data and report texts of the golden reports, a data folder with a client
// file loaded into a store, and test doubles for the printer and the save dialog: what the supervisor's
// windows are given.

#include "ModalScript.h"
#include "RecordingPrinter.h"
#include "ScriptedSaveFilePicker.h"
#include "TestClients.h"
#include "TestSupport.h"
#include "print/ReportText.h"
#include "records/ClientStore.h"
#include "supervisor/ReportRun.h"
#include "supervisor/SupervisorOptionsWindow.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace kvdtest {

// The client of the golden valid report (a valid test, so it gets the summary when asked), under another name
// and inmate number.
inline kvd::ClientRecord reportedClient(const QString& name, const QString& idNumber)
{
    const QByteArray golden = readFile(QFINDTESTDATA("../reports/golden/valid/client.dat"));
    if (golden.size() != kvd::ClientRecord::Size)
        qFatal("the golden client record is missing");
    kvd::ClientRecord client = kvd::ClientRecord::fromBytes(golden);
    client.set(kvd::Field::Name, name);
    client.set(kvd::Field::IDNumber, idNumber);
    return client;
}

// Clients named as given, with the inmate numbers ID-1, ID-2, ...
inline QList<kvd::ClientRecord> reportedClients(const QStringList& names)
{
    QList<kvd::ClientRecord> clients;
    for (int i = 0; i < names.size(); ++i)
        clients.append(reportedClient(names.at(i), QStringLiteral("ID-%1").arg(i + 1)));
    return clients;
}

struct SupervisorFixture
{
    QTemporaryDir root;
    kvd::ClientStore store;
    RecordingPrinter printer;
    ScriptedSaveFilePicker saveFiles;

    SupervisorFixture()
    {
        QDir().mkpath(programDir());
        QDir().mkpath(dataDir());
        const QDir golden(QFINDTESTDATA("../reports/golden/program"));
        for (const QString& name : golden.entryList(QDir::Files))
            writeFile(programFile(name), readFile(golden.filePath(name)));
        kvd::MessageBox::setTestMode(true);
        kvd::MessageBox::resetTestState();
    }

    QString programDir() const { return root.filePath(QStringLiteral("program")); }
    // The code the program reads from kvd.ini at start-up: the fixture writes no kvd.ini, so it is "K".
    QString secretCode() const { return QStringLiteral("K"); }
    QString dataDir() const { return root.filePath(QStringLiteral("data")); }
    QString programFile(const QString& name) const { return programDir() + u'/' + name; }
    QString reportFile() const { return programFile(QStringLiteral("REPORT.PRN")); }
    QString clientFile() const { return dataDir() + QStringLiteral("/DATA401.KVD"); }
    QByteArray clientFileContent() const { return readFile(clientFile()); }

    // Writes the client file and loads it.
    bool load(const QList<kvd::ClientRecord>& clients)
    {
        writeFile(clientFile(), kvdtest::clientFileBytes(clients));
        return store.LoadClients(dataDir()).ok();
    }
    bool load(const QStringList& names) { return load(reportedClients(names)); }

    kvd::ReportSetup setup(bool summary = false) { return {store, programDir(), printer, summary}; }
    kvd::SupervisorDevices devices() { return {printer, saveFiles}; }
    // The program folder alone; a test adds the staging database and the sheets read where it needs them.
    kvd::NamePlaces places() const { return {programDir(), nullptr, QString()}; }

    // Every file under the program and data folders, by path.
    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }
};

// The client name a report text shows on its first page ("NAME: ..."); empty when there is none.
inline QString reportedName(const QString& reportText)
{
    for (const QString& line : kvd::pageLines(kvd::reportPages(reportText).value(0))) {
        const QString text = line.trimmed();
        if (text.startsWith(QStringLiteral("NAME:")))
            return text.mid(5).trimmed().section(QStringLiteral("  "), 0, 0);
    }
    return QString();
}

// The client names of the reports the printer was given, in the order printed.
inline QStringList printedNames(const RecordingPrinter& printer)
{
    QStringList names;
    for (const RecordingPrinter::Job& job : printer.jobs())
        names.append(job.ended ? reportedName(job.pages.join(u'\f')) : QStringLiteral("<failed>"));
    return names;
}

inline QPushButton* menuButton(QWidget* window, int i)
{
    return window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i));
}

inline void pressMenuButton(QWidget* window, int i)
{
    QTest::keyClick(menuButton(window, i), Qt::Key_Return);
}

// Types the code into the secret-code prompt and confirms it with Enter, Enter.
inline void typeSecretCode(QWidget* prompt, const QString& code)
{
    auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("txtInput"));
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace kvdtest
