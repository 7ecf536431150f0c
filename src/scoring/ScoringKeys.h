#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kvd {

class DataFileReader;

// Norm group 0..5 of a sex group 1..2 and an ethnic group 1..3, in the order the tables are stored.
constexpr int normGroupIndex(int sexGroup, int ethnicGroup)
{
    return (sexGroup - 1) * 3 + (ethnicGroup - 1);
}
constexpr int NormGroupCount = 6;

// One norm table of scales 1..8 for one norm group.
struct NormTable
{
    qint16 Highest = 0;                   // highest tabulated raw score, 0..113
    std::array<qint16, 114> Percentile{}; // by raw score 0..Highest; the entry for 0 stays 0

    bool operator==(const NormTable&) const = default;
};

// Everything in the scoring data file KVDB.TXT, in the order the file holds it. Arrays are indexed from 1
// where the file numbers its entries from 1; index 0 is unused.
struct ScoringKeys
{
    static constexpr int SignificantItemCount = 37;
    static constexpr int Scale9CutCount = 37;
    static constexpr int Scale10CutCount = 47;
    static constexpr int FloorItemCount = 127;
    static constexpr int MaxScaleItems = 40;
    static constexpr int MaxNormScore = 113;

    std::array<qint16, SignificantItemCount + 1> SignificantItemList{}; // groups of 8, 8, 8 and 13

    // KeyString[section][code] for sections 1..3 and codes 0..4; section 1 has codes 0..2 only (3 and 4 stay
    // empty). Digit p is the points of the section's p-th item answered with that code.
    std::array<std::array<QString, 5>, 4> KeyString;

    std::array<std::array<NormTable, 9>, NormGroupCount> Norms; // [norm group][scale 1..8]

    std::array<qint16, Scale9CutCount + 1> Scale9Cuts{};                                  // [1..37]
    std::array<std::array<qint16, Scale9CutCount>, NormGroupCount> Scale9Percentiles{};   // [group][1..36]
    std::array<qint16, Scale10CutCount + 1> Scale10Cuts{};                                // [1..47]
    std::array<std::array<qint16, Scale10CutCount>, NormGroupCount> Scale10Percentiles{}; // [group][1..46]

    std::array<QList<qint16>, 9> ScaleItemList; // scales 1..8, at most 40 items each

    // Positions 1-12 scale 3, 13-24 scale 4, 25-34 scale 5, 35-51 scale 6, 52-72 scale 7, 73-105 scale 2,
    // 106-127 scale 8.
    std::array<qint16, FloorItemCount + 1> FloorItemList{};

    std::array<std::array<qint16, 10>, 11> TruthCorrection{}; // [scale 2..10][band 1..9]

    bool operator==(const ScoringKeys&) const = default;
};

// Reads KVDB.TXT completely. On failure (missing file, early end, a field that is not a whole number, an
// item number outside 1..161, a count or percentile out of range, fields left after the last value) returns
// nothing and sets *error to a message naming the file.
std::optional<ScoringKeys> loadScoringKeys(const QString& path, QString* error);

// The same from an open reader (for data held in memory).
std::optional<ScoringKeys> readScoringKeys(DataFileReader& reader, QString* error);

} // namespace kvd
