// The Enter checks of the client information and court history fields, without a window: what text a
// field keeps and whether (and how) an entry is refused.

#include "core/EntryRules.h"

#include <QTest>

using kvd::ClientField;
using kvd::Verdict;
using Leaving = kvd::EditAllowance::Leaving;
using namespace Qt::StringLiterals;

// Registering both enums as metatypes lets the data columns below carry ClientField and Leaving
// values, including the QList<Leaving> column of the edit rows.
Q_DECLARE_METATYPE(kvd::ClientField)
Q_DECLARE_METATYPE(Leaving)

namespace {

// These are the four outcomes a row can expect: a pass, a refusal that beeps and keeps the text,
// one that beeps and clears it, and one with neither beep nor clear. Rows store the outcome in an
// int column, and the tests cast it back with Answer().
enum Answer { Pass, Refuse, RefuseBeepClear, RefuseQuietly };

} // namespace

class TestEntryRules : public QObject
{
    Q_OBJECT

    static void compareVerdict(const Verdict& verdict, Answer answer, const QString& kept)
    {
        // The kept text is compared on every row, refusals included, so each row shows the value
        // the field would hold after the check, such as a trimmed or upper-cased entry.
        QCOMPARE(verdict.text, kept);
        QCOMPARE(verdict.passed, answer == Pass);
        if (answer == Pass) {
            QVERIFY(verdict.message.isEmpty());
            return;
        }
        QVERIFY(!verdict.message.isEmpty());
        // A pass must carry no message and every refusal must carry one. A beep is expected for
        // Refuse and RefuseBeepClear, but a clear only for RefuseBeepClear, so plain Refuse means
        // a beep that leaves the text in place.
        QCOMPARE(verdict.how.beep, answer != RefuseQuietly);
        QCOMPARE(verdict.how.clear, answer == RefuseBeepClear);
    }

private Q_SLOTS:
    // An empty message column means the message is not compared. The kept column shows what the
    // check does to the text: a name keeps its blanks, while " 12 " in Education comes back as
    // "12".
    void clientField_data()
    {
        QTest::addColumn<ClientField>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");

        const QString name = QStringLiteral("Enter inmate's name. Press Enter to continue.");
        QTest::newRow("name") << ClientField::Name << " Ann Lee " << int(Pass) << " Ann Lee " << QString();
        QTest::newRow("empty name") << ClientField::Name << "" << int(Refuse) << "" << name;
        // A lone n is upper-cased to N on the number field, unlike the age row next, where nn
        // passes unchanged.
        QTest::newRow("inmate number n") << ClientField::IDNumber << "n" << int(Pass) << "N" << QString();
        QTest::newRow("age nn is text") << ClientField::Age << "nn" << int(Pass) << "nn" << QString();
        QTest::newRow("empty age") << ClientField::Age << "" << int(Refuse) << ""
                                   << "Enter age in years or N for Not Available. Press Enter to continue.";
        QTest::newRow("sex entry") << ClientField::Gender << "Female" << int(Pass) << "Female" << QString();
        QTest::newRow("sex digit is no entry")
            << ClientField::Gender << "2" << int(Refuse) << "2"
            << "Press down arrow to select gender or N/A for not available. "
               "Press Enter to continue.";
        QTest::newRow("race N/A") << ClientField::Race << "N/A" << int(Pass) << "N/A" << QString();
        QTest::newRow("marital typo") << ClientField::Marital << "Maried" << int(Refuse) << "Maried"
                                      << "Press down arrow key to select marital status or N/A for not "
                                         "available. Press Enter to continue.";
        // The education rows pin both edges of the range: 99 passes, while 0 and 100 are refused
        // and cleared.
        QTest::newRow("education 12") << ClientField::Education << " 12 " << int(Pass) << "12" << QString();
        QTest::newRow("education 99") << ClientField::Education << "99" << int(Pass) << "99" << QString();
        QTest::newRow("education n") << ClientField::Education << "n" << int(Pass) << "N" << QString();
        QTest::newRow("education 0") << ClientField::Education << "0" << int(RefuseBeepClear) << "0"
                                     << "Enter number of years of education or N for not available. Press "
                                        "Enter to continue.";
        QTest::newRow("education 100") << ClientField::Education << "100" << int(RefuseBeepClear) << "100"
                                       << "Enter number of years of education or N for not available. Press "
                                          "Enter to continue.";
        const QString birth = QStringLiteral("Enter Date of Birth month, day, year as MM/DD/YYYY or N for "
                                             "Not Available. Press Enter to continue.");
        QTest::newRow("birth") << ClientField::DateOfBirth << "02/29/1996" << int(Pass) << "02/29/1996"
                               << QString();
        QTest::newRow("birth n") << ClientField::DateOfBirth << " n " << int(Pass) << "N" << QString();
        // The trailing blank is trimmed before the check. This short date is the only refusal in
        // these rows with no beep and no clear, so the text stays for the user to finish.
        QTest::newRow("birth short: no beep, kept")
            << ClientField::DateOfBirth << "1/1/1970 " << int(RefuseQuietly) << "1/1/1970" << birth;
        // 1996 is a leap year, so 02/29/1996 passes above, while the same day in 1999 does not
        // exist and is refused with a beep and a clear.
        QTest::newRow("birth no such day")
            << ClientField::DateOfBirth << "02/29/1999" << int(RefuseBeepClear) << "02/29/1999" << birth;
        QTest::newRow("birth after 2000")
            << ClientField::DateOfBirth << "01/01/2001" << int(RefuseBeepClear) << "01/01/2001" << birth;
    }

    // Only rows that give a message compare it exactly; pass rows rely on compareVerdict's check
    // that the message is empty.
    void clientField()
    {
        QFETCH(ClientField, field);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, kept);
        QFETCH(QString, message);

