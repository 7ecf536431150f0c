#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvd {

class ClientStore;
struct ReportTexts;
struct ScoringData;

// The scores of every client of a data disk as a CSV file, for statistics kept outside the program. One row
// per client, in record order, after a header row:
// - Record, Name, Inmate Number, Age, Sex, Ethnicity, Education, Marital Status, Date of Birth, Test Date:
//   as the report's header prints them (a deleted name is the scrambled name the record holds);
// - the thirteen court values as the report prints them ("N/A" when not available, "LIFE SENTENCE");
// - for each scale (named as in KVDRPT.TXT) its raw score, percentile and risk range name; a scale with too
//   many omitted answers, which the report leaves unscored, has "N/A" for percentile and range;
// - Validity: "Valid", or "Invalid" when the report gives no scale paragraphs (Truthfulness 95 or more).
// Fields are quoted as RFC 4180 asks (only those holding a comma, a quote or a line break), the text is
// UTF-8 without a byte order mark, and every row, the last one included, ends in CR LF.

QStringList scoreExportHeader(const ReportTexts& texts);
QStringList scoreExportRow(int recordNumber, const ScoringData& data, const ReportTexts& texts);

// How a field that a spreadsheet would take for a formula (one starting with =, +, -, @, a tab or a carriage
// return, as a name or number typed by anyone may, a plain number aside) is written: Guarded puts an
// apostrophe before it, so spreadsheets show it as the text it is; Raw writes it as it is, for other tools.
enum class CsvCells { Guarded, Raw };

// One CSV row with its CR LF.
QByteArray csvRow(const QStringList& fields, CsvCells cells = CsvCells::Guarded);

struct ExportResult
{
    bool ok = false;
    QString message; // on failure: one line naming the file at fault
    int clients = 0; // rows written after the header
};

// Scores every client of the store with the program folder's scoring data and writes the CSV to csvPath.
// The file is made under a new name beside csvPath and renamed over it only when complete, so csvPath holds
// either what it held before or the whole export. A CSV file in the program folder or the data folder (where
// it could replace the client file or the program's own files) is refused.
ExportResult ExportScores(const ClientStore& store, const QString& programFolder, const QString& csvPath,
                          CsvCells cells = CsvCells::Guarded);

} // namespace kvd
