#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kvd {

// What became of each client of a scan batch, kept while the batch runs, for the one box before the review
// that lists every client whose sheet was not read, and why. Clients are counted from 1, in the order their
// names were typed.
class BatchOutcomes
{
public:
    // Why scanning ended before the last client.
    enum class End {
        Stopped,    // the supervisor stopped it
        SourceEmpty // the supervisor stopped it when the scanner (or image folder) had no sheet left
    };

    explicit BatchOutcomes(QStringList names);

    // The client's sheet was read and staged.
    void read(int client);
    // The sheet could not be scanned (why: the source's text); the supervisor skipped the client, or stopped
    // scanning there.
    void scanFailed(int client, const QString& why, bool stoppedHere);
    // The reader refused the sheet (why: "Anchor Box not found", the rows it could not read); skipped or
    // stopped there as above.
    void refused(int client, const QString& why, bool stoppedHere);
    // Scanning ended: every client not handled yet was not reached.
    void end(End why);

    // One line per client whose sheet was not read, in batch order; empty when every sheet was read.
    QStringList notReadLines() const;
    // The text of the box listing them; empty when every sheet was read.
    QString summaryText() const;

private:
    enum class Kind { Waiting, Read, ScanFailed, Refused, NotReached };
    struct Outcome
    {
        Kind kind = Kind::Waiting;
        QString why;
        bool stoppedHere = false;
    };

    void set(int client, Outcome outcome);
    QString line(int index) const;

    QStringList m_names;
    QList<Outcome> m_outcomes;
};

} // namespace kvd
