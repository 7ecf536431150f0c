/*
 * Tests ComputePercentiles against fixtureKeys, whose table values show which entry, norm group or
 * floor gave each percentile. Each data row is a Setup: a function that edits a ScoringData after
 * baseData, built by chaining scale, group, points, responses and courtText with operator+.
 * computes applies the Setup, scores the data and compares only the fields named in the expected
 * text through actualFields. Further slots score an unanswered client from loading through
 * ScoreScales, and check RiskRange bands.
 */
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include <QTest>

#include "ScoringFixture.h"

#include <functional>

using namespace kvd;
using namespace kvdtest;
using namespace Qt::StringLiterals;

using Setup = std::function<void(ScoringData&)>;
// Registers the std::function type so that it can be a QTest data column.
Q_DECLARE_METATYPE(Setup)

namespace {

// Raw score and keyed count of one scale.
Setup scale(int s, int raw, int keyed = 3)
{
    // The default keyed count of 3 is past the one- and two-item caps tested below, so rows that
    // don't pass a count get uncapped percentiles.
    return [=](ScoringData& d) {
        d.RawScore[s] = qint16(raw);
        d.KeyedCount[s] = qint16(keyed);
    };
}

Setup operator+(const Setup& a, const Setup& b)
{
    // a runs before b, so when both set the same field, the later part wins.
    return [=](ScoringData& d) {
        a(d);
        b(d);
    };
}

Setup group(const char* sex, const char* race)
{
    // Every call here passes string literals, which last for the whole program, so capturing the
    // pointers is enough.
    return [=](ScoringData& d) {
        d.Sex = QLatin1StringView(sex);
        d.Race = QLatin1StringView(race);
    };
}

// The item list is copied: an initializer list does not outlive the call.
Setup points(std::initializer_list<int> list, int value)
{
    return [items = QList<int>(list), value](ScoringData& d) {
        for (const int item : items)
            d.ItemPoints[item] = qint16(value);
    };
}

Setup responses(std::initializer_list<int> list, int code)
{
    return [items = QList<int>(list), code](ScoringData& d) {
        for (const int item : items)
            d.Response[item] = qint16(code);
    };
}

Setup courtText(int index, const char* text)
{
    // Writes the court text straight into ScoringData, skipping the loader, so the text is used
    // exactly as given.
    return [=](ScoringData& d) { d.Court[index] = QLatin1StringView(text); };
}

// The state ScoreScales leaves for a client without answers or court history, with every raw score 0.
ScoringData baseData()
{
    ScoringData data;
    LoadClientForScoring(blankClient(), data);
    // Scales 9 and 10 get keyed count 9, the count that every scale 9 and 10 row also passes.
    data.KeyedCount[9] = 9;
    data.KeyedCount[10] = 9;
    return data;
}

} // namespace

class TestPercentiles : public QObject
{
    Q_OBJECT

    static void row(const char* name, const Setup& setup, const QString& expected)
    {
        QTest::newRow(name) << setup << expected;
    }

private Q_SLOTS:
    void computes_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expected");

        // Norm tables: scales 2..8 read 4 x raw score + norm group.
        row("sex 1, race 1", scale(2, 10), u"Percentile[2]=40"_s);
        // The norm group is 3 x (sex - 1) + (race - 1), so sex 1, race 2 is group 1: 4 x 10 + 1 =
        // 41; sex 2, race 3 is group 5, giving 45.
        row("sex 1, race 2", scale(2, 10) + group("1", "2"), u"Percentile[2]=41"_s);
        row("sex 1, race 3", scale(2, 10) + group("1", "3"), u"Percentile[2]=42"_s);
        row("sex 2, race 1", scale(2, 10) + group("2", "1"), u"Percentile[2]=43"_s);
        row("sex 2, race 3", scale(2, 10) + group("2", "3"), u"Percentile[2]=45"_s);
        // A sex outside 1..2 or a race outside 1..3 falls back to code 1, so group 0 gives 40, and
        // sex 2 with race 4 gives group 3 and 43.
        row("sex 0 and race 5 use sex 1, race 1", scale(2, 10) + group("0", "5"), u"Percentile[2]=40"_s);
        row("race 0 and 4 use race 1", scale(2, 10) + scale(3, 10) + group("2", "4"),
            u"Percentile[2..3]=43,43"_s);
        row("raw score at the table's highest", scale(3, 20), u"Percentile[3]=80"_s);
        // A raw score past Highest (20) reads 99, and a raw score of 0 or less reads 0, since the
        // tables start at raw 1.
        row("raw score above the table", scale(3, 21), u"Percentile[3]=99"_s);
        row("raw score 0", scale(3, 0), u"Percentile[3]=0"_s);
        row("negative raw score", scale(3, -3), u"Percentile[3]=0"_s);

