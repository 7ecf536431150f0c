#pragma once

// Reading the text sources of a deployment (UTF-8, tab-separated tables and plain text) and writing the
// program's own text files (Windows-1252, CR LF). Every function reports a failure as one sentence that names
// the file (and the line, where there is one) and leaves no half-written target behind.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kvdcli {

// The lines of a UTF-8 text file (a leading byte-order mark is dropped; CR LF, CR and LF all end a line; a
// final line end does not add an empty line).
std::optional<QStringList> readUtf8Lines(const QString& path, QString* error);

// A tab-separated table: the first line names the columns, every further line is one row. A row with fewer
// cells than columns is filled up with empty cells; one with more is refused.
struct TsvTable
{
    QString path;
    QStringList header;
    QList<QStringList> rows;
    QList<int> lineNumbers; // the file line of each row, for messages

    QString name() const;                  // the file's base name, e.g. "English" for English.tsv
    int column(const QString& name) const; // case-insensitive; -1 when missing
    QString where(int row) const;          // "English.tsv line 12"
};
std::optional<TsvTable> readTsv(const QString& path, QString* error);

// The lines of a UTF-8 source that is to become a Windows-1252 file: a character that Windows-1252 cannot
// hold is refused with its line number and code.
std::optional<QStringList> readConvertibleText(const QString& source, QString* error);

// Writes lines in Windows-1252 with CR LF line ends in one step: an earlier file is replaced only when the
// whole new one has been written. A link under the target's name is replaced by the file, not written
// through.
bool writeWindowsText(const QString& target, const QStringList& lines, QString* error);

// Has build make a file under the path it is given, in a new folder of its own beside target (so that a
// database library can add its side files there), and then renames the file to target, replacing whatever
// had that name (a link is replaced, not written through). On failure target is left as it was; build sets
// *error to its own message.
bool writeBuiltFile(const QString& target,
                    const std::function<bool(const QString& building, QString* error)>& build,
                    QString* error);

// "'→' (U+2192)" for each character of text that Windows-1252 cannot hold, comma-separated; empty when all
// fit.
QString describeUnencodable(const QString& text);

QString nativePath(const QString& path);

} // namespace kvdcli
