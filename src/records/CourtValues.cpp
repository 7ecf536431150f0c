/*
 * Converts court-history values between the text a user types, the text or number stored, and the
 * text shown, and scrambles or restores text byte by byte. numericValue reads a leading number the
 * way the header describes, and CountToStored and StoredToText both rely on it. EncryptText works
 * on the Windows-1252 bytes of the text rather than on its characters.
 */
#include "CourtValues.h"

#include "Windows1252.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace kvd {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

QString withoutBlanks(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            result += c;
    }
    return result;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the number at the start of text (sign, digits, decimals, exponent); 0 when there is none.
qsizetype numberLength(const QString& text)
{
    // Counts the characters of the leading number. For example, "12.5e3x" gives 6 and "3e" gives
    // 1, because an exponent is only taken when it has a digit. ".x" and "-" give 0 because they
    // have no digits.
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i)
        ++digits;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        for (; i < text.size() && isDigit(text.at(i)); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && QStringLiteral("EeDd").contains(text.at(i))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        if (j < text.size() && isDigit(text.at(j))) {
            while (j < text.size() && isDigit(text.at(j)))
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

double numericValue(const QString& text)
{
    // For example, " 1 2.5D3x" becomes "12.5D3x", is cut to "12.5D3", has D turned into E, and
    // reads as 12500. Text with no leading number gives 0.
    QString number = withoutBlanks(text);
    number.truncate(numberLength(number));
    if (number.isEmpty())
        return 0.0;
    for (QChar& c : number) {
        if (c == u'D' || c == u'd')
            c = u'E';
    }
    return number.toDouble(); // locale-independent: '.' is always the decimal point
}

qint16 CountToStored(const QString& text)
{
    // For example, "n/a" gives -1. "2.5" rounds to 3 and "-2.5" to -3. "99999" is clamped to
    // 32767.
    if (text.toUpper().contains(u'N'))
        return -1;
    const double rounded = std::round(numericValue(text));
    constexpr double low = std::numeric_limits<qint16>::min();
    constexpr double high = std::numeric_limits<qint16>::max();
    return static_cast<qint16>(qBound(low, rounded, high));
}

QString TextToStored(const QString& text)
{
    if (text.toUpper().contains(u'N'))
        return QStringLiteral("-1");
    return text;
}

QString StoredToText(const QString& text)
{
    if (text.toUpper() == QLatin1StringView("LS"))
        return QStringLiteral("LS");
    // This goes through numericValue, so "-1", " -1" and "-1.0" all show as "N".
    if (numericValue(text) == -1.0)
        return QStringLiteral("N");
    return text;
}

QString EncryptText(const QString& text, bool restore)
{
    QByteArray bytes = cp1252::encode(text);
    for (char& byte : bytes) {
        if (byte == ' ')
            continue;
        const int c = static_cast<unsigned char>(byte);
        const bool odd = c % 2 != 0;
        // For example, 'A' (65, odd) is scrambled to 68, and restoring 68 (even) gives 65 again.
        // Adding 256 keeps a restored low code from going negative: 2 - 3 = -1 becomes 255.
        const int shifted = restore ? (odd ? c - 7 : c - 3) : (odd ? c + 3 : c + 7);
        byte = static_cast<char>((shifted + 256) % 256);
    }
    return cp1252::decode(bytes);
}

} // namespace kvd