        // With one keyed item the percentile is capped at 28: 4 x 15 = 60 becomes 28, and 29 (raw
        // 7, group 1) becomes 28, while 24 stays.
        row("one keyed item caps 60 at 28", scale(5, 15, 1), u"Percentile[5]=28"_s);
        row("one keyed item caps 29 at 28", scale(5, 7, 1) + group("1", "2"), u"Percentile[5]=28"_s);
        row("one keyed item leaves 24", scale(5, 6, 1), u"Percentile[5]=24"_s);
        // With two keyed items the cap is 38: 40 becomes 38. Three keyed items or none are not
        // capped, and neither is 99 above the table or scale 1.
        row("two keyed items cap 40 at 38", scale(5, 10, 2), u"Percentile[5]=38"_s);
        row("two keyed items leave 38", scale(5, 9, 2) + group("1", "3"), u"Percentile[5]=38"_s);
        row("three keyed items are not capped", scale(5, 15, 3), u"Percentile[5]=60"_s);
        row("no keyed item is not capped", scale(5, 15, 0), u"Percentile[5]=60"_s);
        row("no cap above the table", scale(5, 21, 1), u"Percentile[5]=99"_s);
        row("no cap on the Truthfulness scale", scale(1, 60, 1), u"Percentile[1]=60"_s);

        // Truthfulness: scale 1 reads its raw score; corrections are 100 x scale + band.
        const Setup others = scale(2, 5, 2) + scale(3, 5, 1);
        // TruthBand is the scale 1 raw score divided by 10, at most 9. Band 0 adds no correction.
        row("Truthfulness 9: no correction", scale(1, 9) + others,
            u"TruthBand=0 RawScore[2..3]=5,5 RawScore[9..10]=0,0 Percentile[2..3]=20,20"_s);
        // Band 1 adds 100 x scale + 1 to the two-keyed scale 2 (5 + 201 = 206, past the table, so
        // 99) and to scales 9 and 10 (0 + 901, 0 + 1001). The one-keyed scale 3 keeps raw 5.
        row("Truthfulness 10: band 1", scale(1, 10) + others,
            u"TruthBand=1 RawScore[2..3]=206,5 RawScore[9..10]=901,1001 Percentile[2..3]=99,20"_s);
        row("Truthfulness 19: band 1", scale(1, 19) + others, u"TruthBand=1 RawScore[2]=206"_s);
        row("Truthfulness 20: band 2", scale(1, 20) + others, u"TruthBand=2 RawScore[2]=207"_s);
        row("Truthfulness 89: band 8", scale(1, 89) + others, u"TruthBand=8 RawScore[2]=213"_s);
        row("Truthfulness 90: band 9", scale(1, 90) + others, u"TruthBand=9 RawScore[2]=214"_s);
        // Scale 4 gets -400 + 409 = 9, giving percentile 36. Two alcohol arrests raise scale 3
        // from 20 to the floor 54 and set its flag.
        row("Truthfulness 94: band 9, scales computed",
            scale(1, 94) + others + scale(4, -400, 2) + courtText(court::AlcoholArrests, "2"),
            u"TruthBand=9 RawScore[3..4]=5,9 Percentile[3..4]=54,36 CourtFloorFlag[3]=1"_s);
        // From 95 the test is treated as invalid. Percentile 1 shows the raw score, scales 2..10
        // read 99, and no court floor flag is set, although the raw scores are still corrected.
        row("Truthfulness 95: invalid test",
            scale(1, 95) + others + courtText(court::EscapeAttempts, "2") +
                courtText(court::AlcoholArrests, "2"),
            u"TruthBand=9 RawScore[2..3]=214,5 Percentile[1..10]=95,99,99,99,99,99,99,99,99,99 "
            "CourtFloorFlag[1..10]=0,0,0,0,0,0,0,0,0,0"_s);
        // A scale 1 raw score past its table is treated the same way, so scale 3 reads 99 although
        // its raw 5 would give 20.
        row("Truthfulness raw score above its table", scale(1, 101) + others,
            u"TruthBand=9 Percentile[1..3]=99,99,99"_s);

