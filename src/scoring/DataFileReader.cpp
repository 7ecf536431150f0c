/*
 * Reads comma-delimited data files of the DOS kind, in which numbers and quoted or unquoted texts
 * are separated by commas or line ends. open reads the whole file and decodes it once, and each
 * read then advances the position m_pos through the text. Along the way it counts lines and fields
 * so that a failure can name the line and field where it happened. readInt first tries a one-pass
 * fast path and, when that declines, falls back to readField and parseWholeNumber. Only the first
 * failure is recorded; after it every read returns false. expectEnd is meant to be called last, to
 * check that nothing but blanks and end marks is left.
 */
#include "DataFileReader.h"

#include "records/PrintableValue.h"
#include "records/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

bool isBlank(QChar c)
{
    // Only space and tab count as blanks; other control characters are part of a field.
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Ctrl-Z, which DOS programs wrote at the end of a text file.
constexpr QChar EndOfFileMark = u'\x1a';

// Optional sign and decimal digits only, within 16 bits.
std::optional<qint16> parseWholeNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // A sign alone, or an empty text, is not a number.
    if (i == text.size())
        return std::nullopt;
    qint32 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Stopping at 32768 keeps value within qint32 however many digits follow, and still admits
        // -32768, whose magnitude passes here and is negated before the 32767 test.
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // After negation only positive values fail: "32768" is refused and "-32768" is kept.
    if (value > 32767)
        return std::nullopt;
    return qint16(value);
}

