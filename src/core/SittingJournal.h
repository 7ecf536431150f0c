#pragma once

// The journal of an on-screen test in progress: what a power cut or a crash in the middle of a sitting must
// not lose. Each sitting has its own journal file in the program folder, "SITTING-<yyyyMMddhhmmss>.JNL",
// rewritten whole (beside it, synced, renamed over it) after every answer, and removed once the client is
// stored or the supervisor breaks the test off.
//
// A journal is a short UTF-8 text, every line "Key=value" after the first:
//   KVD sitting journal 1
//   Language=Spanish
//   Item=87                        the item shown
//   Answers=3124...                161 digits, item 1 first, 0 while unanswered
//   Stopped=2026-12-14T05:12:03    when it was written (local time)
//   Client=4a6f...                 the new client's 253-byte record in hexadecimal
//   Check=9f86...                  SHA-256 of everything before this line, in hexadecimal
// A journal that differs from this in anything (cut short, changed, a line too many) is damaged: it is never
// loaded in part. A damaged one is set aside as "SITTING-<...>.BAD" beside it, so that no new sitting ever
// overwrites what may still be read by hand. Both hold the client's name: Delete Names removes them.

#include "records/ClientRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kvd {

// A sitting in progress as its journal keeps it.
struct SittingProgress
{
    ClientRecord client; // the new client's information and court history
    QString language;    // the question table the test is given from
    int item = 1;        // the item shown, 1..161
    QString answers;     // 161 digits as TestSitting::answers() gives them
    QDateTime stopped;   // when the journal was written

    QString clientName() const;
    bool complete() const { return !answers.contains(u'0'); }
};

// The journal's text for progress.
QByteArray encodeSitting(const SittingProgress& progress);
// The sitting a journal's text holds; nullopt with *problem saying what is wrong when it is damaged. Every
// item before the one shown must be answered (the test moves on only by answering).
std::optional<SittingProgress> decodeSitting(const QByteArray& text, QString* problem);

// One journal file.
class SittingJournal
{
public:
    explicit SittingJournal(QString path) : m_path(std::move(path)) {}

    // A journal for a sitting that starts at started, in programFolder, under a name no other journal has.
    static SittingJournal startNew(const QString& programFolder, const QDateTime& started);
    // The journals in programFolder, oldest first (by name, which holds the start).
    static QList<SittingJournal> inFolder(const QString& programFolder);

    QString path() const { return m_path; }

    // Each returns false with *error set to the reason (the system's wording) and leaves the file as it was.
    bool write(const SittingProgress& progress, QString* error) const;
    // The sitting the journal holds; nullopt with *problem set when it cannot be read or is damaged.
    std::optional<SittingProgress> read(QString* problem) const;
    bool remove(QString* error) const;
    // Renames a damaged journal to the same name ending in ".BAD"; returns that path, or an empty string with
    // *error set.
    QString setAside(QString* error) const;

private:
    QString m_path;
};

// Whether fileName is a journal's or a set-aside journal's: both hold a client's name.
bool isSittingJournalName(const QString& fileName);

} // namespace kvd