        // Scale 9: cut point i = -50 + 2i, percentile 2i + group; scale 10: cut point 5 (i - 1), 2i + group.
        row("scale 9 at the first cut point", scale(9, -48, 9), u"Percentile[9]=0"_s);
        // Scale 9 reads percentile i for a raw score in (cut i, cut i + 1]. A raw score at or
        // below the first cut (-48) gives 0, and -47 falls in interval 1, giving 2.
        row("scale 9 below the cut points", scale(9, -49, 9), u"Percentile[9]=0"_s);
        row("scale 9 in the first interval", scale(9, -47, 9), u"Percentile[9]=2"_s);
        // Group 5 adds 5: 2 x 1 + 5 = 7.
        row("scale 9 in the first interval, sex 2, race 3", scale(9, -47, 9) + group("2", "3"),
            u"Percentile[9]=7"_s);
        // The cut point -50 + 2 x 25 is 0, so 0 falls in interval 24 and gives 48. Raw 24, the
        // last cut, gives 72 (interval 36), and 25 gives 99.
        row("scale 9 raw score 0", scale(9, 0, 9), u"Percentile[9]=48"_s);
        row("scale 9 at the last cut point", scale(9, 24, 9), u"Percentile[9]=72"_s);
        row("scale 9 above the cut points", scale(9, 25, 9), u"Percentile[9]=99"_s);
        // Section 4 answers coded 1 or 4 set a scale 9 floor: two such answers give 13, three give
        // 43 and six give 70.
        row("scale 9 floor for two answers", scale(9, -48, 9) + responses({146}, 1) + responses({147}, 4),
            u"Percentile[9]=13"_s);
        // With item 156 not counted, only one answer remains, which sets no floor.
        row("scale 9 does not count item 156", scale(9, -48, 9) + responses({146}, 1) + responses({156}, 4),
            u"Percentile[9]=0"_s);
        row("scale 9 floor for three answers",
            scale(9, -48, 9) + responses({148, 161}, 1) + responses({158}, 4), u"Percentile[9]=43"_s);
        row("scale 9 floor for six answers",
            scale(9, -48, 9) + responses({146, 148, 152}, 1) + responses({149, 150, 151}, 4),
            u"Percentile[9]=70"_s);
        // The floor only raises a percentile: 72 already lies above 13.
        row("scale 9 floor does not lower", scale(9, 24, 9) + responses({146}, 1) + responses({147}, 4),
            u"Percentile[9]=72"_s);