// Windows-1252 equals Latin-1 except in 0x80..0x9F; most data files hold none of those bytes. (The test
// runs over the whole text without stopping early so that the compiler can vectorise it.)
QString decodeText(const QByteArray& bytes)
{
    unsigned special = 0;
    for (const char c : bytes)
        special |= unsigned(static_cast<unsigned char>(c) - 0x80u < 0x20u);
    return special ? cp1252::decode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

std::optional<DataFileReader> DataFileReader::open(const QString& path, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    QString problem;
    // A missing file and an unreadable one get different messages; a read error after a successful
    // open is worded like the second.
    if (!file.exists())
        problem = QStringLiteral("The file %1 was not found.").arg(QDir::toNativeSeparators(path));
    else if (!file.open(QIODevice::ReadOnly))
        problem = QStringLiteral("The file %1 cannot be read: %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
    if (problem.isEmpty()) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return DataFileReader(std::move(bytes), name);
        problem = QStringLiteral("The file %1 cannot be read: %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    // error is optional; the message is written only when a pointer is given.
    if (error)
        *error = problem;
    return std::nullopt;
}

DataFileReader::DataFileReader(QByteArray bytes, QString fileName)
    : m_text(decodeText(bytes)), m_fileName(std::move(fileName))
{
}

bool DataFileReader::expectEnd()
{
    if (failed())
        return false;
    // Blanks, end-of-file marks and line ends may follow the last value; anything else is read as
    // one more text field only to quote it in the message.
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos);
        if (isBlank(c) || c == EndOfFileMark)
            ++m_pos;
        else if (!isLineEnd(c) || !consumeLineEnd())
            break;
    }
    if (atEndOfFile())
        return true;
    QStringView extra;
    readField(extra, Expected::Text);
    return fail(u"the file holds more values than expected: \""_s + printableValue(extra) +
                u"\" follows the last one"_s);
}

bool DataFileReader::readInt(qint16& value)
{
    // The fast path is skipped once the reader has failed, and when it declines it has moved
    // nothing, so readField starts from the same place; a quoted number such as "7" reaches
    // parseWholeNumber without its quotes and is accepted.
    if (!failed() && readPlainNumber(value))
        return true;
    QStringView text;
    if (!readField(text, Expected::Number))
        return false;
    const std::optional<qint16> number = parseWholeNumber(text);
    if (!number)
        return failNotANumber(text);
    value = *number;
    return true;
}

bool DataFileReader::failNotANumber(QStringView text)
{
    return fail(u"\""_s + printableValue(text) + u"\" is not a whole number from -32768 to 32767"_s);
}

// The common case in one pass: blanks and line ends, an optional sign, digits, blanks, then a delimiter or
// the end of the file. Anything else (a quote, a letter, a number beyond 16 bits, the end of the file before
// the number) leaves the reader as it was for the general path, which also words the errors.
bool DataFileReader::readPlainNumber(qint16& value)
{
    const auto* text = reinterpret_cast<const char16_t*>(m_text.constData());
    const qsizetype size = m_text.size();
    qsizetype pos = m_pos;
    int line = m_line;
    auto lineEndAt = [&](qsizetype i) {
        if (text[i] == u'\n')
            return i + 1;
        if (text[i] != u'\r')
            return i;
        return i + 1 < size && text[i + 1] == u'\n' ? i + 2 : i + 1;
    };
    while (pos < size) {
        if (text[pos] == u' ' || text[pos] == u'\t') {
            ++pos;
        } else if (const qsizetype next = lineEndAt(pos); next != pos) {
            pos = next;
            ++line;
        } else {
            break;
        }
    }
    // The field's line is the one where the number starts, after any line ends skipped before it.
    const int itemLine = line;
    const bool negative = pos < size && text[pos] == u'-';
    if (pos < size && (text[pos] == u'-' || text[pos] == u'+'))
        ++pos;
    const qsizetype firstDigit = pos;
    int number = 0;
    // The loop stops adding digits once number exceeds 32768, so int cannot overflow; "99999" ends
    // at 99999 and is declined below, leaving the general path to report it.
    for (; pos < size && text[pos] >= u'0' && text[pos] <= u'9' && number <= 32768; ++pos)
        number = number * 10 + (text[pos] - u'0');
    // Only a negative number may reach a magnitude of 32768.
    if (pos == firstDigit || number > (negative ? 32768 : 32767))
        return false;
    while (pos < size && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    // The end of the file also ends the number; "12a" returns false here and the general path then
    // reports it as not a whole number.
    if (pos < size) {
        if (text[pos] == u',') {
            ++pos;
        } else if (const qsizetype next = lineEndAt(pos); next != pos) {
            pos = next;
            ++line;
        } else {
            return false;
        }
    }
    // State changes only on success, which is what lets readInt retry from the same position.
    m_pos = pos;
    m_line = line;
    m_itemLine = itemLine;
    ++m_itemNumber;
    value = qint16(negative ? -number : number);
    return true;
}

bool DataFileReader::readString(QString& value)
{
    QStringView text;
    if (!readField(text, Expected::Text))
        return false;
    value = text.toString();
    return true;
}

bool DataFileReader::readLine(QString& line)
{
    if (failed())
        return false;
    if (atEndOfFile())
        return failAtEnd(Expected::Line);
    ++m_itemNumber;
    m_itemLine = m_line;
    const qsizetype start = m_pos;
    // The rest of the line is taken as it stands, with commas, quotes and blanks, and its line end
    // is then consumed.
    while (m_pos < m_text.size() && !isLineEnd(m_text.at(m_pos)))
        ++m_pos;
    line = m_text.mid(start, m_pos - start);
    consumeLineEnd();
    return true;
}

bool DataFileReader::readField(QStringView& value, Expected expected)
{
    if (failed())
        return false;
    skipBlanksAndLineEnds();
    if (atEndOfFile())
        return failAtEnd(expected);
    ++m_itemNumber;
    m_itemLine = m_line;

    const QStringView text(m_text);
    const qsizetype size = text.size();
    qsizetype pos = m_pos;
    auto endsField = [&text](qsizetype i) { return text[i] == u',' || isLineEnd(text[i]); };
    // In a quoted field commas are content and the value ends at the closing quote or the line
    // end; anything after the quote up to the delimiter is dropped, so "Doe, Pat" x, gives Doe,
    // Pat.
    if (text[pos] == u'"') {
        const qsizetype start = ++pos;
        while (pos < size && text[pos] != u'"' && !isLineEnd(text[pos]))
            ++pos;
        value = text.sliced(start, pos - start);
        while (pos < size && !endsField(pos))
            ++pos;
    } else {
        // Leading blanks were skipped above and trailing ones are cut here, so " 12 ," gives 12; a
        // field that starts at a comma is empty, so 1,,2 gives an empty second field.
        const qsizetype start = pos;
        while (pos < size && !endsField(pos))
            ++pos;
        qsizetype end = pos;
        while (end > start && isBlank(text[end - 1]))
            --end;
        value = text.sliced(start, end - start);
    }
    m_pos = pos;
    // A comma ends the field; otherwise a line end, if there is one, is consumed so that the line
    // count stays right.
    if (pos < size && text[pos] == u',')
        ++m_pos;
    else
        consumeLineEnd();
    return true;
}

void DataFileReader::skipBlanksAndLineEnds()
{
    // Line ends are skipped too, so a blank line never yields an empty field.
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos);
        if (isBlank(c))
            ++m_pos;
        else if (!isLineEnd(c) || !consumeLineEnd())
            break;
    }
}

bool DataFileReader::consumeLineEnd()
{
    if (m_pos >= m_text.size())
        return false;
    // CR LF, a lone CR and a lone LF each count as one line end.
    if (m_text.at(m_pos) == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
            ++m_pos;
    } else if (m_text.at(m_pos) == u'\n') {
        ++m_pos;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

bool DataFileReader::failAtEnd(Expected expected)
{
    const QString what = expected == Expected::Number ? u"a number"_s
                         : expected == Expected::Text ? u"a text"_s
                                                      : u"a line"_s;
    if (!failed())
        m_error = m_fileName + u": the file ends where "_s + what + u" was expected (field "_s +
                  QString::number(m_itemNumber + 1) + u")."_s;
    return false;
}

bool DataFileReader::fail(const QString& problem)
{
    // A later failure leaves the first message in place.
    if (!failed())
        m_error = m_fileName + u", line "_s + QString::number(m_itemLine) + u": "_s + problem +
                  u" (field "_s + QString::number(m_itemNumber) + u")."_s;
    return false;
}

} // namespace kvd
