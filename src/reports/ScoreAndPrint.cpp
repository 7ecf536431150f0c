#include "ScoreAndPrint.h"

#include "ReportTexts.h"
#include "WriteReport.h"

#include "core/GeneratedFile.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// Writes bytes to path through a new temporary file beside it, so that path only ever holds a whole report
// and nothing found under either name (a planted link) is written through.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    GeneratedFile file(path);
    if (!file.open()) {
        *error = u"The report file %1 cannot be written: %2 (no new file can be made in %3)"_s.arg(
            QDir::toNativeSeparators(path), file.errorString(),
            QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return false;
    }
    bool written = file.write(bytes);
    // The earlier report goes first: replacing a file by renaming makes some file systems write the new one
    // to disk at once, which costs more than the whole report.
    std::error_code code;
    if (written)
        std::filesystem::remove(std::filesystem::path(path.toStdU16String()), code);
    if (written && !code)
        written = file.commit();
    if (!written || code) {
        *error = u"The report file %1 cannot be written: %2"_s.arg(
            QDir::toNativeSeparators(path),
            code ? QString::fromStdString(code.message()) : file.errorString());
        return false;
    }
    return true;
}

ReportResult failed(const QString& reportPath, const QString& message)
{
    ReportResult result;
    result.reportPath = reportPath;
    result.message = message;
    if (QFile::exists(reportPath) && !QFile::remove(reportPath))
        result.message +=
            u"\nThe earlier report file %1 could not be removed."_s.arg(QDir::toNativeSeparators(reportPath));
    return result;
}

} // namespace

bool LoadScoringData(const QString& programFolder, ScoringKeys& keys, ReportTexts& texts, QString* error)
{
    std::optional<ScoringKeys> loadedKeys =
        loadScoringKeys(programFolderFile(programFolder, ScoringKeysFileName), error);
    if (!loadedKeys)
        return false;
    std::optional<ReportTexts> loadedTexts = loadReportTexts(programFolder, error, ParagraphLines::Skip);
    if (!loadedTexts)
        return false;
    keys = std::move(*loadedKeys);
    texts = std::move(*loadedTexts);
    return true;
}

void ScoreClient(const ClientRecord& client, const ScoringKeys& keys, ScoringData& data)
{
    LoadClientForScoring(client, data);
    ScoreScales(keys, data);
    ComputePercentiles(keys, data);
}

ReportResult ScoreAndPrint(const ClientRecord& client, const QString& programFolder,
                           const ReportOptions& options)
{
    const QString reportPath = QDir(programFolder).filePath(ReportFileName);
    ScoringKeys keys;
    ReportTexts texts;
    QString error;
    if (!LoadScoringData(programFolder, keys, texts, &error))
        return failed(reportPath, error);

    ScoringData data;
    ScoreClient(client, keys, data);

    const QByteArray report = WriteReport(data, keys, texts, options.recordNumber, options.summary);
    if (!replaceFile(reportPath, report, &error))
        return failed(reportPath, error);

    ReportResult result;
    result.ok = true;
    result.reportPath = reportPath;
    return result;
}

} // namespace kvd