        // Unlike scale 9, a raw score at or below the first cut point (0) gives 99.
        row("scale 10 raw score 0", scale(10, 0, 9), u"Percentile[10]=99"_s);
        row("scale 10 negative raw score", scale(10, -5, 9), u"Percentile[10]=99"_s);
        // Raw 3 and raw 5 both fall in (0, 5], interval 1, giving 2. Raw 6 in group 1 falls in
        // interval 2, giving 4 + 1 = 5.
        row("scale 10 in the first interval", scale(10, 3, 9), u"Percentile[10]=2"_s);
        row("scale 10 at the second cut point", scale(10, 5, 9), u"Percentile[10]=2"_s);
        row("scale 10 in the second interval", scale(10, 6, 9) + group("1", "2"), u"Percentile[10]=5"_s);
        // The last cut is 5 x 46 = 230, which gives interval 46 and 2 x 46 = 92.
        row("scale 10 at the last cut point", scale(10, 230, 9), u"Percentile[10]=92"_s);
        row("scale 10 above the cut points", scale(10, 231, 9), u"Percentile[10]=99"_s);
        // Item points on scale 2's floor items 69..74 leave scale 10 unchanged.
        row("scale 10 has no floors", scale(10, 3, 9) + points({69, 70, 71, 72, 73, 74}, 3),
            u"Percentile[10]=2"_s);