        const Verdict verdict = kvd::checkClientField(field, typed);
        compareVerdict(verdict, Answer(answer), kept);
        if (!message.isEmpty())
            QCOMPARE(verdict.message, message);
    }

    // Court fields are addressed by number rather than by enum, and each row gives only the start
    // of the message, since some messages go on past it.
    void courtField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("messageStart");

        QTest::newRow("1: 5") << 1 << "5" << int(Pass) << "5" << QString();
        QTest::newRow("1: 4") << 1 << "4" << int(RefuseBeepClear) << "4"
                              << "Enter age in number of years";
        QTest::newRow("2: 0") << 2 << "0" << int(Pass) << "0" << QString();
        // On field 2 the single digit 0 passes but 00 is refused, so the check looks at the typed
        // text, not only at its numeric value.
        QTest::newRow("2: 00") << 2 << "00" << int(RefuseBeepClear) << "00"
                               << "Enter a number from 0 to 99 or N for not available.";
        // startsWith is case-sensitive, so this prefix, with a capital Not Available, tells field
        // 4's message apart from field 2's.
        QTest::newRow("4: -1") << 4 << "-1" << int(RefuseBeepClear) << "-1"
                               << "Enter a number from 0 to 99 or N for Not Available.";
        QTest::newRow("7: n, trimmed") << 7 << " n " << int(Pass) << "N" << QString();
        QTest::newRow("13: 99") << 13 << "99" << int(Pass) << "99" << QString();
        QTest::newRow("13: 100 cannot be stored") << 13 << "100" << int(RefuseBeepClear) << "100"
                                                  << "The client file can hold at most 99 months left to "
                                                     "serve, so \"100\" cannot be stored.";
    }

    void courtField()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, kept);
        QFETCH(QString, messageStart);

        const Verdict verdict = kvd::checkCourtField(field, typed);
        compareVerdict(verdict, Answer(answer), kept);
        // An empty messageStart matches any message, so on pass rows this check adds nothing to
        // compareVerdict. On failure, the actual message is printed.
        QVERIFY2(verdict.message.startsWith(messageStart), qPrintable(verdict.message));
    }

    // The three edits of a client's lifetime: a field left with another value counts; the edit reaching the
    // limit is refused; a field left as it was, or put back to the value it had, is no edit.
    void editAllowance_data()
    {
        QTest::addColumn<int>("timesEdited");
        QTest::addColumn<QStringList>(
            "leaving"); // "field=value", in order; a "!" after "=" marks a locked field
        QTest::addColumn<QList<Leaving>>("results");
        QTest::addColumn<int>("count");
        QTest::newRow("unchanged") << 0 << QStringList{u"0=Ann"_s, u"1=B-1"_s}
                                   << QList<Leaving>{Leaving::Unchanged, Leaving::Unchanged} << 0;
        // The second Anne finds the field already holding Anne, so leave compares against the
        // value last accepted, not the value first loaded.
        QTest::newRow("two edits") << 0 << QStringList{u"0=Anne"_s, u"0=Anne"_s, u"1=B-2"_s}
                                   << QList<Leaving>{Leaving::Counted, Leaving::Unchanged, Leaving::Counted}
                                   << 2;
        // Starting from 1, Anne brings the count to 2. Going back to Ann is a further change: it
        // reaches the limit, is refused, and leaves the count at 3.
        QTest::newRow("changed back is an edit too")
            << 1 << QStringList{u"0=Anne"_s, u"0=Ann"_s}
            << QList<Leaving>{Leaving::Counted, Leaving::LimitReached} << 3;
        // The repeated B-9 is refused again rather than reported Unchanged, so a refused value
        // does not become the field's value. The count stays at 3 instead of growing.
        QTest::newRow("the third edit is refused")
            << 2 << QStringList{u"1=B-9"_s, u"1=B-9"_s}
            << QList<Leaving>{Leaving::LimitReached, Leaving::LimitReached} << 3;
        // A locked field (open is false) is not refused at the limit: its change is Counted and
        // takes the count from 2 to 3.
        QTest::newRow("a locked field's change is only counted")
            << 2 << QStringList{u"1=!B-9"_s} << QList<Leaving>{Leaving::Counted} << 3;
        // A stored count of 7 is brought down to 3 on construction, and with no steps at all
        // exhausted() must still agree with it.
        QTest::newRow("a stored count above the limit") << 7 << QStringList{} << QList<Leaving>{} << 3;
        QTest::newRow("no such field")
            << 0 << QStringList{u"9=x"_s} << QList<Leaving>{Leaving::Unchanged} << 0;
    }
    void editAllowance()
    {
        QFETCH(int, timesEdited);
        QFETCH(QStringList, leaving);
        QFETCH(QList<Leaving>, results);
        kvd::EditAllowance edits(timesEdited, {u"Ann"_s, u"B-1"_s});
        QList<Leaving> seen;
        for (const QString& step : std::as_const(leaving)) {
            // section() splits at the first '=', so the value keeps any later '='; the index is
            // the text before it.
            const int index = step.section(u'=', 0, 0).toInt();
            QString value = step.section(u'=', 1);
            // A leading '!' marks the field as locked, and it is stripped so that leave sees the
            // bare value.
            const bool open = !value.startsWith(u'!');
            if (!open)
                value.remove(0, 1);
            seen.append(edits.leave(index, value, open));
        }
        QCOMPARE(seen, results);
        QTEST(edits.count(), "count");
        // exhausted() must hold exactly when the count has reached Limit, whatever the steps were.
        QCOMPARE(edits.exhausted(), edits.count() == kvd::EditAllowance::Limit);
    }
};

QTEST_GUILESS_MAIN(TestEntryRules)
#include "tst_entryrules.moc"
