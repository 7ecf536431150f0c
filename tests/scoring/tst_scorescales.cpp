/*
 * Checks that ScoreScales turns a loaded client into item points, raw scores, keyed and omitted
 * counts and flags for scales 1 to 10. Each data row holds a Setup that edits fresh fixture keys
 * and a blank client, plus an expected text naming ScoringData fields and their values. scores()
 * runs the setup, loads the client with LoadClientForScoring, scores it and compares what
 * actualFields reports for that text. The rows cover key-string lookup, the fixed item
 * adjustments, scales 9 and 10, the True-answer limit and the court fields. Two more tests check a
 * fully unanswered client and that a second run clears everything the first run left.
 */
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"
#include "scoring/ScoringTables.h"

#include <QTest>

#include "ScoringFixture.h"

#include <functional>

using namespace kvd;
using namespace kvdtest;
using namespace Qt::StringLiterals;

using Setup = std::function<void(ScoringKeys&, ClientRecord&)>;
// Registers the std::function type so QTest::addColumn<Setup> and QFETCH can carry a setup through
// the data table.
Q_DECLARE_METATYPE(Setup)

namespace {

// Writes one points character into the key string for a section and answer code, at the item's
// offset within that section; SectionEnd[section - 1] is the last item before the section. If
// SectionEnd[1] is 88, item 93 lands at offset 4 and item 95 at offset 6, which is why the
// five-character string in a row below scores 93 but not 95.
void setKey(ScoringKeys& keys, int section, int code, int item, char points)
{
    keys.KeyString[section][code][item - SectionEnd[section - 1] - 1] = QLatin1Char(points);
}

// The rows treat A as the sum of the answers to these 15 items, so answering all of them with 2
// gives A = 30. Together with Denominator and items 97, 115 and 120, they make up the 33 items 89
// to 121.
constexpr std::initializer_list<int> Numerator = {89,  90,  93,  98,  99,  100, 105, 108,
                                                  110, 112, 113, 114, 116, 119, 121};
// The rows treat B as the sum of the answers to these 15 items, so answering all of them with 3
// gives B = 45.
constexpr std::initializer_list<int> Denominator = {91,  92,  94,  95,  96,  101, 102, 103,
                                                    104, 106, 107, 109, 111, 117, 118};
// W1Items and W2Items split the 16 scale 9 items, 146 to 161, into two groups of eight. Answering
// W1 with 4 and W2 with 1 gives the top raw score of 32, and the reverse gives the bottom score of
// -48.
constexpr std::initializer_list<int> W1Items = {146, 148, 152, 154, 155, 159, 160, 161};
constexpr std::initializer_list<int> W2Items = {147, 149, 150, 151, 153, 156, 157, 158};

// One court field set, everything else blank; the raw scores of scales 1..10 follow.
Setup courtField(Field field, const char* text)
{
    return [field, text](ScoringKeys&, ClientRecord& client) { client.set(field, QLatin1StringView(text)); };
}

} // namespace

class TestScoreScales : public QObject
{
    Q_OBJECT