        // Floor items: scale 3 at 142, 143, 1..10; scale 4 at 142, 143, 11..20; scale 5 at 21..30; scale 6 at
        // 31..47; scale 7 at 48..68; scale 2 at 69..101; scale 8 at 129, 144, 102..121.
        row("scale 3: item 142 answered 1", responses({142}, 1), u"Percentile[3..4]=18,0"_s);
        // Item 142 answered 1 or 3 gives scale 3 a floor of 18, and answered 2 or 3 gives scale 4
        // a floor of 28. Answer code 3 sets both.
        row("scale 3: item 142 answered 3", responses({142}, 3), u"Percentile[3..4]=18,28"_s);
        // For item 142, only the answer code counts here: its item points of 3 add nothing to
        // scale 3.
        row("scale 3: item 142 answered 2 counts nothing", responses({142}, 2) + points({142}, 3),
            u"Percentile[3..4]=0,28"_s);
        row("scale 3: item 143 alone", responses({143}, 1), u"Percentile[3]=0"_s);
        // Item 143 alone gives no floor, but with one three-point item it gives 37.
        row("scale 3: item 143 and three points", responses({143}, 1) + points({1}, 3),
            u"Percentile[3]=37"_s);
        // Among items 1..10, two three-point items give 43, but two two-point items give nothing.
        // A third item raises the floor to 54, then 58 for four, 67 for five and 70 for six or
        // more.
        row("scale 3: two items of three points", points({1, 2}, 3), u"Percentile[3]=43"_s);
        row("scale 3: two items of two points", points({1, 2}, 2), u"Percentile[3]=0"_s);
        row("scale 3: three items", points({1, 2}, 2) + points({3}, 3), u"Percentile[3]=54"_s);
        row("scale 3: four items", points({1, 2, 3, 4}, 2), u"Percentile[3]=58"_s);
        row("scale 3: five items", points({1, 2, 3, 4, 5}, 2), u"Percentile[3]=67"_s);
        row("scale 3: six items", points({1, 2, 3, 4, 5, 6}, 2), u"Percentile[3]=70"_s);
        row("scale 3: ten items", points({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3), u"Percentile[3]=70"_s);
        // Only points of 2 and 3 count toward these floors.
        row("scale 3: points 1 and 4 count nothing", points({1, 2}, 1) + points({3}, 4),
            u"Percentile[3]=0"_s);
        // Items 11..13 belong to scale 4, where three items give 60, and they leave scale 3 at 0.
        row("scale 3: items of other scales count nothing", points({11, 12, 13}, 2),
            u"Percentile[3..4]=0,60"_s);
        row("scale 3: capped percentile above the floor", scale(3, 15, 1) + points({1}, 3),
            u"Percentile[3]=28"_s);
        // Answer code 2 on item 142 gives scale 4 its floor of 28, while code 1 gives no scale 4
        // floor.
        row("scale 4: item 142 answered 2", responses({142}, 2), u"Percentile[4]=28"_s);
        row("scale 4: item 142 answered 1", responses({142}, 1), u"Percentile[4]=0"_s);
        // Item 143 answered 2 with a three-point item gives 42. Answered 1 it adds nothing, so the
        // three-point item alone gives 28.
        row("scale 4: item 143 and three points", responses({143}, 2) + points({11}, 3),
            u"Percentile[4]=42"_s);
        row("scale 4: item 143 answered 1 counts nothing", responses({143}, 1) + points({11}, 3),
            u"Percentile[4]=28"_s);
        // Scale 5 floors: one three-point item gives 28 and three items give 59.
        row("scale 5: one item of three points", points({21}, 3), u"Percentile[5]=28"_s);
        row("scale 5: three items", points({21, 22, 23}, 2), u"Percentile[5]=59"_s);
        // Raw 20 gives 80, above the floor of 59, so 80 stays.
        row("scale 5: floor does not lower", scale(5, 20) + points({21, 22, 23}, 2), u"Percentile[5]=80"_s);
        // Scale 6 gives 14 for one three-point item and 73 for six items. Scale 7 gives 17 for one
        // and 36 for two items, one of them worth three points.
        row("scale 6: one item of three points", points({31}, 3), u"Percentile[6]=14"_s);
        row("scale 6: six items", points({31, 32, 33, 34, 35, 36}, 2), u"Percentile[6]=73"_s);
        row("scale 7: one item of three points", points({48}, 3), u"Percentile[7]=17"_s);
        row("scale 7: two items, one of three points", points({48}, 3) + points({68}, 2),
            u"Percentile[7]=36"_s);
        // On scale 2, items count with any points, even 1 and 4. One item gives no floor, two give
        // 14, three give 41 and six give 68.
        row("scale 2: one item", points({69}, 1), u"Percentile[2]=0"_s);
        row("scale 2: two items of any points", points({69}, 1) + points({101}, 4), u"Percentile[2]=14"_s);
        row("scale 2: three items", points({69, 70, 71}, 1), u"Percentile[2]=41"_s);
        row("scale 2: six items", points({69, 70, 71, 72, 73, 74}, 1), u"Percentile[2]=68"_s);
        // Scale 8 reaches 15 either with item 129 answered 2 and item 144 answered 1, or with item
        // 129 answered 3 plus one keyed item.
        row("scale 8: items 129 and 144", responses({129}, 2) + responses({144}, 1), u"Percentile[8]=15"_s);
        row("scale 8: item 129 answered 3 and a keyed item", responses({129}, 3) + points({102}, 1),
            u"Percentile[8]=15"_s);
        // With these answer codes, items 129 and 144 count nothing, even with three points each.
        row("scale 8: item 129 answered 1, item 144 answered 2",
            responses({129}, 1) + responses({144}, 2) + points({129, 144}, 3), u"Percentile[8]=0"_s);
        // Five keyed scale 8 items with one point each give 61.
        row("scale 8: five items", points({102, 103, 104, 105, 106}, 1), u"Percentile[8]=61"_s);

        // Court history floors.
        row("no escape attempts", scale(2, 5) + courtText(court::EscapeAttempts, "0"),
            u"Percentile[2]=20 CourtFloorFlag[2]=0"_s);
        // The "N/A" from blankClient counts as no escape attempt, just as "0" does.
        row("escape attempts not available", scale(2, 5), u"Percentile[2]=20 CourtFloorFlag[2]=0"_s);
        // One escape attempt raises scale 2 to 71 and sets its flag.
        row("escape attempt raises scale 2", scale(2, 5) + courtText(court::EscapeAttempts, "1"),
            u"Percentile[2]=71 CourtFloorFlag[2]=1"_s);
        // Unlike the alcohol floor below, the flag is also set when the percentile, 80 here,
        // already lies above 71.
        row("escape attempt above the floor", scale(2, 20) + courtText(court::EscapeAttempts, "1"),
            u"Percentile[2]=80 CourtFloorFlag[2]=1"_s);
        // Alcohol floors are 40, 54, 69, 79 and, from five arrests, 89. The flag is set only when
        // the floor raises the percentile, so 60 above 54, or exactly 40, leaves it 0.
        row("alcohol arrests 2 at 60", scale(3, 15) + courtText(court::AlcoholArrests, "2"),
            u"Percentile[3]=60 CourtFloorFlag[3]=0"_s);
        row("alcohol arrests 2 at 50", scale(3, 12) + group("1", "3") + courtText(court::AlcoholArrests, "2"),
            u"Percentile[3]=54 CourtFloorFlag[3]=1"_s);
        row("alcohol arrest 1 at exactly 40", scale(3, 10) + courtText(court::AlcoholArrests, "1"),
            u"Percentile[3]=40 CourtFloorFlag[3]=0"_s);
        row("alcohol arrest 1", courtText(court::AlcoholArrests, "1"),
            u"Percentile[3]=40 CourtFloorFlag[3]=1"_s);
        row("alcohol arrests 3", courtText(court::AlcoholArrests, "3"), u"Percentile[3]=69"_s);
        row("alcohol arrests 4", courtText(court::AlcoholArrests, "4"), u"Percentile[3]=79"_s);
        row("alcohol arrests 5", courtText(court::AlcoholArrests, "5"), u"Percentile[3]=89"_s);
        row("alcohol arrests 12", courtText(court::AlcoholArrests, "12"), u"Percentile[3]=89"_s);
        // The alcohol floor is compared after the item floors: 70 from six items already lies
        // above 69, so the flag stays 0.
        row("alcohol floor after the item floors",
            points({1, 2, 3, 4, 5, 6}, 2) + courtText(court::AlcoholArrests, "3"),
            u"Percentile[3]=70 CourtFloorFlag[3]=0"_s);
        // Drug arrests floor scale 4, 89 for seven, and leave scale 3 alone.
        row("drug arrests 7", courtText(court::DrugArrests, "7"),
            u"Percentile[3..4]=0,89 CourtFloorFlag[3..4]=0,1"_s);
        row("drug arrests not available", scale(4, 1), u"Percentile[4]=4 CourtFloorFlag[4]=0"_s);
    }

