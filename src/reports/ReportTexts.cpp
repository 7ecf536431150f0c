#include "ReportTexts.h"

#include "scoring/DataFileReader.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

constexpr int UnusedLineCount = 4;

std::optional<QStringList> readTextFile(const QString& programFolder, const QString& name, QString* error)
{
    std::optional<DataFileReader> reader =
        DataFileReader::open(programFolderFile(programFolder, name), error);
    if (!reader)
        return std::nullopt;
    return readAllLines(*reader);
}

} // namespace

QStringList ReportTexts::paragraph(int scale, const QString& marker) const
{
    const QStringList& lines = ParagraphFile.at(scale);
    const qsizetype markerLine = lines.indexOf(marker);
    if (markerLine < 0)
        return {};
    return linesBeforeEnd(lines, markerLine + 1);
}

bool readReportTextFile(DataFileReader& reader, ReportTexts& texts)
{
    for (int s = 1; s <= ScaleCount; ++s)
        reader.readString(texts.ScaleName[s]);
    for (int r = 1; r <= 4; ++r)
        reader.readString(texts.RangeName[r]);
    QString unused;
    for (int i = 0; i < UnusedLineCount; ++i)
        reader.readLine(unused);
    for (int i = 1; i <= ScoringKeys::SignificantItemCount; ++i)
        reader.readLine(texts.SignificantItemText[i]);
    for (int i = 1; i <= OpinionItemCount * 4; ++i)
        reader.readLine(texts.OpinionText[i]);
    return !reader.failed();
}

QStringList readAllLines(DataFileReader& reader)
{
    QStringList lines;
    QString line;
    while (!reader.atEndOfFile() && reader.readLine(line))
        lines.append(line);
    return lines;
}

QStringList linesBeforeEnd(const QStringList& lines, qsizetype from)
{
    qsizetype end = lines.indexOf(u"END"_s, from);
    if (end < 0)
        end = lines.size();
    return lines.mid(from, end - from);
}

std::optional<ReportTexts> loadReportTexts(const QString& programFolder, QString* error)
{
    ReportTexts texts;
    std::optional<DataFileReader> reader =
        DataFileReader::open(programFolderFile(programFolder, ReportTextFileName), error);
    if (!reader)
        return std::nullopt;
    if (!readReportTextFile(*reader, texts)) {
        if (error)
            *error = reader->error();
        return std::nullopt;
    }

    std::optional<QStringList> lines = readTextFile(programFolder, TruthParagraphFileName, error);
    if (!lines)
        return std::nullopt;
    texts.TruthParagraph = linesBeforeEnd(*lines);

    for (int s = 1; s <= ScaleCount; ++s) {
        lines = readTextFile(programFolder, paragraphFileName(s), error);
        if (!lines)
            return std::nullopt;
        texts.ParagraphFile[s] = std::move(*lines);
    }
    return texts;
}

QString programFolderFile(const QString& programFolder, const QString& name)
{
    const QString path = QDir(programFolder).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    const QStringList matches = QDir(programFolder).entryList({name}, QDir::Files);
    return matches.isEmpty() ? path : QDir(programFolder).filePath(matches.first());
}

} // namespace kvd
