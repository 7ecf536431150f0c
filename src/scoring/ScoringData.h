#pragma once

#include <QString>

#include <array>

namespace kvd {

class ClientRecord;
struct ScoringKeys;

// Positions of the court-history texts in ScoringData::Court, in record order.
namespace court {
enum : int {
    AgeAtFirstArrest,
    FelonyArrests,
    TimeonProbation,
    ProbationRevocations,
    TimesonParole,
    ParoleRevocations,
    TimesArrested,
    YearsinJailorPrison,
    AlcoholArrests,
    DrugArrests,
    DuiOrDwiArrests,
    EscapeAttempts,
    MonthsLeftToServe,
    Count
};
} // namespace court

// The working fields of one scoring run: the client as copied from the record, the raw scores, counts and
// percentiles. Arrays are indexed from 1 (scale 1..10, item 1..161); index 0 is unused.
struct ScoringData
{
    std::array<qint16, 11> RawScore{};
    std::array<qint16, 11> Percentile{};
    std::array<qint16, 11> OmittedCount{};
    std::array<qint16, 11> KeyedCount{};
    std::array<qint16, 11> CourtFloorFlag{};

    std::array<qint16, 162> ItemPoints{};
    std::array<qint16, 162> Response{}; // 0 (no answer) .. 4; any other character of the record gives 0

    // Client texts, without leading and trailing blanks. Age, Education and DateOfBirth "N" read "N/A".
    QString Name;
    QString IDNumber;
    QString Age;
    QString Sex;  // GENDER code as text, "0".."2"
    QString Race; // code as text, "0".."6"
    QString Education;
    QString MaritalStatus; // code as text, "0".."5"
    QString DateOfBirth;
    QString TodayDate;
    // Court history in record order (see court::), "-1" replaced by "N/A"; MonthsLeftToServe may be "LS".
    std::array<QString, court::Count> Court;

    // Set by ScoreScales: 84 or more True answers in section 1. RawScore[1] then holds 99, which the report
    // reads as the marker.
    bool ExcessiveTrue = false;
    // Set by ComputePercentiles: the Truthfulness band 1..9 applied to scales 2..10, 0 when none.
    qint16 TruthBand = 0;
};

// Copies the client into the working fields (texts and response codes); the scores are left alone.
void LoadClientForScoring(const ClientRecord& client, ScoringData& data);

// The integer value of a court-history text: its leading signed integer, 0 for "N/A" or any other text.
// Only for MonthsLeftToServe, exactly "LS" (a life sentence) gives 99.
qint16 CourtValue(const ScoringData& data, int courtIndex);

// Norm group 0..5 of the client (see normGroupIndex): sex group 2 for code "2", else 1; ethnic group 2 or 3
// for race codes "2" and "3", else 1.
int NormGroupOf(const ScoringData& data);

// Raw scores, omitted and keyed counts and item points from the responses and the court history.
void ScoreScales(const ScoringKeys& keys, ScoringData& data);

// Percentiles with the Truthfulness correction, caps, item floors and court-history floors.
void ComputePercentiles(const ScoringKeys& keys, ScoringData& data);

// 1 (0-39, low), 2 (40-69, medium), 3 (70-89, problem), 4 (90 and above, maximum).
int RiskRange(int percentile);

} // namespace kvd
