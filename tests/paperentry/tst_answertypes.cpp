// The answer scales of the response grids without a window: the type a question's second answer gives, the
// columns of its grid, and the digits a row takes.

#include "paperentry/AnswerTypes.h"

#include <QTest>

using kvd::AnswerType;

// Lets AnswerType serve as a column type in types_data and be read back with QFETCH in types.
Q_DECLARE_METATYPE(AnswerType)

class TestAnswerTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a second answer, the type answerTypeOf must find for it, that type's column
    // count, and the digits it takes. The rows "false" and empty both fall to Numbered, so
    // matching is exact in case and anything not recognised counts as a question with answers of
    // its own.
    void types_data()
    {
        QTest::addColumn<QString>("answer2");
        QTest::addColumn<AnswerType>("type");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("taken"); // of the digits 0 to 6
        QTest::newRow("False") << QStringLiteral("False") << AnswerType::TrueFalse << 2
                               << QStringLiteral("012");
        QTest::newRow("No") << QStringLiteral("No") << AnswerType::YesNo << 2 << QStringLiteral("012");
        QTest::newRow("Sometimes") << QStringLiteral("Sometimes") << AnswerType::Frequency << 4
                                   << QStringLiteral("01234");
        QTest::newRow("Mostly True") << QStringLiteral("Mostly True") << AnswerType::TrueFalseScale << 5
                                     << QStringLiteral("012345");
        QTest::newRow("Often") << QStringLiteral("Often") << AnswerType::OftenScale << 5
                               << QStringLiteral("012345");
        QTest::newRow("a question's own answer")
            << QStringLiteral("Two or three") << AnswerType::Numbered << 4 << QStringLiteral("01234");
        QTest::newRow("compared case for case")
            << QStringLiteral("false") << AnswerType::Numbered << 4 << QStringLiteral("01234");
        QTest::newRow("empty") << QString() << AnswerType::Numbered << 4 << QStringLiteral("01234");
    }
    // The taken digits always run from 0 up to the option count. For example, Frequency has 4
    // options and so takes "01234".
    void types()
    {
        QFETCH(QString, answer2);
        QFETCH(AnswerType, type);
        QFETCH(QString, taken);
        QCOMPARE(kvd::answerTypeOf(answer2), type);
        // QTEST compares with the "options" column directly, so it needs no QFETCH.
        QTEST(kvd::optionCount(type), "options");
        QString accepted;
        // The trailing 'x' checks that a character that is not a digit is never accepted, whatever
        // the type.
        for (QChar digit : QStringLiteral("0123456x"))
            if (kvd::acceptsDigit(type, digit))
                accepted += digit;
        QCOMPARE(accepted, taken);
        // Every legend starts alike, with 0 as no answer.
        QVERIFY(kvd::legendOf(type).startsWith(QStringLiteral("0=No answer, 1=")));
    }
};

QTEST_GUILESS_MAIN(TestAnswerTypes)
#include "tst_answertypes.moc"