    static void addRow(const char* name, const Setup& setup, const QString& expected)
    {
        // Values go in the column order set in scores_data: the setup first, then the expected
        // text.
        QTest::newRow(name) << setup << expected;
    }

private Q_SLOTS:
    void scores_data()
    {
        QTest::addColumn<Setup>("setup");
        // Expected texts list fields as Name=value, Name[i]=value or
        // Name[first..last]=comma-separated values.
        QTest::addColumn<QString>("expected");

        // The response digit picks the key string of the item's section. Item 5 answered 1 reads
        // 2, item 95 answered 3 reads 3, and item 130 answered 4 reads 1, so RawScore[1] = 6. Item
        // 6 also has a key, but it is on no scale list, so it gets 0.
        addRow(
            "points from the key string of each section",
            [](ScoringKeys& k, ClientRecord& c) {
                k.ScaleItemList[1] = {5, 95, 130};
                setKey(k, 1, 1, 5, '2');
                setKey(k, 1, 1, 6, '7');
                setKey(k, 2, 3, 95, '3');
                setKey(k, 3, 4, 130, '1');
                answer(c, {5, 6}, '1');
                answer(c, {95}, '3');
                answer(c, {130}, '4');
            },
            u"ItemPoints[5..6]=2,0 ItemPoints[95]=3 ItemPoints[130]=1 RawScore[1]=6 KeyedCount[1]=3 "
            "OmittedCount[1]=0"_s);
        // With no answers, every item reads the code-0 strings. Items 10 and 90 give 1 and 2 and
        // item 11 has no key, so the raw score is 3. The keyed count is 2, the items with points,
        // and all three items are omitted.
        addRow(
            "unanswered items score from the code-0 key strings",
            [](ScoringKeys& k, ClientRecord&) {
                k.ScaleItemList[5] = {10, 11, 90};
                setKey(k, 1, 0, 10, '1');
                setKey(k, 2, 0, 90, '2');
            },
            u"ItemPoints[10..11]=1,0 ItemPoints[90]=2 RawScore[5]=3 KeyedCount[5]=2 OmittedCount[5]=3"_s);
        // Scale 7 adds the points, giving 3. Scales 2 and 8 add one per keyed item, so one item
        // gives 1 and two items give 2, even though items 3 and 4 carry 3 and 2 points.
        addRow(
            "scales 2 and 8 count a keyed item once",
            [](ScoringKeys& k, ClientRecord& c) {
                k.ScaleItemList[2] = {3};
                k.ScaleItemList[7] = {3};
                k.ScaleItemList[8] = {4, 3};
                setKey(k, 1, 1, 3, '3');
                setKey(k, 1, 1, 4, '2');
                answer(c, 3, 4, '1');
            },
            u"ItemPoints[3..4]=3,2 RawScore[2]=1 KeyedCount[2]=1 RawScore[7]=3 RawScore[8]=2 KeyedCount[8]=2"_s);
        addRow(
            "a position past the end of a key string gives 0",
            [](ScoringKeys& k, ClientRecord& c) {
                k.KeyString[2][1] = u"11111"_s;
                k.ScaleItemList[6] = {93, 95};
                answer(c, {93, 95}, '1');
            },
            u"ItemPoints[93]=1 ItemPoints[95]=0 RawScore[6]=1 KeyedCount[6]=1 OmittedCount[6]=0"_s);
        // The stored responses stay 3 and 4 and are not counted as omitted, yet even strings full
        // of 9 give no points for these codes.
        addRow(
            "section 1 has no key strings for codes 3 and 4",
            [](ScoringKeys& k, ClientRecord& c) {
                k.KeyString[1].fill(QString(88, u'9'));
                k.ScaleItemList[7] = {2, 3};
                answer(c, {2}, '3');
                answer(c, {3}, '4');
            },
            u"Response[2..3]=3,4 ItemPoints[2..3]=0,0 RawScore[7]=0 OmittedCount[7]=0"_s);
        // Each non-digit or out-of-range response is stored as 0 and scored from the code-0
        // string, which is all 1s here.
        addRow(
            "a response that is not a digit 0-4 counts as unanswered",
            [](ScoringKeys& k, ClientRecord& c) {
                k.KeyString[1][0] = QString(88, u'1');
                k.ScaleItemList[7] = {7, 8, 9};
                answer(c, {7}, 'x');
                answer(c, {8}, '7');
                answer(c, {9}, ' ');
            },
            u"Response[7..9]=0,0,0 ItemPoints[7..9]=1,1,1 RawScore[7]=3 OmittedCount[7]=3"_s);
        // Item 146 reads offset 19 of section 3's code-1 string, the character set to 5, because
        // item 130 before it lies in section 3.
        addRow(
            "an item after section 3 keeps the section of the item before it",
            [](ScoringKeys& k, ClientRecord& c) {
                k.KeyString[3][1] = QString(19, u'0') + u"5"_s;
                k.ScaleItemList[1] = {130, 146};
                answer(c, {130, 146}, '1');
            },
            u"ItemPoints[146]=5 RawScore[1]=5 KeyedCount[1]=1 OmittedCount[1]=0"_s);
        // Items 1 to 80 are all answered 1 and section 1's code-1 string is all 3s. The fixture
        // scale lists start empty, so no points or raw scores appear.
        addRow(
            "an item on no scale list has no points",
            [](ScoringKeys& k, ClientRecord& c) {
                k.KeyString[1][1] = QString(88, u'3');
                answer(c, 1, 80, '1');
            },
            u"ItemPoints[1..3]=0,0,0 RawScore[1..8]=0,0,0,0,0,0,0,0"_s);

        // These rows keep the fixture keys, whose scale 1..8 lists are empty, so each raw score
        // shown is the adjustment alone.
        addRow(
            "item 142 and 143 answered 1 lower scale 4",
            [](ScoringKeys&, ClientRecord& c) { answer(c, 142, 143, '1'); }, u"RawScore[3..4]=0,-5"_s);
        addRow(
            "item 142 and 143 answered 2 lower scale 3",
            [](ScoringKeys&, ClientRecord& c) { answer(c, 142, 143, '2'); }, u"RawScore[3..4]=-5,0"_s);
        addRow(
            "item 142 answered 2 alone", [](ScoringKeys&, ClientRecord& c) { answer(c, {142}, '2'); },
            u"RawScore[3..4]=-3,0"_s);
        addRow(
            "item 143 answered 3 changes nothing",
            [](ScoringKeys&, ClientRecord& c) { answer(c, {143}, '3'); }, u"RawScore[3..4]=0,0"_s);
        addRow(
            "item 144 answered 2", [](ScoringKeys&, ClientRecord& c) { answer(c, {144}, '2'); },
            u"RawScore[8]=-1"_s);
        addRow(
            "item 144 answered 3", [](ScoringKeys&, ClientRecord& c) { answer(c, {144}, '3'); },
            u"RawScore[8]=-1"_s);
        addRow(
            "item 144 answered 1", [](ScoringKeys&, ClientRecord& c) { answer(c, {144}, '1'); },
            u"RawScore[8]=0"_s);
        addRow(
            "item 120 answered 2", [](ScoringKeys&, ClientRecord& c) { answer(c, {120}, '2'); },
            u"RawScore[2]=-1"_s);

        // The 30 answered items leave 97, 115 and 120 as the three omissions among items 89 to
        // 121. With A = 30 and B = 45, the raw score is 40.
        addRow(
            "scale 10 with A 30 and B 45",
            [](ScoringKeys&, ClientRecord& c) {
                answer(c, Numerator, '2');
                answer(c, Denominator, '3');
            },
            u"RawScore[10]=40 OmittedCount[10]=3 KeyedCount[9..10]=9,9"_s);
        addRow(
            "scale 10 with A 31 and B 45 truncates",
            [](ScoringKeys&, ClientRecord& c) {
                answer(c, Numerator, '2');
                // Item 121 is a numerator item, and this later answer of 3 replaces its 2. That
                // makes A = 31, and against B = 45 the expected 41 drops the fraction.
                answer(c, {121}, '3');
                answer(c, Denominator, '3');
            },
            u"RawScore[10]=41"_s);
        addRow(
            "scale 10 ignores items 97, 115 and 120 and counts omissions in 89-121 only",
            [](ScoringKeys&, ClientRecord& c) {
                answer(c, Numerator, '2');
                answer(c, Denominator, '3');
                answer(c, {97, 115, 120}, '4');
            },
            u"RawScore[10]=40 OmittedCount[10]=0"_s);
        // With every denominator item unanswered the score is 0. The 15 denominator items plus 97,
        // 115 and 120 make 18 omissions.
        addRow(
            "scale 10 without denominator answers",
            [](ScoringKeys&, ClientRecord& c) { answer(c, Numerator, '4'); },
            u"RawScore[10]=0 OmittedCount[10]=18"_s);

        // A blank client leaves all 16 items unanswered. Each counts once as omitted, and the raw
        // score is -16.
        addRow(
            "scale 9 unanswered", [](ScoringKeys&, ClientRecord&) {},
            u"RawScore[9]=-16 OmittedCount[9]=16"_s);
        addRow(
            "scale 9 highest weights",
            [](ScoringKeys&, ClientRecord& c) {
                answer(c, W1Items, '4');
                answer(c, W2Items, '1');
            },
            u"RawScore[9]=32 OmittedCount[9]=0"_s);
        addRow(
            "scale 9 lowest weights",
            [](ScoringKeys&, ClientRecord& c) {
                answer(c, W1Items, '1');
                answer(c, W2Items, '4');
            },
            u"RawScore[9]=-48 OmittedCount[9]=0"_s);
        addRow(
            "scale 9 counts one unanswered item once",
            [](ScoringKeys&, ClientRecord& c) {
                // Item 146 is the only item left blank, hence one omission.
                answer(c, 147, 161, '3');
                answer(c, {156}, '2');
            },
            u"RawScore[9]=-7 OmittedCount[9]=1"_s);
        addRow(
            "scale 9 weights answers 2", [](ScoringKeys&, ClientRecord& c) { answer(c, 146, 161, '2'); },
            u"RawScore[9]=-8 OmittedCount[9]=0"_s);

        // Only answers to items 1 to 88 count toward the limit. Here 83 of those are 1, and the 73
        // answers of 1 to items 89 to 161 do not push the count over.
        addRow(
            "83 True answers keep the keyed Truthfulness score",
            [](ScoringKeys& k, ClientRecord& c) {
                k.ScaleItemList[1] = {1};
                setKey(k, 1, 1, 1, '4');
                answer(c, 1, 83, '1');
                answer(c, 84, 88, '2');
                answer(c, 89, 161, '1');
            },
            u"RawScore[1]=4 ExcessiveTrue=0"_s);
        addRow(
            "84 True answers mark the Truthfulness score",
            [](ScoringKeys& k, ClientRecord& c) {
                k.ScaleItemList[1] = {1};
                setKey(k, 1, 1, 1, '4');
                // 84 answers of 1 replace the keyed 4 on scale 1 with 99 and set ExcessiveTrue.
                answer(c, 1, 84, '1');
            },
            u"RawScore[1]=99 ExcessiveTrue=1"_s);

        // Blank court fields still leave scale 9 at -16 from its unanswered items, so this is the
        // baseline for every court row. A court value shows as a change from it; for example, 9
        // arrests take scale 9 to -22.
        const QString none = u"RawScore[1..10]=0,0,0,0,0,0,0,0,-16,0"_s;
        addRow(
            "no court history", [](ScoringKeys&, ClientRecord&) {}, none);
        addRow("age at first arrest 17", courtField(Field::AgeAtFirstArrest, "17"),
               u"RawScore[1..10]=0,5,0,0,5,5,0,0,-16,0"_s);
        addRow("age at first arrest 1", courtField(Field::AgeAtFirstArrest, "1"), u"RawScore[2]=5"_s);
        addRow("age at first arrest 18", courtField(Field::AgeAtFirstArrest, "18"), u"RawScore[2]=4"_s);
        addRow("age at first arrest 23", courtField(Field::AgeAtFirstArrest, "23"), u"RawScore[2]=4"_s);
        addRow("age at first arrest 24", courtField(Field::AgeAtFirstArrest, "24"), u"RawScore[2]=3"_s);
        addRow("age at first arrest 35", courtField(Field::AgeAtFirstArrest, "35"), u"RawScore[2]=2"_s);
        addRow("age at first arrest 36", courtField(Field::AgeAtFirstArrest, "36"), u"RawScore[2]=1"_s);
        // 0 and -1 score nothing, while 1 still scores the top 5.
        addRow("age at first arrest 0", courtField(Field::AgeAtFirstArrest, "0"), none);
        addRow("age at first arrest not available", courtField(Field::AgeAtFirstArrest, "-1"), none);
        addRow("felony arrests 7", courtField(Field::FelonyArrests, "7"),
               u"RawScore[1..10]=0,0,0,5,5,0,5,0,-16,0"_s);
        addRow("felony arrests 3", courtField(Field::FelonyArrests, "3"), u"RawScore[4]=3"_s);
        // A value that does not read as a whole number scores nothing.
        addRow("felony arrests not a number", courtField(Field::FelonyArrests, "x1"), none);
        addRow("times on probation 2", courtField(Field::TimeonProbation, "2"),
               u"RawScore[1..10]=0,2,0,2,0,0,0,0,-16,0"_s);
        addRow("probation revocations 9", courtField(Field::ProbationRevocations, "9"),
               u"RawScore[1..10]=0,0,0,0,0,0,0,5,-16,0"_s);
        addRow("times on parole count nothing", courtField(Field::TimesonParole, "9"), none);
        addRow("parole revocations 1", courtField(Field::ParoleRevocations, "1"),
               u"RawScore[1..10]=0,1,0,0,1,0,0,0,-16,0"_s);
        addRow("times arrested 9", courtField(Field::TimesArrested, "9"),
               u"RawScore[1..10]=0,6,6,0,6,0,0,6,-22,0"_s);
        // 3 arrests lower scale 9 by 3 from -16, while 9 arrests lower it by 6.
        addRow("times arrested 3", courtField(Field::TimesArrested, "3"), u"RawScore[2]=3 RawScore[9]=-19"_s);
        addRow("times arrested 5", courtField(Field::TimesArrested, "5"), u"RawScore[2]=4"_s);
        addRow("times arrested 6", courtField(Field::TimesArrested, "6"), u"RawScore[2]=5"_s);
        addRow("times arrested 8", courtField(Field::TimesArrested, "8"), u"RawScore[2]=6"_s);
        addRow("years in jail or prison 7", courtField(Field::YearsinJailorPrison, "7"),
               u"RawScore[1..10]=0,0,0,0,5,5,0,0,-21,0"_s);
        addRow("alcohol arrests 6", courtField(Field::AlcoholArrests, "6"),
               u"RawScore[1..10]=0,0,5,0,0,0,0,0,-16,0"_s);
        addRow("drug arrests 2", courtField(Field::DrugArrests, "2"),
               u"RawScore[1..10]=0,0,0,2,0,0,0,0,-16,0"_s);
        addRow("DUI or DWI arrests 1", courtField(Field::DuiOrDwiArrests, "1"),
               u"RawScore[1..10]=0,0,1,0,0,0,0,0,-16,0"_s);
        addRow("escape attempts count nothing here", courtField(Field::EscapeAttempts, "3"), none);
        // LS scores 3, the same as 49 months. The lower-case form is not recognised.
        addRow("life sentence", courtField(Field::MonthsLeftToServe, "LS"),
               u"RawScore[1..10]=0,0,0,0,0,3,0,0,-16,0"_s);
        addRow("life sentence in lower case is no number", courtField(Field::MonthsLeftToServe, "ls"), none);
        addRow("12 months left", courtField(Field::MonthsLeftToServe, "12"), none);
        addRow("13 months left", courtField(Field::MonthsLeftToServe, "13"), u"RawScore[6]=1"_s);
        addRow("48 months left", courtField(Field::MonthsLeftToServe, "48"), u"RawScore[6]=2"_s);
        addRow("49 months left", courtField(Field::MonthsLeftToServe, "49"), u"RawScore[6]=3"_s);
    }

