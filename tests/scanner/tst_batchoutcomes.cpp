// The list of clients whose answer sheets a batch did not read, and why, as shown before the review.

#include "scanner/BatchOutcomes.h"

#include <QTest>

using kvd::BatchOutcomes;
using namespace Qt::StringLiterals;

namespace {

// Plays events written "read 1", "skip 2 <why>", "stop 2 <why>", "refuse 3 <why>", "refuse-stop 3 <why>",
// "end stopped" or "end empty" on a batch of these names.
BatchOutcomes played(const QStringList& names, const QStringList& events)
{
    // Clients are numbered from 1 in the order of names, so "read 1" is the first name.
    BatchOutcomes outcomes(names);
    for (const QString& event : events) {
        // section splits on single spaces: "skip 2 The feeder is jammed." gives what "skip",
        // argument "2", client 2.
        const QString what = event.section(u' ', 0, 0);
        const QString argument = event.section(u' ', 1, 1);
        const int client = argument.toInt();
        // Taking everything from the third field on keeps the reason whole, spaces included.
        const QString why = event.section(u' ', 2);
        // An event word matching none of these is passed over.
        if (what == u"read")
            outcomes.read(client);
        else if (what == u"skip" || what == u"stop")
            outcomes.scanFailed(client, why, what == u"stop");
        else if (what == u"refuse" || what == u"refuse-stop")
            outcomes.refused(client, why, what == u"refuse-stop");
        else if (what == u"end")
            outcomes.end(argument == u"empty" ? BatchOutcomes::End::SourceEmpty
                                              : BatchOutcomes::End::Stopped);
    }
    return outcomes;
}

} // namespace

class TestBatchOutcomes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clientsNotRead_data()
    {
        // These four names are clients 1 to 4 in every row.
        const QStringList names{u"Ann Lee"_s, u"Bob Stone"_s, u"Cy"_s, u"Dee"_s};
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("every sheet read")
            << names << QStringList{u"read 1"_s, u"read 2"_s, u"read 3"_s, u"read 4"_s} << QStringList();
        // The later read of client 2 outweighs its earlier skip, so no line is left.
        QTest::newRow("a sheet scanned again after a jam counts as read")
            << names
            << QStringList{u"read 1"_s, u"skip 2 The feeder is jammed."_s, u"read 2"_s, u"read 3"_s,
                           u"read 4"_s}
            << QStringList();
        // Client 3's refusal is played before client 2's skip, yet the lines come in client order;
        // the reason's closing full stop is dropped inside the parentheses.
        QTest::newRow("skipped and refused, in batch order")
            << names
            << QStringList{u"read 1"_s, u"refuse 3 Anchor Box not found"_s,
                           u"skip 2 The feeder of \"pnm:0\" is jammed."_s, u"read 4"_s}
            << QStringList{u"Client 2, Bob Stone: skipped after a scan failure (The feeder of \"pnm:0\" is "
                           "jammed)."_s,
                           u"Client 3, Cy: refused by the reader (Anchor Box not found)."_s};
        // After a stop, the clients with no event (3 and 4) are listed as not reached because
        // scanning was stopped.
        QTest::newRow("stopped at a failure: the rest not reached")
            << names << QStringList{u"read 1"_s, u"stop 2 The cover is open."_s, u"end stopped"_s}
            << QStringList{u"Client 2, Bob Stone: not scanned (The cover is open); scanning stopped here."_s,
                           u"Client 3, Cy: not reached, as scanning was stopped."_s,
                           u"Client 4, Dee: not reached, as scanning was stopped."_s};
        // The stop falls on the last client, so there is no one left to be not reached.
        QTest::newRow("stopped at a refused sheet")
            << names
            << QStringList{u"read 1"_s, u"read 2"_s, u"read 3"_s, u"refuse-stop 4 Reference Box not found"_s,
                           u"end stopped"_s}
            << QStringList{
                   u"Client 4, Dee: refused by the reader (Reference Box not found); scanning stopped here."_s};
        // Ending with an empty source changes the reason given for the unreached clients.
        QTest::newRow("the source ran out")
            << names << QStringList{u"read 1"_s, u"stop 2 No sheet left."_s, u"end empty"_s}
            << QStringList{u"Client 2, Bob Stone: not scanned (No sheet left); scanning stopped here."_s,
                           u"Client 3, Cy: not reached, as no answer sheet was left to scan."_s,
                           u"Client 4, Dee: not reached, as no answer sheet was left to scan."_s};
        // No failure at all: only the clients after the last read are listed.
        QTest::newRow("stopped between sheets")
            << names << QStringList{u"read 1"_s, u"read 2"_s, u"end stopped"_s}
            << QStringList{u"Client 3, Cy: not reached, as scanning was stopped."_s,
                           u"Client 4, Dee: not reached, as scanning was stopped."_s};
        // Stopping once every client is read leaves nothing to list.
        QTest::newRow("stopped after the last sheet")
            << names << QStringList{u"read 1"_s, u"read 2"_s, u"read 3"_s, u"read 4"_s, u"end stopped"_s}
            << QStringList();
    }

    void clientsNotRead()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, events);
        QFETCH(QStringList, lines);
        const BatchOutcomes outcomes = played(names, events);
        QCOMPARE(outcomes.notReadLines(), lines);
        // With no lines the summary must be empty; otherwise the lines are joined by single
        // newlines and set off by a blank line on each side.
        if (lines.isEmpty())
            QCOMPARE(outcomes.summaryText(), QString());
        else
            QVERIFY2(outcomes.summaryText().contains(u"\n\n"_s + lines.join(u'\n') + u"\n\n"_s),
                     qPrintable(outcomes.summaryText()));
    }

    void summaryText()
    {
        // A single unread client gets the singular heading and closing sentence.
        const BatchOutcomes one =
            played({u"Ann"_s, u"Bob"_s}, {u"read 1"_s, u"refuse 2 Anchor Box not found"_s});
        QCOMPARE(one.summaryText(), u"The answer sheet of this client was not read:\n\n"
                                    "Client 2, Bob: refused by the reader (Anchor Box not found).\n\n"
                                    "The client is not in the review; scan the sheet in a later batch."_s);
        // Stopping before any event leaves both clients unread, which takes the plural heading.
        const BatchOutcomes two = played({u"Ann"_s, u"Bob"_s}, {u"end stopped"_s});
        QVERIFY(two.summaryText().startsWith(u"The answer sheets of these clients were not read:\n\n"_s));
    }
};

QTEST_MAIN(TestBatchOutcomes)
#include "tst_batchoutcomes.moc"
