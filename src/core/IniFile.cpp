#include "IniFile.h"

#include "records/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <cstdint>
#include <optional>
#include <utility>

namespace kvd {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file: [begin, end) is its text without the line break, next is where the next line starts.
struct Line
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// Lines end at CR LF, LF or a lone CR, as the profile functions read them.
QList<Line> splitLines(const QString& text)
{
    QList<Line> lines;
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = begin;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        qsizetype next = end;
        if (next < text.size() && text[next] == u'\r')
            ++next;
        if (next < text.size() && text[next] == u'\n')
            ++next;
        lines.append({begin, end, next});
        begin = next;
    }
    return lines;
}

// The name of a section header line such as "[ Path ]", or nothing for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView text = trimBlanks(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(text.sliced(1, close - 1));
}

struct KeyLine
{
    QStringView name;
    QStringView value;
    qsizetype valueOffset = 0; // where the value starts in the line (after '=' and the blanks after it)
};

std::optional<KeyLine> keyLine(QStringView line)
{
    const QStringView text = trimBlanks(line);
    if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'['))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    qsizetype valueOffset = equals + 1;
    while (valueOffset < line.size() && isBlank(line[valueOffset]))
        ++valueOffset;
    return KeyLine{trimBlanks(line.first(equals)), trimBlanks(line.sliced(equals + 1)), valueOffset};
}

// Where a key stands in the file; -1 for what is not there.
struct Position
{
    qsizetype header = -1;     // line of the first matching section header
    qsizetype lastFilled = -1; // last non-blank line of that section
    qsizetype key = -1;        // line of the first matching key in that section
};

Position locate(const QString& text, const QList<Line>& lines, QStringView section, QStringView key)
{
    Position found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = QStringView(text).sliced(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = sectionName(line)) {
            if (found.header >= 0)
                break;
            if (sameName(*name, section))
                found.header = found.lastFilled = i;
            continue;
        }
        if (found.header < 0)
            continue;
        if (!trimBlanks(line).isEmpty())
            found.lastFilled = i;
        const auto entry = keyLine(line);
        if (found.key < 0 && entry && sameName(entry->name, key))
            found.key = i;
    }
    return found;
}

QStringView unquoted(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString cutToBuffer(QString text, int bufferSize)
{
    if (bufferSize > 0 && text.size() > bufferSize - 1)
        text.truncate(bufferSize - 1);
    return text;
}

// Reads the file as text; a missing file is empty. Returns nothing when the file exists but cannot be read.
std::optional<QString> loadText(const QString& path, QString* error)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return QString();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return cp1252::decode(file.readAll());
}

// The line end of the file's first line, which new lines get too; CR LF for a file of one line or none.
QString lineBreakOf(const QString& text, const QList<Line>& lines)
{
    if (lines.isEmpty() || lines.front().next == lines.front().end)
        return QStringLiteral("\r\n");
    return text.sliced(lines.front().end, lines.front().next - lines.front().end);
}

// The file text with the key set to value.
QString withValue(const QString& text, QStringView section, QStringView key, const QString& value)
{
    const QList<Line> lines = splitLines(text);
    const QString lineBreak = lineBreakOf(text, lines);
    const Position at = locate(text, lines, section, key);
    const QString keyText = key.toString() + u'=' + value;
    QString result = text;

    if (at.key >= 0) {
        const Line& line = lines[at.key];
        const QStringView lineText = QStringView(text).sliced(line.begin, line.end - line.begin);
        const qsizetype valueBegin = line.begin + keyLine(lineText)->valueOffset;
        return result.replace(valueBegin, line.end - valueBegin, value);
    }
    if (at.header >= 0) {
        const Line& last = lines[at.lastFilled];
        const bool hasBreak = last.next > last.end;
        return result.insert(last.next, (hasBreak ? QString() : lineBreak) + keyText + lineBreak);
    }
    if (!lines.isEmpty() && lines.back().next == lines.back().end)
        result += lineBreak;
    return result + u'[' + section.toString() + u']' + lineBreak + keyText + lineBreak;
}

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Why section, key or value cannot be written, or an empty text when they can.
QString refusal(QStringView section, QStringView key, const QString& value)
{
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return QStringLiteral("The section name \"%1\" cannot be stored in a settings file.").arg(section);
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.startsWith(u';') ||
        key.startsWith(u'['))
        return QStringLiteral("The key name \"%1\" cannot be stored in a settings file.").arg(key);
    if (hasLineBreak(value))
        return QStringLiteral("The value of %1 cannot be stored: it contains a line break.").arg(key);
    const QString bad = cp1252::unencodableCharacters(section.toString() + key.toString() + value);
    if (!bad.isEmpty())
        return QStringLiteral("The value of %1 cannot be stored: the characters \"%2\" are not available in "
                              "the Windows-1252 character set.")
            .arg(key, bad);
    return {};
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return 36;
}

// The leading number of text: blanks, an optional sign, an optional 0x / 0o / 0b prefix, then digits up to
// the first character that is not one. Arithmetic wraps around at 32 bits as in the original function.
int profileNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == u'0') {
        const char16_t prefix = text[i + 1].toLower().unicode();
        base = prefix == u'x' ? 16 : prefix == u'o' ? 8 : prefix == u'b' ? 2 : 10;
        if (base != 10)
            i += 2;
    }
    std::uint32_t total = 0;
    for (; i < text.size() && digitValue(text[i]) < base; ++i)
        total = total * std::uint32_t(base) + std::uint32_t(digitValue(text[i]));
    return static_cast<int>(negative ? 0u - total : total);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue,
                            int bufferSize) const
{
    QString fallback = defaultValue;
    while (fallback.endsWith(u' '))
        fallback.chop(1);

    const std::optional<QString> text = loadText(m_path, nullptr);
    if (!text)
        return cutToBuffer(fallback, bufferSize);
    const QList<Line> lines = splitLines(*text);
    const Position at = locate(*text, lines, trimBlanks(section), trimBlanks(key));
    if (at.key < 0)
        return cutToBuffer(fallback, bufferSize);
    const Line& line = lines[at.key];
    const auto entry = keyLine(QStringView(*text).sliced(line.begin, line.end - line.begin));
    return cutToBuffer(unquoted(entry->value).toString(), bufferSize);
}

int IniFile::readInt(QStringView section, QStringView key, int defaultValue) const
{
    const QString text = readString(section, key, QString(), 30);
    if (text.isEmpty())
        return defaultValue;

    return profileNumber(text);
}

bool IniFile::writeString(QStringView section, QStringView key, const QString& value)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (const QString why = refusal(section, key, value); !why.isEmpty())
        return fail(why);

    QString readError;
    const std::optional<QString> text = loadText(m_path, &readError);
    if (!text)
        return fail(QStringLiteral("The settings file %1 could not be read: %2").arg(m_path, readError));

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(
            QStringLiteral("The settings file %1 could not be written: %2").arg(m_path, file.errorString()));
    file.write(cp1252::encode(withValue(*text, section, key, value)));
    if (!file.commit())
        return fail(
            QStringLiteral("The settings file %1 could not be written: %2").arg(m_path, file.errorString()));
    m_lastError.clear();
    return true;
}

bool IniFile::fail(const QString& message)
{
    m_lastError = message;
    return false;
}

} // namespace kvd
