#include "PrintableValue.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

QString hex(char32_t codePoint, int digits)
{
    return QString::number(quint32(codePoint), 16).rightJustified(digits, u'0');
}

// The escape for a character that must not be shown as it is, or an empty text.
QString escapeOf(char32_t codePoint)
{
    switch (codePoint) {
    case u'\t':
        return u"\\t"_s;
    case u'\n':
        return u"\\n"_s;
    case u'\r':
        return u"\\r"_s;
    default:
        break;
    }
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        break;
    default:
        return {};
    }
    if (codePoint <= 0xFF)
        return u"\\x"_s + hex(codePoint, 2);
    if (codePoint <= 0xFFFF)
        return u"\\u"_s + hex(codePoint, 4);
    return u"\\U"_s + hex(codePoint, 8);
}

} // namespace

QString printableValue(QStringView value, qsizetype maxLength)
{
    QString shown;
    for (qsizetype i = 0; i < value.size();) {
        // A surrogate pair is one character; a lone surrogate is escaped on its own.
        const bool pair = value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(value[i], value[i + 1]) : value[i].unicode();
        const QString escape = escapeOf(codePoint);
        const QStringView piece = escape.isEmpty() ? value.sliced(i, pair ? 2 : 1) : QStringView(escape);
        if (shown.size() + piece.size() > maxLength)
            return shown + u"..."_s;
        shown += piece;
        i += pair ? 2 : 1;
    }
    return shown;
}

} // namespace kvd
