#pragma once

#include <QString>

namespace kvd {

class ClientRecord;
struct ReportTexts;
struct ScoringData;
struct ScoringKeys;

inline constexpr QLatin1StringView ReportFileName{"REPORT.PRN"};
inline constexpr QLatin1StringView ScoringKeysFileName{"KVDB.TXT"};

struct ReportOptions
{
    bool summary = false; // add the one-page summary after a valid test
    int recordNumber = 0; // the client's record number, printed as the test number
};

struct ReportResult
{
    bool ok = false;
    QString message;    // on failure: what went wrong, naming the file at fault
    QString reportPath; // programFolder/REPORT.PRN
};

// Reads KVDB.TXT and the report texts from the program folder. On failure sets *error to a message naming
// the file and returns false.
bool LoadScoringData(const QString& programFolder, ScoringKeys& keys, ReportTexts& texts, QString* error);

// Copies the client into data and scores it: raw scores, then percentiles, as every report does.
void ScoreClient(const ClientRecord& client, const ScoringKeys& keys, ScoringData& data);

// Scores the client and writes the report to programFolder/REPORT.PRN: the data files are read, the client
// copied and scored, the percentiles computed and the report (with the summary when asked for) written.
// The file is replaced only by a complete report; when no report can be written, an earlier REPORT.PRN is
// removed so that it cannot be taken for this client's.
ReportResult ScoreAndPrint(const ClientRecord& client, const QString& programFolder,
                           const ReportOptions& options = {});

} // namespace kvd
