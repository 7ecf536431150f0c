/*
 * Loads the texts a report quotes from the program folder. KVDRPT.TXT is parsed by a
 * DataFileReader into names and item texts, KVDTRU.TXT is decoded up to its END line, and each
 * scale's paragraph file is kept as raw bytes. forEachLine splits bytes at CR LF, CR or LF, and
 * the paragraph lookup, textLines and the truthfulness file all use it. A file is looked for under
 * its exact name first, then under a name that differs only in letter case. paragraph() encodes
 * its marker to Windows-1252 so it can compare raw lines and decode only the chosen section.
 */
#include "ReportTexts.h"

#include "ReportWriter.h"

#include "records/Windows1252.h"
#include "scoring/DataFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// KVDRPT.TXT holds this many lines between the range names and the significant-item texts; they
// are read and discarded.
constexpr int UnusedLineCount = 4;

// Calls visit(line) for each line of bytes until it returns false. Lines end at CR LF, CR or LF.
template <typename Visit> void forEachLine(QByteArrayView bytes, Visit visit)
{
    // Finds the next LF, then any CR before it: a CR ends the line early, and CR directly followed
    // by LF is skipped as one end. For "a\rb\n" the lines are "a" and "b". A final line end leaves
    // pos at end, so no empty last line is visited.
    const char* pos = bytes.data();
    const char* const end = pos + bytes.size();
    while (pos < end) {
        auto lineEnd = static_cast<const char*>(std::memchr(pos, '\n', end - pos));
        if (!lineEnd)
            lineEnd = end;
        const char* next = lineEnd + 1;
        if (auto cr = static_cast<const char*>(std::memchr(pos, '\r', lineEnd - pos))) {
            next = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
            lineEnd = cr;
        }
        if (!visit(QByteArrayView(pos, lineEnd - pos)))
            return;
        pos = next;
    }
}

QString folderFile(const QString& folder, const QString& name)
{
    // An empty folder leaves the bare name, which resolves against the current directory.
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// The whole file; on failure *error names it.
std::optional<QByteArray> readFile(const QString& programFolder, const QString& name, QString* error)
{
    QString path = folderFile(programFolder, name);
    QFile file(path);
    // The case-insensitive lookup is tried only when the exact file does not exist; a file that
    // exists but cannot be opened keeps its own error.
    if (!file.open(QIODevice::ReadOnly) && !file.exists()) {
        path = programFolderFile(programFolder, name); // the name in another letter case
        file.setFileName(path);
        file.open(QIODevice::ReadOnly);
    }
    if (file.isOpen()) {
        QByteArray bytes = file.readAll();
        // On a read error the partial bytes are dropped and the file counts as failed.
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    // The message tells a missing file from an unreadable one and names the last path tried.
    if (error) {
        *error = file.exists() ? u"The file %1 cannot be read: %2"_s.arg(QDir::toNativeSeparators(path),
                                                                         file.errorString())
                               : u"The file %1 was not found."_s.arg(QDir::toNativeSeparators(path));
    }
    return std::nullopt;
}

} // namespace

QStringList ReportTexts::paragraph(int scale, const QString& marker) const
{
    // Lines are compared as bytes, so the marker must equal a whole line exactly, trailing blanks
    // included; the marker line itself is not returned.
    const QByteArray markerBytes = cp1252::encode(marker);
    bool inSection = false;
    QStringList lines;
    forEachLine(ParagraphBytes.at(scale), [&](QByteArrayView line) {
        if (!inSection) {
            inSection = line == markerBytes;
            return true;
        }
        if (line == "END")
            return false;
        lines.append(cp1252::decode(line));
        return true;
    });
    return lines;
}

bool readReportTextFile(DataFileReader& reader, ReportTexts& texts)
{
    // The sections are read in the file's fixed order. The result is decided only by expectEnd.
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
    return reader.expectEnd();
}

QStringList textLines(QByteArrayView bytes)
{
    QStringList lines;
    forEachLine(bytes, [&](QByteArrayView line) {
        lines.append(cp1252::decode(line));
        return true;
    });
    return lines;
}

QStringList linesBeforeEnd(const QStringList& lines, qsizetype from)
{
    // For ["a", "END", "b"], from 0 gives ["a"] and from 2 gives ["b"].
    qsizetype end = lines.indexOf(u"END"_s, from);
    if (end < 0)
        end = lines.size();
    return lines.mid(from, end - from);
}

std::optional<ReportTexts> loadReportTexts(const QString& programFolder, QString* error, ParagraphLines lines)
{
    ReportTexts texts;
    // Files are read one at a time; the first failure returns at once, with *error already set by
    // readFile or taken from the reader.
    std::optional<QByteArray> bytes = readFile(programFolder, ReportTextFileName, error);
    if (!bytes)
        return std::nullopt;
    DataFileReader reader(std::move(*bytes), ReportTextFileName);
    if (!readReportTextFile(reader, texts)) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }

    bytes = readFile(programFolder, TruthParagraphFileName, error);
    if (!bytes)
        return std::nullopt;
    // The truthfulness text stops at its first END line, or runs to the end of the file when there
    // is none.
    forEachLine(*bytes, [&](QByteArrayView line) {
        if (line == "END")
            return false;
        texts.TruthParagraph.append(cp1252::decode(line));
        return true;
    });

    for (int s = 1; s <= ScaleCount; ++s) {
        bytes = readFile(programFolder, paragraphFileName(s), error);
        if (!bytes)
            return std::nullopt;
        texts.ParagraphBytes[s] = std::move(*bytes);
        if (lines == ParagraphLines::Split)
            texts.ParagraphFile[s] = textLines(texts.ParagraphBytes[s]);
    }
    return texts;
}

QString programFolderFile(const QString& programFolder, const QString& name)
{
    const QString path = folderFile(programFolder, name);
    if (QFileInfo::exists(path))
        return path;
    // With no exact match the name is used as an entryList filter, which ignores letter case
    // unless QDir::CaseSensitive is given. The first match wins; with no match the plain path is
    // returned.
    const QStringList matches = QDir(programFolder).entryList({name}, QDir::Files);
    return matches.isEmpty() ? path : QDir(programFolder).filePath(matches.first());
}

} // namespace kvd
