/*
 * Reads UTF-8 text sources into lines or tab-separated tables, and writes Windows-1252 text or
 * library-built files so that a target is replaced only once the new content is complete.
 * readUtf8Lines underlies the readers: readTsv splits its lines into a header and padded rows, and
 * readConvertibleText checks each line through describeUnencodable. Every failure is reported as
 * one sentence in *error, so callers must pass a non-null error pointer. writeBuiltFile has its
 * caller build inside a folder from makeBuildingFolder, renames the result over the target, and
 * then removes that folder whether the build succeeded or not.
 */
#include "cli/ContentFiles.h"

#include "core/GeneratedFile.h"
#include "records/PrintableValue.h"
#include "records/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>

namespace kvdcli {

namespace {

QString fileLabel(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The line (from 1) holding the first byte sequence that is not UTF-8.
int firstBadUtf8Line(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString ignored = decoder.decode(lines.at(i));
        if (decoder.hasError())
            return int(i) + 1;
    }
    return 1;
}

} // namespace

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::optional<QStringList> readUtf8Lines(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1 (%2)").arg(nativePath(path), file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The whole file is decoded in one pass; the slower per-line search only runs once this has
    // failed.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("%1 line %2 is not UTF-8 text")
                     .arg(nativePath(path), QString::number(firstBadUtf8Line(bytes)));
        return std::nullopt;
    }
    // CR LF must become LF before a lone CR does, or every CR LF would turn into two line ends.
    // For example, "a\r\nb\r" becomes "a\nb\n", then "a\nb", which gives ["a", "b"].
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Splitting an empty string would yield one empty line, so an empty file gives an empty list
    // instead.
    if (text.isEmpty())
        return QStringList();
    return text.split(u'\n');
}

QString TsvTable::name() const
{
    return QFileInfo(path).completeBaseName();
}

int TsvTable::column(const QString& name) const
{
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (header.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString TsvTable::where(int row) const
{
    // lineNumbers.value yields 0 for a row out of range rather than failing.
    return QStringLiteral("%1 line %2").arg(fileLabel(path), QString::number(lineNumbers.value(row)));
}

std::optional<TsvTable> readTsv(const QString& path, QString* error)
{
    const std::optional<QStringList> lines = readUtf8Lines(path, error);
    if (!lines)
        return std::nullopt;
    // A blank first line counts as no header, since it would name only empty columns.
    if (lines->isEmpty() || lines->first().trimmed().isEmpty()) {
        *error = QStringLiteral("%1 has no header line").arg(nativePath(path));
        return std::nullopt;
    }
    TsvTable table;
    table.path = path;
    table.header = lines->first().split(u'\t');
    int lastLine = int(lines->size());
    // Trailing blank lines are dropped, but the loop stops at the header. Blank lines in the
    // middle stay, as rows of empty cells.
    while (lastLine > 1 && lines->at(lastLine - 1).isEmpty())
        --lastLine; // blank lines at the end
    for (int i = 1; i < lastLine; ++i) {
        QStringList cells = lines->at(i).split(u'\t');
        if (cells.size() > table.header.size()) {
            *error = QStringLiteral("%1 line %2 has %3 cells, the header names %4 columns")
                         .arg(nativePath(path), QString::number(i + 1), QString::number(cells.size()),
                              QString::number(table.header.size()));
            return std::nullopt;
        }
        // With a three-column header, "a\tb" becomes ["a", "b", ""]; a four-cell row was refused
        // above.
        while (cells.size() < table.header.size())
            cells.append(QString());
        table.rows.append(cells);
        table.lineNumbers.append(i + 1);
    }
    return table;
}

QString describeUnencodable(const QString& text)
{
    QStringList parts;
    const QString characters = kvd::cp1252::unencodableCharacters(text);
    // Working in UCS-4 reports a character outside the BMP once, not as two surrogates. The code
    // is hex, padded to at least four digits: 0x2192 gives "2192", 0x1F600 gives "1F600".
    for (const char32_t codePoint : characters.toUcs4()) {
        parts.append(QStringLiteral("'%1' (U+%2)")
                         .arg(kvd::printableValue(QString::fromUcs4(&codePoint, 1)),
                              QString::number(quint32(codePoint), 16).toUpper().rightJustified(4, u'0')));
    }
    return parts.join(QStringLiteral(", "));
}

bool writeWindowsText(const QString& target, const QStringList& lines, QString* error)
{
    // Every line, the last included, ends in CR LF; an empty list gives an empty file.
    QString text = lines.join(QStringLiteral("\r\n"));
    if (!lines.isEmpty())
        text += QStringLiteral("\r\n");
    bool encoded = true;
    // The encoding is checked before anything touches the disk, so an unencodable text leaves the
    // target unchanged.
    const QByteArray bytes = kvd::cp1252::encode(text, &encoded);
    if (!encoded) {
        *error = QStringLiteral("%1: Windows-1252 cannot hold %2")
                     .arg(nativePath(target), describeUnencodable(text));
        return false;
    }
    QString reason;
    if (!kvd::writeGeneratedFile(target, bytes, &reason)) {
        *error = QStringLiteral("cannot write %1 (%2)").arg(nativePath(target), reason);
        return false;
    }
    return true;
}

bool writeBuiltFile(const QString& target, const std::function<bool(const QString&, QString*)>& build,
                    QString* error)
{
    QString reason;
    const QString folder = kvd::makeBuildingFolder(target, &reason);
    if (folder.isEmpty()) {
        *error = QStringLiteral("cannot write %1 (%2)").arg(nativePath(target), reason);
        return false;
    }
    // The file being built keeps the target's file name inside the private folder, and the rename
    // then moves it over the target.
    const QString building = QDir(folder).filePath(QFileInfo(target).fileName());
    bool ok = build(building, error);
    if (ok &&
        std::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("cannot replace %1 (%2)").arg(nativePath(target), qt_error_string(errno));
        ok = false;
    }
    // This runs on success and failure alike; after a successful rename it only removes the folder
    // and any side files left in it.
    QDir(folder).removeRecursively();
    return ok;
}

std::optional<QStringList> readConvertibleText(const QString& source, QString* error)
{
    const std::optional<QStringList> lines = readUtf8Lines(source, error);
    if (!lines)
        return std::nullopt;
    // Checking line by line lets the message name the first offending line, numbered from 1 after
    // line-end normalisation.
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QString bad = describeUnencodable(lines->at(i));
        if (!bad.isEmpty()) {
            *error = QStringLiteral("%1 line %2: Windows-1252 cannot hold %3")
                         .arg(nativePath(source), QString::number(i + 1), bad);
            return std::nullopt;
        }
    }
    return lines;
}

} // namespace kvdcli
