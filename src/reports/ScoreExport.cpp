/*
 * Builds a CSV of every client's scores. ExportScores first refuses a target inside the program or
 * data folders, then loads the scoring keys and report texts once. For each record it scores the
 * client with ScoreClient, turns the ScoringData into fields with scoreExportRow and escapes them
 * with csvRow. The whole file is built in memory and passed to writeGeneratedFile in a single
 * call, after the last row is built. scoreExportHeader and scoreExportRow must list their columns
 * in the same order: ten client fields, court::Count court values, three columns per scale, then
 * Validity.
 */
#include "ScoreExport.h"

#include "ReportTexts.h"
#include "ScoreAndPrint.h"
#include "WriteReport.h"

#include "core/GeneratedFile.h"
#include "core/ProgramFolder.h"
#include "records/ClientStore.h"
#include "scoring/Labels.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// The court values in the order of court::, under the labels the report gives them.
constexpr std::array<QLatin1StringView, court::Count> CourtColumns{
    "Age at first arrest"_L1,     "Felony arrests"_L1,
    "Times on probation"_L1,      "Probation revocations"_L1,
    "Times on parole"_L1,         "Parole revocations"_L1,
    "Total number of arrests"_L1, "Years in jail and prison"_L1,
    "Alcohol arrests"_L1,         "Drug arrests"_L1,
    "DUI/DWI arrests"_L1,         "Jail/Prison escape attempts"_L1,
    "Months left to serve"_L1};

// Only the months-left column turns "LS" into "LIFE SENTENCE"; "LS" in any other court column is
// written as it stands. The value is trimmed before the comparison, so " LS " also matches.
QString courtText(const ScoringData& data, int index)
{
    const QString text = data.Court[index].trimmed();
    return index == court::MonthsLeftToServe && text == u"LS"_s ? u"LIFE SENTENCE"_s : text;
}

// A scale with more than four omitted answers is unscored: four omissions still score, five do
// not. This is the same limit scaleSection uses, so the CSV's "N/A" matches the report's "not
// scorable" text.
bool scaleScored(const ScoringData& data, int scale)
{
    return data.OmittedCount[scale] <= 4;
}

QString csvField(const QString& cell, CsvCells cells)
{
    // A plain number (a negative raw score) is no formula.
    static const QString formulaStarts = u"=+-@\t\r"_s;
    bool number = false;
    cell.toDouble(&number);
    const bool guard =
        cells == CsvCells::Guarded && !number && !cell.isEmpty() && formulaStarts.contains(cell.front());
    const QString text = guard ? u'\'' + cell : cell;
    static const QString quoted = u",\"\r\n"_s;
    // Without a comma, quote, CR or LF the field is written bare. Otherwise each quote is doubled
    // and the whole field is quoted: 5" wide becomes "5"" wide".
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return quoted.contains(c); }))
        return text;
    QString field = text;
    field.replace(u'"', u"\"\""_s);
    return u'"' + field + u'"';
}

// The program folder and the data disk, and every folder below them.
bool inOwnFolders(const QString& csvPath, const ClientStore& store, const QString& programFolder)
{
    // The folder holding the CSV file is checked, not the file path, so a file anywhere below
    // either folder is refused.
    const QString chosen = QFileInfo(csvPath).absolutePath();
    return isWithinFolder(chosen, programFolder) || isWithinFolder(chosen, store.dataFolder());
}

} // namespace

QStringList scoreExportHeader(const ReportTexts& texts)
{
    QStringList header{u"Record"_s,        u"Name"_s,      u"Inmate Number"_s, u"Age"_s,
                       u"Sex"_s,           u"Ethnicity"_s, u"Education"_s,     u"Marital Status"_s,
                       u"Date of Birth"_s, u"Test Date"_s};
    // These follow the court:: order, the same order scoreExportRow walks with its index loop.
    for (const QLatin1StringView column : CourtColumns)
        header.append(column);
    // Scales are numbered from 1 to ScaleCount. This matches the loop in scoreExportRow, which
    // emits three fields per scale in the same order.
    for (int s = 1; s <= ScaleCount; ++s) {
        const QString name = texts.ScaleName[s];
        header << name + u" Raw Score"_s << name + u" Percentile"_s << name + u" Risk Range"_s;
    }
    header.append(u"Validity"_s);
    return header;
}

QStringList scoreExportRow(int recordNumber, const ScoringData& data, const ReportTexts& texts)
{
    QStringList row{QString::number(recordNumber),
                    data.Name,
                    data.IDNumber,
                    data.Age,
                    SexLabel(data.Sex),
                    EthnicityLabel(data.Race),
                    data.Education,
                    MaritalStatusLabel(data.MaritalStatus),
                    data.DateOfBirth,
                    data.TodayDate};
    for (int c = 0; c < court::Count; ++c)
        row.append(courtText(data, c));
    for (int s = 1; s <= ScaleCount; ++s) {
        // The raw score is written even for an unscored scale; only the percentile and range
        // become "N/A".
        row.append(QString::number(data.RawScore[s]));
        if (scaleScored(data, s)) {
            const int percentile = data.Percentile[s];
            // The range name is looked up from the percentile through RiskRange and indexes the
            // RangeName texts.
            row << QString::number(percentile) << texts.RangeName[RiskRange(percentile)];
        } else {
            row << u"N/A"_s << u"N/A"_s;
        }
    }
    row.append(IsValidTest(data) ? u"Valid"_s : u"Invalid"_s);
    return row;
}

// Every row, including the last one, gets CR LF. The joined text is encoded as UTF-8 with no byte
// order mark.
QByteArray csvRow(const QStringList& fields, CsvCells cells)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted.append(csvField(field, cells));
    return quoted.join(u',').toUtf8() + "\r\n";
}

ExportResult ExportScores(const ClientStore& store, const QString& programFolder, const QString& csvPath,
                          CsvCells cells)
{
    ExportResult result;
    const QString shownPath = QDir::toNativeSeparators(csvPath);
    // This check runs before any data file is read, so a refused path costs no scoring.
    if (inOwnFolders(csvPath, store, programFolder)) {
        result.message =
            u"%1 is in the program's own folder or on the data disk: choose another folder for the CSV file."_s
                .arg(shownPath);
        return result;
    }
    ScoringKeys keys;
    ReportTexts texts;
    QString error;
    if (!LoadScoringData(programFolder, keys, texts, &error)) {
        result.message = error;
        return result;
    }
    // The header always uses the default Guarded mode, whatever cells is; only the client rows
    // follow cells.
    QByteArray csv = csvRow(scoreExportHeader(texts));
    // Records are numbered from 1 to count(). The same number goes into the Record column.
    for (int record = 1; record <= store.count(); ++record) {
        ScoringData data;
        ScoreClient(store.client(record), keys, data);
        csv += csvRow(scoreExportRow(record, data, texts), cells);
    }
    // Scoring cannot fail partway through. Only this single write can fail, and then no count is
    // reported.
    if (!writeGeneratedFile(csvPath, csv, &error)) {
        result.message = u"The CSV file %1 cannot be written: %2"_s.arg(shownPath, error);
        return result;
    }
    result.ok = true;
    // clients counts the data rows only, not the header.
    result.clients = store.count();
    return result;
}

} // namespace kvd