    void computes()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, expected);
        ScoringData data = baseData();
        setup(data);
        ComputePercentiles(fixtureKeys(), data);
        QCOMPARE(actualFields(data, expected), expected);
    }

    // A client without answers or court history, scored from the start.
    void unansweredClient()
    {
        // With no answers, ScoreScales gives scale 9 raw -16, the cut -50 + 2 x 17. It falls in
        // interval 16, giving 32, and scale 10's raw 0 gives 99.
        const ScoringKeys keys = fixtureKeys();
        ScoringData data;
        LoadClientForScoring(blankClient(), data);
        ScoreScales(keys, data);
        ComputePercentiles(keys, data);
        const QString expected = u"RawScore[9..10]=-16,0 Percentile[1..10]=0,0,0,0,0,0,0,0,32,99"_s;
        QCOMPARE(actualFields(data, expected), expected);
    }

    // Percentiles 0..39 give range 1, 40..69 give 2 and 70..89 give 3. From 90, including 100, the
    // range is 4.
    void riskRange_data()
    {
        QTest::addColumn<int>("percentile");
        QTest::addColumn<int>("range");
        for (const auto& [p, r] : {std::pair{0, 1},
                                   {39, 1},
                                   {40, 2},
                                   {55, 2},
                                   {56, 2},
                                   {69, 2},
                                   {70, 3},
                                   {89, 3},
                                   {90, 4},
                                   {95, 4},
                                   {99, 4},
                                   {100, 4}})
            QTest::addRow("%d", p) << p << r;
    }

    void riskRange()
    {
        QFETCH(int, percentile);
        QFETCH(int, range);
        QCOMPARE(RiskRange(percentile), range);
    }
};

QTEST_GUILESS_MAIN(TestPercentiles)
#include "tst_percentiles.moc"