    void scores()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, expected);
        ScoringKeys keys = fixtureKeys();
        ClientRecord client = blankClient();
        // Every row starts from the fixture keys and a blank client, so a setup states only what
        // differs. The setup runs before loading because ScoreScales is given only keys and data,
        // not the client.
        setup(keys, client);
        ScoringData data;
        LoadClientForScoring(client, data);
        ScoreScales(keys, data);
        // actualFields receives the expected text too, so the comparison covers the fields that
        // text names.
        QCOMPARE(actualFields(data, expected), expected);
    }

    // Every answer 0 with keys whose code-0 strings give no points: each scale counts its whole list as
    // omitted.
    void allUnanswered()
    {
        ScoringKeys keys = fixtureKeys();
        // Scale s gets s + 2 items starting at 10s: scale 1 gets 10 to 12, and scale 8 gets 80 to
        // 89. The omitted counts of 3 to 10 therefore show each list counted in full.
        for (int scale = 1; scale <= 8; ++scale) {
            for (int i = 0; i < scale + 2; ++i)
                keys.ScaleItemList[scale].append(qint16(10 * scale + i));
        }
        ScoringData data;
        LoadClientForScoring(blankClient(), data);
        ScoreScales(keys, data);
        // Scales 9 and 10 count their own fixed items: 16 blank items give -16, and all 33 items
        // from 89 to 121 are omitted.
        const QString expected =
            u"OmittedCount[1..10]=3,4,5,6,7,8,9,10,16,33 RawScore[1..10]=0,0,0,0,0,0,0,0,-16,0 "
            "KeyedCount[1..10]=0,0,0,0,0,0,0,0,9,9"_s;
        QCOMPARE(actualFields(data, expected), expected);
    }

    // A second run starts from nothing: no score, count or flag of the first client is left.
    void resetsEveryRun()
    {
        ScoringKeys keys = fixtureKeys();
        keys.ScaleItemList[1] = {1};
        keys.KeyString[1][1] = QString(88, u'2');
        ClientRecord first = blankClient();
        // 88 answers of 1 exceed the 83 allowed, so the first run sets ExcessiveTrue and scale 1's
        // 99, which the second run must clear.
        answer(first, 1, 88, '1');
        ScoringData data;
        LoadClientForScoring(first, data);
        ScoreScales(keys, data);
        // Percentiles, floor flags, truth band and item points are forced to non-zero values so
        // that a reset of each one can be seen.
        data.Percentile.fill(50);
        data.CourtFloorFlag.fill(1);
        data.TruthBand = 3;
        data.ItemPoints.fill(7);

        // The same data object is reused; only the client changes, now blank.
        LoadClientForScoring(blankClient(), data);
        ScoreScales(keys, data);
        const QString expected =
            u"RawScore[1]=0 ExcessiveTrue=0 TruthBand=0 Percentile[1..10]=0,0,0,0,0,0,0,0,0,0 "
            "CourtFloorFlag[1..10]=0,0,0,0,0,0,0,0,0,0 ItemPoints[1..2]=0,0 ItemPoints[161]=0 "
            "OmittedCount[1]=1 KeyedCount[1]=0"_s;
        QCOMPARE(actualFields(data, expected), expected);
    }
};

QTEST_GUILESS_MAIN(TestScoreScales)
#include "tst_scorescales.moc"
