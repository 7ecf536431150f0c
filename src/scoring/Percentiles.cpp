/*
 * Turns the raw scores left by ScoreScales into percentiles, one scale at a time in ascending
 * order. Scale 1 (Truthfulness) comes first because its band adds corrections to the raw scores of
 * scales 2..10 before those are looked up; a Truthfulness percentile of 95 or more ends the run
 * with those scales at 99. Scales 2..8 use the norm tables of the client's norm group and scales 9
 * and 10 use interval tables. Scales 2..9 are then raised by floors from counts of significant
 * answers, and scales 2..4 also by floors from the court history.
 */
#include "ScoringData.h"
#include "ScoringKeys.h"
#include "ScoringTables.h"

#include "scoring/InRange.h"

#include <array>
#include <optional>

namespace kvd {
namespace {

void raiseTo(qint16& percentile, int floor)
{
    if (percentile < floor)
        percentile = qint16(floor);
}

// Step 1: the norm table (scales 1..8; scales 9 and 10 have no table, so any positive score reads 99),
// with the cap of scales keyed by only one or two items.
qint16 tableLookup(const ScoringKeys& keys, const ScoringData& data, int scale, int group)
{
    const int raw = data.RawScore[scale];
    const NormTable* table = scale <= 8 ? &keys.Norms[group][scale] : nullptr;
    const int highest = table ? table->Highest : 0;
    // Negative raw scores, which the answer or Truthfulness corrections can produce, read 0. For
    // scales 9 and 10 highest is 0, so any positive score reads 99 and the null table is never
    // touched.
    if (raw < 0)
        return 0;
    if (raw > highest)
        return 99;
    int percentile = raw == 0 ? 0 : table->Percentile[raw];
    // Caps for thinly keyed scales: a table value of 45 becomes 28 with one keyed item and 38 with
    // two. Scales 9 and 10 have KeyedCount 9 from ScoreScales, so they are never capped.
    if (scale >= 2) {
        if (data.KeyedCount[scale] == 1 && percentile >= 29)
            percentile = 28;
        else if (data.KeyedCount[scale] == 2 && percentile > 38)
            percentile = 38;
    }
    return qint16(percentile);
}

int truthBand(int t)
{
    if (t < 10)
        return 0;
    // The band is the tens digit of the percentile: 57 gives 5, 90 or more gives 9, and under 10
    // gives 0, which means no correction.
    return t >= 90 ? 9 : t / 10;
}

// Percentile of the first interval cuts[i] < raw <= cuts[i+1]; nothing when no interval holds raw.
template <std::size_t C, std::size_t P>
std::optional<qint16> intervalLookup(const std::array<qint16, C>& cuts,
                                     const std::array<qint16, P>& percentiles, int raw)
{
    // Intervals start at index 1. With cuts[1]=3 and cuts[2]=7, a raw score of 5 takes
    // percentiles[1]; a raw score of 3 or less, or one above the last cut, matches nothing.
    for (std::size_t i = 1; i + 1 < C; ++i) {
        if (cuts[i] < raw && raw <= cuts[i + 1])
            return percentiles[i];
    }
    return std::nullopt;
}

struct FloorCounts
{
    int t2 = 0;
    int t3 = 0;
    int n() const { return t2 + t3; }
};

// Positions of each scale's items in the floor item list.
struct FloorRange
{
    int first;
    int last;
};
// Scales 0 and 1 get an empty range, so the loop never runs for them; the other ranges follow the
// layout of ScoringKeys::FloorItemList.
constexpr std::array<FloorRange, 9> FloorRanges{
    {{0, -1}, {0, -1}, {73, 105}, {1, 12}, {13, 24}, {25, 34}, {35, 51}, {52, 72}, {106, 127}}};

void countByPoints(FloorCounts& counts, int points)
{
    if (points == 2)
        ++counts.t2;
    else if (points == 3)
        ++counts.t3;
}

FloorCounts itemFloorCounts(const ScoringKeys& keys, const ScoringData& data, int scale)
{
    FloorCounts counts;
    for (int position = FloorRanges[scale].first; position <= FloorRanges[scale].last; ++position) {
        const int item = keys.FloorItemList[position];
        const int answer = data.Response[item];
        const int points = data.ItemPoints[item];
        // T2 and T3 count items worth 2 and 3 points. Scales 2 and 8 instead count every item
        // worth any points as T2, which matches how their raw scores count items.
        switch (scale) {
        case 2:
            counts.t2 += points >= 1 ? 1 : 0;
            break;
        case 3:
        case 4: {
            // Scale 3 counts agreement with items 142/143 (answers 1 or 3), scale 4 the other way (2 or 3).
            const bool counted = answer == 3 || answer == (scale == 3 ? 1 : 2);
            if (item == 142)
                counts.t3 += counted ? 1 : 0;
            else if (item == 143)
                counts.t2 += counted ? 1 : 0;
            else
                countByPoints(counts, points);
            break;
        }
        case 8:
            if (item == 129)
                counts.t2 += answer == 2 || answer == 3 ? 1 : 0;
            else if (item == 144)
                counts.t2 += answer == 1 ? 1 : 0;
            else
                counts.t2 += points >= 1 ? 1 : 0;
            break;
        default:
            countByPoints(counts, points);
        }
    }
    return counts;
}

FloorCounts scale9FloorCounts(const ScoringData& data)
{
    FloorCounts counts;
    // Scale 9 has no item points, so its significant answers are taken straight from the response
    // codes and all counted as T3.
    for (const int item : {146, 148, 152, 154, 155, 159, 160, 161})
        counts.t3 += data.Response[item] == 1 ? 1 : 0;
    for (const int item : {147, 149, 150, 151, 153, 157, 158})
        counts.t3 += data.Response[item] == 4 ? 1 : 0;
    return counts;
}

// Floors by significant answers: columns N=1&T3=1, N=2&T3=1, N=2&T3=2, N=2, N=3, N=4, N=5, N>=6; 0 = none.
constexpr std::array<std::array<int, 8>, 10> ItemFloors{{
    {},
    {},
    {0, 0, 0, 14, 41, 52, 60, 68},
    {18, 37, 43, 0, 54, 58, 67, 70},
    {28, 42, 53, 0, 60, 68, 72, 84},
    {28, 43, 52, 0, 59, 66, 71, 86},
    {14, 38, 44, 0, 51, 57, 65, 73},
    {17, 36, 45, 0, 54, 58, 68, 76},
    {0, 0, 0, 15, 42, 54, 61, 69},
    {0, 0, 0, 13, 43, 53, 62, 70},
}};

void applyItemFloors(qint16& percentile, int scale, const FloorCounts& counts)
{
    const int n = counts.n();
    const std::array<bool, 8> applies{n == 1 && counts.t3 == 1,
                                      n == 2 && counts.t3 == 1,
                                      n == 2 && counts.t3 == 2,
                                      n == 2,
                                      n == 3,
                                      n == 4,
                                      n == 5,
                                      n >= 6};
    // Several columns can hold at once (N=2 with T3=1 also meets N=2). Each one only raises, so
    // the highest floor that applies wins; for example, scale 3 with N=2 and T3=1 ends at 37 or
    // more.
    for (std::size_t column = 0; column < applies.size(); ++column) {
        if (applies[column] && ItemFloors[scale][column] > 0)
            raiseTo(percentile, ItemFloors[scale][column]);
    }
}

// Minimum percentile of scales 3 and 4 by alcohol or drug arrests; the flag marks a floor that was used.
void applyArrestFloor(ScoringData& data, int scale, int arrests)
{
    if (arrests < 1)
        return;
    static constexpr int Floors[] = {0, 40, 54, 69, 79, 89};
    // Five or more arrests use the top floor of 89; one arrest gives 40.
    const int floor = Floors[qMin(arrests, 5)];
    if (data.Percentile[scale] < floor) {
        data.Percentile[scale] = qint16(floor);
        data.CourtFloorFlag[scale] = 1;
    }
}

void applyCourtFloors(ScoringData& data, int scale)
{
    // Unlike the arrest floors, this flag is set whenever escape attempts are recorded, even when
    // the percentile was already 71 or more.
    if (scale == 2 && CourtValue(data, court::EscapeAttempts) > 0) {
        raiseTo(data.Percentile[2], 71);
        data.CourtFloorFlag[2] = 1;
    } else if (scale == 3) {
        applyArrestFloor(data, 3, CourtValue(data, court::AlcoholArrests));
    } else if (scale == 4) {
        applyArrestFloor(data, 4, CourtValue(data, court::DrugArrests));
    }
}

// Step 2: the Truthfulness band corrects the raw scores of scales 2..10. Returns false when the test is
// invalid (percentile 95 or more): every other percentile is then 99 and nothing more is computed.
bool applyTruthfulness(const ScoringKeys& keys, ScoringData& data)
{
    const int t = data.Percentile[1];
    data.TruthBand = qint16(truthBand(t));
    if (data.TruthBand == 0)
        return true;
    for (int scale = 2; scale <= ScaleCount; ++scale) {
        // Scales 9 and 10 always have KeyedCount 9, so they are always corrected; a scale with
        // fewer than two keyed items keeps its raw score as it is.
        if (data.KeyedCount[scale] >= 2)
            data.RawScore[scale] = qint16(data.RawScore[scale] + keys.TruthCorrection[scale][data.TruthBand]);
    }
    if (t < 95)
        return true;
    for (int scale = 2; scale <= ScaleCount; ++scale)
        data.Percentile[scale] = 99;
    return false;
}

} // namespace

int NormGroupOf(const ScoringData& data)
{
    // Any sex code other than "2" falls in sex group 1, and any race other than "2" or "3" falls
    // in ethnic group 1. Sex "2" with race "3" gives normGroupIndex(2, 3) = 5.
    const int sex = data.Sex == QLatin1StringView("2") ? 2 : 1;
    int ethnic = 1;
    if (data.Race == QLatin1StringView("2"))
        ethnic = 2;
    else if (data.Race == QLatin1StringView("3"))
        ethnic = 3;
    return normGroupIndex(sex, ethnic);
}

void ComputePercentiles(const ScoringKeys& keys, ScoringData& data)
{
    const int group = NormGroupOf(data);
    for (int scale = 1; scale <= ScaleCount; ++scale) {
        data.Percentile[scale] = tableLookup(keys, data, scale, group);
        if (scale == 1) {
            if (!applyTruthfulness(keys, data))
                return;
            continue;
        }
        const int raw = data.RawScore[scale];
        if (scale == 10) {
            // A raw score of 0 or less reads 99, and a positive one outside every interval keeps
            // the 99 from tableLookup. Scale 10 gets no floors.
            if (raw <= 0)
                data.Percentile[10] = 99;
            else if (const auto p = intervalLookup(keys.Scale10Cuts, keys.Scale10Percentiles[group], raw))
                data.Percentile[10] = *p;
            continue;
        }
        FloorCounts counts;
        if (scale == 9) {
            // A score outside every interval keeps its tableLookup value: 99 when positive, 0
            // otherwise.
            if (const auto p = intervalLookup(keys.Scale9Cuts, keys.Scale9Percentiles[group], raw))
                data.Percentile[9] = *p;
            counts = scale9FloorCounts(data);
        } else {
            counts = itemFloorCounts(keys, data, scale);
        }
        applyItemFloors(data.Percentile[scale], scale, counts);
        applyCourtFloors(data, scale);
    }
}

int RiskRange(int percentile)
{
    // At the bounds, 39 is range 1, 40 and 69 are range 2, 70 and 89 are range 3, and 90 is range
    // 4.
    if (percentile < 40)
        return 1;
    if (percentile < 70)
        return 2;
    return percentile < 90 ? 3 : 4;
}

} // namespace kvd
