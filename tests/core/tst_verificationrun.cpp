// The verification of keyed answers without its window: the passes, the questions that differ, what is
// written.

#include "core/VerificationRun.h"

#include <QTest>

using kvd::VerificationRun;
using PassEnd = VerificationRun::PassEnd;

Q_DECLARE_METATYPE(PassEnd)

namespace {

constexpr int Items = 161;

// A sheet of answers each question takes: section 1 (items 1-88) alternates 1 and 2, the rest cycles 1-4.
QString sheet()
{
    QString answers;
    for (int item = 1; item <= Items; ++item)
        answers += QChar(u'1' + item % (item <= 88 ? 2 : 4));
    return answers;
}

// Keys every question of the pass in order from text; true when the pass ended with the last of them.
bool keyPass(VerificationRun& run, const QString& text)
{
    for (QChar digit : text) {
        if (run.key(digit))
            return true;
    }
    return false;
}

} // namespace

class TestVerificationRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takes_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QChar>("digit");
        QTest::addColumn<bool>("taken");
        QTest::newRow("no answer") << 1 << QChar(u'0') << true;
        QTest::newRow("section 1, 2") << 88 << QChar(u'2') << true;
        QTest::newRow("section 1, 3") << 88 << QChar(u'3') << false;
        QTest::newRow("later section, 4") << 89 << QChar(u'4') << true;
        QTest::newRow("later section, 5") << 161 << QChar(u'5') << false;
        QTest::newRow("a letter") << 100 << QChar(u'a') << false;
    }
    void takes()
    {
        QFETCH(int, question);
        QFETCH(QChar, digit);
        QTEST(VerificationRun::takes(question, digit), "taken");
    }

    // The second keying against the stored answers: what the pass ends with, the questions keyed a third
    // time, and the answers written at the end.
    void passes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("second");
        QTest::addColumn<PassEnd>("firstEnd");
        QTest::addColumn<QList<int>>("differing");
        QTest::addColumn<QString>("third"); // the responses of the correction pass
        QTest::addColumn<QString>("written");

        const QString answers = sheet();
        QString twoWrong = answers;
        twoWrong[4] = u'0';
        twoWrong[99] = u'3';
        QString corrected = twoWrong;
        corrected[4] = u'2';
        corrected[99] = u'4';
        QTest::newRow("every response matches")
            << answers << answers << PassEnd::NoCorrections << QList<int>() << QString() << answers;
        QTest::newRow("two differ: the third keying is taken as it is")
            << answers << twoWrong << PassEnd::CorrectionsNeeded << QList<int>{5, 100} << u"24"_qs
            << corrected;
        // A client file record holds spaces where no answer was ever stored: they never match.
        const QString blank(Items, u' ');
        QTest::newRow("nothing stored") << blank << answers << PassEnd::CorrectionsNeeded << [] {
            QList<int> all;
            for (int q = 1; q <= Items; ++q)
                all.append(q);
            return all;
        }() << answers << answers;
    }
    void passes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, second);
        QFETCH(PassEnd, firstEnd);
        QFETCH(QList<int>, differing);
        QFETCH(QString, third);
        QFETCH(QString, written);

        VerificationRun run(stored);
        QCOMPARE(run.questions().size(), Items);
        QVERIFY(keyPass(run, second));
        QCOMPARE(run.endPass(), firstEnd);
        if (firstEnd == PassEnd::NoCorrections) {
            QCOMPARE(run.answers(), written);
            return;
        }
        QVERIFY(run.correcting());
        QCOMPARE(run.questions(), differing);
        QCOMPARE(run.position(), 1);
        QCOMPARE(run.question(), differing.first());
        QVERIFY(keyPass(run, third));
        QCOMPARE(run.endPass(), PassEnd::Corrected);
        QCOMPARE(run.answers(), written);
    }

    // Backspace returns to the question before with its response kept; at the first question nothing moves.
    void backAndPrevious()
    {
        VerificationRun run(sheet());
        QVERIFY(!run.back());
        QCOMPARE(run.previousQuestion(), 0);
        QVERIFY(!run.key(u'2'));
        QVERIFY(!run.key(u'1'));
        QCOMPARE(run.question(), 3);
        QCOMPARE(run.previousQuestion(), 2);
        QCOMPARE(run.keyed(2), QChar(u'1'));
        QVERIFY(run.back());
        QCOMPARE(run.question(), 2);
        QCOMPARE(run.previousQuestion(), 1);
        QCOMPARE(run.keyed(1), QChar(u'2'));
    }

    // A failed write leaves the pass at its last question with everything keyed: keying it again ends the
    // pass with the same result.
    void writeFailedKeysTheLastQuestionAgain()
    {
        const QString answers = sheet();
        VerificationRun run(answers);
        QVERIFY(keyPass(run, answers));
        QCOMPARE(run.endPass(), PassEnd::NoCorrections);
        run.returnToLastQuestion();
        QCOMPARE(run.question(), Items);
        QCOMPARE(run.previousQuestion(), Items - 1);
        QVERIFY(run.key(answers.back()));
        QCOMPARE(run.endPass(), PassEnd::NoCorrections);
        QCOMPARE(run.answers(), answers);
    }
};

QTEST_GUILESS_MAIN(TestVerificationRun)
#include "tst_verificationrun.moc"
