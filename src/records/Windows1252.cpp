#include "Windows1252.h"

#include <array>
#include <optional>

namespace kvd::cp1252 {
namespace {

// Code points of the bytes 0x80 to 0x9F; the bytes 0xA0 to 0xFF equal their code points, as do 0x00-0x7F.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return HighControlRange[byte - 0x80];
    return byte;
}

std::optional<unsigned char> toByte(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// Calls visit(codePoint, text of that character) for each character; lone surrogates count as characters.
template <typename Visit> void forEachCharacter(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text.at(i + 1)), text.mid(i, 2));
            ++i;
        } else {
            visit(char32_t(c.unicode()), QString(c));
        }
    }
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    auto out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes)
        *out++ = toUnicode(static_cast<unsigned char>(c));
    return text;
}

QByteArray encode(const QString& text, bool* ok)
{
    // Reports and records are nearly all ASCII and Latin-1, which are their own bytes; only the rest needs
    // the table. A surrogate pair is one character outside the code page and becomes one '?'.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    bool allEncoded = true;
    auto in = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = in + text.size();
    for (; in < end; ++in) {
        const char16_t c = *in;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *out++ = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && in + 1 < end && QChar::isLowSurrogate(in[1]))
            ++in;
        const auto byte = QChar::isSurrogate(c) ? std::nullopt : toByte(c);
        allEncoded = allEncoded && byte.has_value();
        *out++ = static_cast<char>(byte.value_or('?'));
    }
    bytes.truncate(out - bytes.constData());
    if (ok)
        *ok = allEncoded;
    return bytes;
}

bool canEncode(const QString& text)
{
    bool ok = true;
    forEachCharacter(text, [&](char32_t codePoint, const QString&) { ok = ok && toByte(codePoint); });
    return ok;
}

QString unencodableCharacters(const QString& text)
{
    QString found;
    forEachCharacter(text, [&](char32_t codePoint, const QString& character) {
        if (!toByte(codePoint) && !found.contains(character))
            found += character;
    });
    return found;
}

} // namespace kvd::cp1252
