/*
 * Builds each scale's raw score, along with the omitted and keyed counts and the points of each
 * item, from the responses and the court history. ScoreScales clears the results and then runs the
 * steps in a fixed order: keyed item points for scales 1..9, answer corrections, the scale 10
 * ratio, the scale 9 weighted sum (which replaces the keyed pass's scale 9 total), the
 * excessive-True marker, and finally court points. Court points must follow the weighted sum,
 * because that sum overwrites scale 9. ComputePercentiles reads the results.
 */
#include "ScoringData.h"
#include "ScoringKeys.h"
#include "ScoringTables.h"

#include "scoring/InRange.h"

#include <algorithm>

namespace kvd {
namespace {

void add(qint16& field, int amount)
{
    field = qint16(field + amount);
}

// Points of an item answered with a code, read from the KeyString of the item's section. A section without
// KeyStrings, a code without one (3 and 4 in section 1) or a position past the string's end gives 0.
qint16 keyedPoints(const ScoringKeys& keys, int section, int item, int code)
{
    const int lastCode = section == 1 ? 2 : 4;
    if (!InRange(section, 1, 3) || !InRange(code, 0, lastCode))
        return 0;
    const QString& key = keys.KeyString[section][code];
    // Position is 1-based within the section: the third item after SectionEnd[section - 1] reads
    // digit 3 of the key string for its answer code.
    const qsizetype position = item - SectionEnd[section - 1];
    if (!InRange(int(position), 1, int(key.size())))
        return 0;
    const QChar digit = key.at(position - 1);
    return InRange(digit.unicode(), u'0', u'9') ? qint16(digit.unicode() - u'0') : qint16(0);
}

// The response code of an item, 0 for anything outside the answer scale.
int code(const ScoringData& data, int item)
{
    const int value = data.Response[item];
    return InRange(value, 0, 4) ? value : 0;
}

QList<qint16> scaleItems(const ScoringKeys& keys, int scale)
{
    if (scale <= 8)
        return keys.ScaleItemList[scale];
    QList<qint16> items; // scale 9: the whole of section 4
    for (int item = SectionEnd[3] + 1; item <= SectionEnd[4]; ++item)
        items.append(qint16(item));
    return items;
}

void keyedScoring(const ScoringKeys& keys, ScoringData& data)
{
    // Section stays 0 until an item of sections 1..3 is reached, and keyedPoints gives 0 for
    // section 0.
    int section = 0; // items after section 3 keep the section of the item before them
    for (int scale = 1; scale <= 9; ++scale) {
        for (const qint16 item : scaleItems(keys, scale)) {
            if (item <= SectionEnd[3])
                section = sectionOfItem(item);
            const int answer = code(data, item);
            if (answer == 0)
                add(data.OmittedCount[scale], 1);
            const qint16 points = keyedPoints(keys, section, item, answer);
            data.ItemPoints[item] = points;
            // Scales 2 and 8 count a scored item as 1 whatever its points; the other scales add
            // the points.
            add(data.RawScore[scale], (scale == 2 || scale == 8) && points > 0 ? 1 : points);
            if (points > 0)
                add(data.KeyedCount[scale], 1);
        }
    }
}

void responseCorrections(ScoringData& data)
{
    auto r = [&data](int item) { return code(data, item); };
    // Answers to items 142 and 143 lower scale 3 or scale 4 by 3 or 2 points. A raw score may go
    // negative, and ComputePercentiles reads that as percentile 0.
    if (r(142) == 1)
        add(data.RawScore[4], -3);
    else if (r(142) == 2)
        add(data.RawScore[3], -3);
    if (r(143) == 1)
        add(data.RawScore[4], -2);
    else if (r(143) == 2)
        add(data.RawScore[3], -2);
    if (r(144) == 2 || r(144) == 3)
        add(data.RawScore[8], -1);
    if (r(120) == 2)
        add(data.RawScore[2], -1);
}

void scale10Ratio(ScoringData& data)
{
    for (int item = 89; item <= 121; ++item) {
        if (code(data, item) == 0)
            add(data.OmittedCount[10], 1);
    }
    // KeyedCount 9 for scales 9 and 10 keeps them clear of the percentile caps (counts 1 and 2)
    // and inside the Truthfulness correction (2 or more).
    data.KeyedCount[10] = 9;

    static constexpr int Numerator[] = {89, 90, 93, 98, 99, 100, 105, 108, 110, 112, 113, 114, 116, 119, 121};
    static constexpr int Denominator[] = {91,  92,  94,  95,  96,  101, 102, 103,
                                          104, 106, 107, 109, 111, 117, 118};
    int a = 0;
    int b = 0;
    for (const int item : Numerator)
        a += code(data, item);
    for (const int item : Denominator)
        b += code(data, item);
    // The score is the integer ratio of the two sums times 60, so sums of 20 and 30 give 40. When
    // every denominator item is unanswered, b is 0 and the score is 0.
    data.RawScore[10] = b > 0 ? qint16(a * 60 / b) : qint16(0);
    data.KeyedCount[9] = 9;
}

// Scale 9's unanswered items were counted once by the keyed pass; here only the weights are summed.
void scale9Weights(ScoringData& data)
{
    static constexpr int W1Items[] = {146, 148, 152, 154, 155, 159, 160, 161};
    static constexpr int W2Items[] = {147, 149, 150, 151, 153, 156, 157, 158};
    static constexpr int W1[] = {-1, -3, -2, 1, 2};
    static constexpr int W2[] = {-1, 2, 1, -2, -3};
    int sum = 0;
    // The code indexes the weight array directly, so an unanswered item adds -1 in either group.
    for (const int item : W1Items)
        sum += W1[code(data, item)];
    for (const int item : W2Items)
        sum += W2[code(data, item)];
    data.RawScore[9] = qint16(sum);
}

void excessiveTrue(ScoringData& data)
{
    int trueCount = 0;
    for (int item = 1; item <= SectionEnd[1]; ++item)
        trueCount += code(data, item) == 1 ? 1 : 0;
    // 88 * 95 / 100 is 83 in integer arithmetic, so 84 or more True answers set the marker.
    data.ExcessiveTrue = 88 * 95 / 100 < trueCount;
    if (data.ExcessiveTrue)
        data.RawScore[1] = 99;
}

int cappedAtFive(int v)
{
    return std::min(v, 5);
}

int ageAtFirstArrestPoints(int v)
{
    if (v < 1)
        return 0;
    // A first arrest at 20 gives 4 points and one at 36 or later gives 1; 0, including unknown,
    // gives none.
    return v <= 17 ? 5 : v <= 23 ? 4 : v <= 29 ? 3 : v <= 35 ? 2 : 1;
}

int arrestOrYearsPoints(int v)
{
    if (v < 1)
        return 0;
    // Values 1 to 3 give themselves, 4-5 give 4, 6-7 give 5, and 8 or more give 6.
    return v <= 3 ? v : v <= 5 ? 4 : v <= 7 ? 5 : 6;
}

int monthsLeftPoints(int v)
{
    // A life sentence ("LS" reads 99) gives the top 3 points; 12 months or fewer give none.
    return v <= 12 ? 0 : v <= 24 ? 1 : v <= 48 ? 2 : 3;
}

void courtPoints(ScoringData& data)
{
    auto value = [&data](int k) { return int(CourtValue(data, k)); };
    auto addTo = [&data](std::initializer_list<int> scales, int points) {
        for (const int scale : scales)
            add(data.RawScore[scale], points);
    };
    const int age = ageAtFirstArrestPoints(value(court::AgeAtFirstArrest));
    addTo({2, 5, 6}, age);
    addTo({4, 5, 7}, cappedAtFive(value(court::FelonyArrests)));
    addTo({2, 4}, cappedAtFive(value(court::TimeonProbation)));
    addTo({8}, cappedAtFive(value(court::ProbationRevocations)));
    addTo({2, 5}, cappedAtFive(value(court::ParoleRevocations)));
    const int arrests = arrestOrYearsPoints(value(court::TimesArrested));
    addTo({2, 3, 5, 8}, arrests);
    // Arrests and prison years raise several scales but lower scale 9 by the same points.
    addTo({9}, -arrests);
    const int years = arrestOrYearsPoints(value(court::YearsinJailorPrison));
    addTo({5, 6}, years);
    addTo({9}, -years);
    addTo({3}, cappedAtFive(value(court::AlcoholArrests)));
    addTo({4}, cappedAtFive(value(court::DrugArrests)));
    addTo({3}, cappedAtFive(value(court::DuiOrDwiArrests)));
    addTo({6}, monthsLeftPoints(value(court::MonthsLeftToServe)));
}

} // namespace

void ScoreScales(const ScoringKeys& keys, ScoringData& data)
{
    // Every step adds to these arrays, so they must start at 0; otherwise scoring the same data
    // twice would double the totals.
    for (auto* field :
         {&data.RawScore, &data.Percentile, &data.OmittedCount, &data.KeyedCount, &data.CourtFloorFlag})
        field->fill(0);
    data.ItemPoints.fill(0);
    data.ExcessiveTrue = false;
    data.TruthBand = 0;

    keyedScoring(keys, data);
    responseCorrections(data);
    scale10Ratio(data);
    scale9Weights(data);
    excessiveTrue(data);
    courtPoints(data);
}

} // namespace kvd
