#pragma once

#include <QString>
#include <QStringView>

namespace kvd {

// Reads and writes one INI file the way the Windows profile functions do:
// - lines end at CR LF, LF or a lone CR;
// - section and key names match without regard to case; blanks around names and values do not count;
// - a value wrapped in matching double or single quotes is returned without them;
// - lines starting with ';' are comments; the first matching section, and in it the first matching key, wins;
// - a missing file, section or key gives the default.
// Writing changes only the value on the line of the key (or adds lines; a new section follows the last line
// directly) and keeps everything else byte for byte, line ends included. The file is Windows-1252 text; new
// lines end like the file's first line (CR LF in a new file). A write replaces the whole file at once, so a
// failed write leaves the old file as it was.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }

    // bufferSize > 0 cuts the result to bufferSize - 1 characters, as a fixed reading buffer would.
    QString readString(QStringView section, QStringView key, const QString& defaultValue,
                       int bufferSize = 0) const;
    // The leading number of the value (decimal, or 0x / 0o / 0b prefixed, with an optional sign); an empty or
    // missing value gives the default, text without digits gives 0.
    int readInt(QStringView section, QStringView key, int defaultValue) const;

    // False with lastError() set when the names or the value cannot be stored or the file cannot be
    // read or replaced.
    bool writeString(QStringView section, QStringView key, const QString& value);

    QString lastError() const { return m_lastError; }

private:
    bool fail(const QString& message);

    QString m_path;
    QString m_lastError;
};

} // namespace kvd
