/*
 * Checks how LoadClientForScoring turns a ClientRecord into the ScoringData texts and response
 * codes that scoring reads. It also covers the helpers around it: CourtValue's text-to-number
 * rules, the sex, ethnicity and marital-status labels, the paragraph file name of each scale and
 * the section of each item. Each loading slot starts from blankClient, so the only fields that
 * differ from the defaults are the ones the slot sets. The defaults are answers 0, court history
 * "-1", sex 1 and race 1.
 */
#include "scoring/Labels.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringTables.h"

#include <QTest>

#include "ScoringFixture.h"

using namespace kvd;
using namespace kvdtest;
using namespace Qt::StringLiterals;

class TestClientForScoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesTheClientTexts()
    {
        ClientRecord client = blankClient();
        // The leading blanks must be gone in data.Name, and the text must arrive as the same
        // QString, so trimming is expected but no change of spelling.
        client.set(Field::Name, u"  Mu\u00f1oz, Jos\u00e9"_s);
        client.set(Field::IDNumber, u"A-1234"_s);
        client.set(Field::Age, u"34"_s);
        client.set(Field::GENDER, u"2"_s);
        client.set(Field::Race, u"3"_s);
        // The blank before the 9 is expected to be trimmed as well, giving "9".
        client.set(Field::Education, u" 9"_s);
        client.set(Field::MaritalStatus, u"4"_s);
        client.set(Field::DateOfBirth, u"05/04/1980"_s);
        client.set(Field::TodayDate, u"11/02/2003"_s);
        // Thirteen texts, one per court field in court order: plain numbers, "0", two "-1" entries
        // and "LS".
        const QStringList court{u"17"_s, u"3"_s, u"-1"_s, u"0"_s,  u"12"_s, u"1"_s, u"9"_s,
                                u"4"_s,  u"2"_s, u"5"_s,  u"-1"_s, u"1"_s,  u"LS"_s};
        // Relies on the court fields being consecutive in Field, starting at AgeAtFirstArrest, so
        // that Field::AgeAtFirstArrest + k is court entry k.
        for (int k = 0; k < court::Count; ++k)
            client.set(Field(int(Field::AgeAtFirstArrest) + k), court.at(k));

        ScoringData data;
        LoadClientForScoring(client, data);
        QCOMPARE(data.Name, u"Mu\u00f1oz, Jos\u00e9"_s);
        QCOMPARE(data.IDNumber, u"A-1234"_s);
        QCOMPARE(data.Age, u"34"_s);
        QCOMPARE(data.Sex, u"2"_s);
        QCOMPARE(data.Race, u"3"_s);
        QCOMPARE(data.Education, u"9"_s);
        QCOMPARE(data.MaritalStatus, u"4"_s);
        QCOMPARE(data.DateOfBirth, u"05/04/1980"_s);
        QCOMPARE(data.TodayDate, u"11/02/2003"_s);
        // Only the two "-1" entries change, to "N/A"; "0", "LS" and every number are expected to
        // be copied as they stand.
        QStringList expectedCourt = court;
        expectedCourt[court::TimeonProbation] = u"N/A"_s;
        expectedCourt[court::DuiOrDwiArrests] = u"N/A"_s;
        QCOMPARE(QStringList(data.Court.begin(), data.Court.end()), expectedCourt);
    }

    // "N" becomes "N/A" only in Age, Education and DateOfBirth; a court "-1" also becomes "N/A".
    void notAvailableTexts()
    {
        ClientRecord client = blankClient();
        client.set(Field::Age, u"N"_s);
        client.set(Field::Education, u"N"_s);
        client.set(Field::DateOfBirth, u"N"_s);
        client.set(Field::IDNumber, u"N"_s);
        client.set(Field::MonthsLeftToServe, u"-1"_s);
        ScoringData data;
        LoadClientForScoring(client, data);
        QCOMPARE(data.Age, u"N/A"_s);
        QCOMPARE(data.Education, u"N/A"_s);
        QCOMPARE(data.DateOfBirth, u"N/A"_s);
        QCOMPARE(data.IDNumber, u"N"_s); // only the three named fields are spelt out
        QCOMPARE(data.Court[court::MonthsLeftToServe], u"N/A"_s);
    }

    // The answer text has 161 characters: items 1..10 are '0'..'9', items 11..13 are 'x', blank
    // and '-', and items 14..161 are '4'.
    void responseCodes()
    {
        ClientRecord client = blankClient();
        const QString answers = u"0123456789"_s + u"x -"_s + QString(148, u'4');
        client.set(Field::Answers, answers);
        ScoringData data;
        // Prefilling with 9 makes any entry the loader skips show up, including slot 0, which must
        // come back as 0.
        data.Response.fill(9);
        LoadClientForScoring(client, data);
        // Only the digits 1 to 4 keep their value: item 5 ('4') gives 4, while '0', '5'..'9', 'x',
        // blank and '-' all give 0; Response[161] shows that the last item is read.
        const QString expected = u"Response[0..13]=0,0,1,2,3,4,0,0,0,0,0,0,0,0 Response[161]=4"_s;
        QCOMPARE(actualFields(data, expected), expected);
    }

    // CourtValue reads a leading signed whole number and ignores text after it. A field that
    // starts with text, is empty or is "N/A" gives 0, and values are clamped at the 16-bit
    // maximum. "LS" gives 99 only in MonthsLeftToServe, and only in upper case.
    void courtValue_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << int(court::FelonyArrests) << u"12"_s << 12;
        QTest::newRow("not available") << int(court::FelonyArrests) << u"N/A"_s << 0;
        QTest::newRow("negative") << int(court::FelonyArrests) << u"-3"_s << -3;
        QTest::newRow("plus sign") << int(court::FelonyArrests) << u"+3"_s << 3;
        QTest::newRow("number and text") << int(court::FelonyArrests) << u"7x"_s << 7;
        QTest::newRow("text") << int(court::FelonyArrests) << u"x7"_s << 0;
        QTest::newRow("empty") << int(court::EscapeAttempts) << u""_s << 0;
        QTest::newRow("life sentence") << int(court::MonthsLeftToServe) << u"LS"_s << 99;
        QTest::newRow("life sentence in lower case") << int(court::MonthsLeftToServe) << u"ls"_s << 0;
        QTest::newRow("LS in another field") << int(court::EscapeAttempts) << u"LS"_s << 0;
        QTest::newRow("months") << int(court::MonthsLeftToServe) << u"48"_s << 48;
        QTest::newRow("beyond 16 bits") << int(court::TimesArrested) << u"99999"_s << 32767;
        // An index at or past court::Count is not stored by courtValue, so this row checks that
        // CourtValue answers 0 for a field it does not have.
        QTest::newRow("no such field") << 13 << u"5"_s << 0;
    }

    void courtValue()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, value);
        ScoringData data;
        if (index < court::Count)
            data.Court[index] = text;
        QCOMPARE(int(CourtValue(data, index)), value);
    }

    // Sex has labels for codes 1 and 2, ethnicity for 1..6 and marital status for 1..5; code 0,
    // codes past the range, blanks, letters and negatives all give "N/A".
    void labels_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("ethnicity");
        QTest::addColumn<QString>("marital");
        QTest::newRow("0") << u"0"_s << u"N/A"_s << u"N/A"_s << u"N/A"_s;
        QTest::newRow("1") << u"1"_s << u"Male"_s << u"Caucasian"_s << u"Single"_s;
        QTest::newRow("2") << u"2"_s << u"Female"_s << u"Black"_s << u"Married"_s;
        QTest::newRow("3") << u"3"_s << u"N/A"_s << u"Hispanic"_s << u"Divorced"_s;
        QTest::newRow("4") << u"4"_s << u"N/A"_s << u"Asian"_s << u"Separated"_s;
        QTest::newRow("5") << u"5"_s << u"N/A"_s << u"Native American"_s << u"Widowed"_s;
        QTest::newRow("6") << u"6"_s << u"N/A"_s << u"Other"_s << u"N/A"_s;
        QTest::newRow("7") << u"7"_s << u"N/A"_s << u"N/A"_s << u"N/A"_s;
        QTest::newRow("blank") << u""_s << u"N/A"_s << u"N/A"_s << u"N/A"_s;
        QTest::newRow("letter") << u"M"_s << u"N/A"_s << u"N/A"_s << u"N/A"_s;
        QTest::newRow("negative") << u"-1"_s << u"N/A"_s << u"N/A"_s << u"N/A"_s;
    }

    void labels()
    {
        QFETCH(QString, code);
        QTEST(SexLabel(code), "sex");
        QTEST(EthnicityLabel(code), "ethnicity");
        QTEST(MaritalStatusLabel(code), "marital");
    }

    // Scales 1..10 each have one paragraph file; scale 0 and scale 11, just outside that range,
    // give an empty name.
    void paragraphFiles()
    {
        QStringList names;
        for (int scale = 0; scale <= 11; ++scale)
            names << paragraphFileName(scale);
        QCOMPARE(names, (QStringList{u""_s, u"KVDVA.TXT"_s, u"KVDAD.TXT"_s, u"KVDAL.TXT"_s, u"KVDDG.TXT"_s,
                                     u"KVDAS.TXT"_s, u"KVDVI.TXT"_s, u"KVDDI.TXT"_s, u"KVDJU.TXT"_s,
                                     u"KVDSE.TXT"_s, u"KVDSC.TXT"_s, u""_s}));
    }

    // Sections end at items 88, 126 and 145, and section 4 runs to item 161. The first three
    // lengths, 88, 38 and 19, are the key string lengths that fixtureKeys uses.
    void sections()
    {
        QCOMPARE(sectionOfItem(1), 1);
        QCOMPARE(sectionOfItem(88), 1);
        QCOMPARE(sectionOfItem(89), 2);
        QCOMPARE(sectionOfItem(126), 2);
        QCOMPARE(sectionOfItem(127), 3);
        QCOMPARE(sectionOfItem(145), 3);
        QCOMPARE(sectionOfItem(146), 4);
        QCOMPARE(sectionOfItem(161), 4);
    }
};

QTEST_GUILESS_MAIN(TestClientForScoring)
#include "tst_clientforscoring.moc"
