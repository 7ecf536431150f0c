#pragma once

#include "scoring/ScoringKeys.h"
#include "scoring/ScoringTables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kvd {

class DataFileReader;

inline constexpr int OpinionItemCount = 14;
// Section 3 items whose answers the report quotes, in the order of their texts in KVDRPT.TXT.
inline constexpr std::array<int, OpinionItemCount> OpinionItems{127, 128, 129, 131, 133, 135, 137,
                                                                139, 140, 141, 142, 143, 144, 145};

inline constexpr QLatin1StringView ReportTextFileName{"KVDRPT.TXT"};
inline constexpr QLatin1StringView TruthParagraphFileName{"KVDTRU.TXT"};

// The texts a report quotes: KVDRPT.TXT, KVDTRU.TXT and the ten scale paragraph files, read afresh for
// every report. Arrays are indexed from 1 (index 0 is unused).
struct ReportTexts
{
    std::array<QString, ScaleCount + 1> ScaleName;
    std::array<QString, 5> RangeName; // risk ranges 1..4
    std::array<QString, ScoringKeys::SignificantItemCount + 1> SignificantItemText;
    // Answer r (1..4) to the j-th opinion item (1..14) is entry (j - 1) * 4 + r.
    std::array<QString, OpinionItemCount * 4 + 1> OpinionText;
    QStringList TruthParagraph; // the lines of KVDTRU.TXT before its END line
    // Each scale's paragraph file as read (Windows-1252). A report takes one section of each, so the files
    // are kept whole and only that section is decoded.
    std::array<QByteArray, ScaleCount + 1> ParagraphBytes;
    // Every line of each paragraph file, for tools that check the files; reports do not use it, and
    // loadReportTexts fills it only when asked to.
    std::array<QStringList, ScaleCount + 1> ParagraphFile;

    // The lines of the scale's paragraph that follow the first line equal to marker, up to the END line.
    // Without the marker the paragraph is empty; without the END line it runs to the end of the file.
    QStringList paragraph(int scale, const QString& marker) const;
    const QString& opinionText(int j, int response) const { return OpinionText[(j - 1) * 4 + response]; }
};

// Reads the contents of KVDRPT.TXT (scale names, range names, four unused lines, significant-item texts,
// opinion answer texts) from reader. False with reader.error() set when the file ends early or holds more
// than that (anything but blank lines and an end-of-file mark after the last opinion text).
bool readReportTextFile(DataFileReader& reader, ReportTexts& texts);

// Every line of a Windows-1252 text file. Lines end at CR LF, CR or LF; a final line end adds no empty line.
QStringList textLines(QByteArrayView bytes);
// The lines before the first line that is exactly "END" (all lines when there is none).
QStringList linesBeforeEnd(const QStringList& lines, qsizetype from = 0);

enum class ParagraphLines { Split, Skip };

// Reads all report texts from the program folder; with ParagraphLines::Split also fills ParagraphFile. On
// failure returns nothing and sets *error to a message that names the file at fault.
std::optional<ReportTexts> loadReportTexts(const QString& programFolder, QString* error,
                                           ParagraphLines lines = ParagraphLines::Split);

// Path of a program-folder file; when no file has exactly that name but one differs only in letter case,
// that one's path.
QString programFolderFile(const QString& programFolder, const QString& name);

} // namespace kvd
