// The on-screen test as the client takes it, without its window: moving on and back, the instructions shown
// before an item, the notes after an answer, and the answers at the end.

#include "core/TestSitting.h"

#include <QTest>

using kvd::TestSitting;
using Note = TestSitting::Note;

Q_DECLARE_METATYPE(Note)

namespace {

QList<int> wholeTest()
{
    QList<int> items;
    for (int item = 1; item <= kvd::ItemCount; ++item)
        items.append(item);
    return items;
}

// A sitting moved on to item (from item 1).
TestSitting at(int item)
{
    TestSitting sitting(wholeTest());
    while (sitting.item() < item)
        sitting.next();
    return sitting;
}

} // namespace

class TestTestSitting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which instructions come before an item: those of sections 2, 3 and 4 when the client moves on into the
    // section; moving back, only those of section 4 again.
    void instructionsBefore_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("reached");
        QTest::addColumn<int>("screen");
        QTest::newRow("item 1 to 2") << 1 << true << 2 << 0;
        QTest::newRow("into section 2") << 88 << true << 89 << 2;
        QTest::newRow("into section 3") << 126 << true << 127 << 3;
        QTest::newRow("into section 4") << 145 << true << 146 << 4;
        QTest::newRow("back into section 1") << 89 << false << 88 << 0;
        QTest::newRow("back onto the start of section 2") << 90 << false << 89 << 0;
        QTest::newRow("back onto the start of section 3") << 128 << false << 127 << 0;
        QTest::newRow("back onto the start of section 4") << 147 << false << 146 << 4;
    }
    void instructionsBefore()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, reached);
        TestSitting sitting = at(from);
        QVERIFY(forward ? sitting.next() : sitting.back());
        QCOMPARE(sitting.item(), reached);
        QTEST(sitting.instructionsBefore(), "screen");
    }

    void notes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<Note>("note");
        QTest::newRow("item 1") << 1 << Note::None;
        QTest::newRow("end of part 1") << 88 << Note::PartEnd;
        QTest::newRow("end of part 2") << 126 << Note::PartEnd;
        QTest::newRow("end of part 3") << 145 << Note::PartEnd;
        QTest::newRow("item 160") << 160 << Note::None;
        QTest::newRow("the last item") << 161 << Note::TestEnd;
    }
    void notes()
    {
        QFETCH(int, item);
        TestSitting sitting = at(item);
        QCOMPARE(sitting.section(), kvd::sectionOfItem(item));
        QTEST(sitting.choose(2), "note");
        QCOMPARE(sitting.response(item), 2);
    }

    // The ends: nothing before the first item, nothing after the last.
    void ends()
    {
        TestSitting sitting(wholeTest());
        QCOMPARE(sitting.item(), 1);
        QVERIFY(!sitting.back());
        QCOMPARE(sitting.index(), 0);
        sitting = at(161);
        QVERIFY(!sitting.next());
        QCOMPARE(sitting.item(), 161);
    }

    // Answers as the client file keeps them: the last choice of each item, "0" for one never answered, also
    // after moving back and choosing again.
    void answers()
    {
        TestSitting sitting(wholeTest());
        QCOMPARE(sitting.answers(), QString(kvd::ItemCount, u'0'));
        sitting.choose(1);
        sitting.next();
        sitting.choose(2);
        sitting.next();
        QVERIFY(sitting.back());
        QCOMPARE(sitting.response(2), 2); // kept until chosen again
        sitting.choose(1);
        QCOMPARE(sitting.response(0), 0);
        QCOMPARE(sitting.response(162), 0);
        QCOMPARE(sitting.answers(), QStringLiteral("11") + QString(kvd::ItemCount - 2, u'0'));
    }

    // A broken-off sitting goes on at its item with its answers, which come out as they went in; moving on
    // from there works as before, and an item the test does not hold changes nothing.
    void resumes()
    {
        const QString given = QString(88, u'3') + QStringLiteral("45") + QString(kvd::ItemCount - 90, u'0');
        TestSitting sitting = at(5);
        QVERIFY(sitting.resumeAt(89, given));
        QCOMPARE(sitting.item(), 89);
        QCOMPARE(sitting.instructionsBefore(), 0);
        QCOMPARE(sitting.answers(), given);
        QCOMPARE(sitting.response(90), 5);
        QVERIFY(sitting.back());
        QCOMPARE(sitting.item(), 88);

        TestSitting partial({1, 2, 3});
        QVERIFY(!partial.resumeAt(4, given));
        QCOMPARE(partial.item(), 1);
        QCOMPARE(partial.response(1), 0);
    }
};

QTEST_GUILESS_MAIN(TestTestSitting)
#include "tst_testsitting.moc"
