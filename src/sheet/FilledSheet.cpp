/*
 * Builds filled answer sheets for tests and demonstrations by turning a client record or a seed
 * into sheet texts, those texts into marked bubbles, and the marks into a scanner-like image.
 * sheetFieldsFor and randomSheetFields fill SheetFields, and marksFor maps each field onto the
 * bubbles of its ScanItem rows in the layout. renderFilledSheet draws the blank sheet, the pencil
 * marks and the stray marks through one painter that is turned and shifted, then adds pixel noise.
 * The options' seed drives both the mt19937 used for marks and strays and the xorshift noise, so
 * the same seed gives the same image.
 */
#include "sheet/FilledSheet.h"

#include "records/AnswerSections.h"
#include "sheet/SheetGeometry.h"
#include "sheet/SheetPrint.h"

#include <QDate>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <random>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// 100 dots per inch.
constexpr int DotsPerMeter = 3937;

// The bubble a character of a digit column or counted row marks, -1 for none.
int digitBubble(QChar c, int count)
{
    if (!c.isDigit())
        return -1;
    // For example, '7' gives bubble 7 in a column of 10 bubbles, but -1 in a row of only 5.
    const int digit = c.digitValue();
    return digit < count ? digit : -1;
}

// A code or answer: c >= 1 marks bubble c - 1.
int codeBubble(QChar c, int count)
{
    // Passing count + 1 lets a code equal to count through. For example, '3' in a row of 3 gives
    // digit 3, which is bubble 2, while '0' gives -1 and leaves the item empty.
    const int digit = digitBubble(c, count + 1);
    return digit >= 1 ? digit - 1 : -1;
}

QChar charAt(const QString& text, int index)
{
    // Past the text's end the null QChar is no digit, so a short text leaves its remaining columns
    // empty.
    return index >= 0 && index < text.size() ? text.at(index) : QChar();
}

QList<int> single(int bubble)
{
    return bubble >= 0 ? QList<int>{bubble} : QList<int>();
}

// A whole number 0 to `largest` written only with digits, or -1.
int plainNumber(const QString& text, int largest)
{
    const QString trimmed = text.trimmed();
    // Only one to three ASCII digits pass, so "0099", "-5" or "1 2" give -1.
    if (trimmed.isEmpty() || trimmed.size() > 3 ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    const int value = trimmed.toInt();
    return value <= largest ? value : -1;
}

QString twoColumns(const QString& text)
{
    const int value = plainNumber(text, 99);
    // For example, "7" becomes "07", while "100" or "n/a" become "NN", which leaves both columns
    // empty.
    return value < 0 ? u"NN"_s : u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

QString choiceCode(const QString& text, int entries)
{
    const QString trimmed = text.trimmed();
    // Anything else becomes "0", which codeBubble reads as no mark. For example, with 3 entries
    // "2" is kept and "3" becomes "0".
    return trimmed.size() == 1 && trimmed.at(0).isDigit() && trimmed.at(0).digitValue() < entries ? trimmed
                                                                                                  : u"0"_s;
}

// A pseudo-random 32-bit sequence cheap enough for one value per pixel.
struct XorShift
{
    quint32 state;
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

void addNoise(QImage& image, int noise, quint32 seed)
{
    // Xorshift stays at zero forever once its state is zero. The +1 keeps seed 0 from starting
    // there.
    XorShift random{seed * 2654435761u + 1u};
    const int span = 2 * noise + 1;
    const auto vary = [&](int channel, quint32 bits) {
        // The low byte times span, shifted right by 8, gives 0 to span - 1. With noise 20 and span
        // 41, byte 255 gives 40 - 20 = +20 and byte 0 gives -20, and the result is clamped to 0 to
        // 255.
        return std::clamp(channel + int(((bits & 0xffu) * quint32(span)) >> 8) - noise, 0, 255);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint32 bits = random.next();
            const QRgb p = line[x];
            // The three channels take different bytes of one random value.
            line[x] = qRgb(vary(qRed(p), bits), vary(qGreen(p), bits >> 8), vary(qBlue(p), bits >> 16));
        }
    }
}

// Faint strokes anywhere, and specks too small to be a mark away from the box search windows.
void paintStrayMarks(QPainter& painter, const SheetLayout& layout, int count, std::mt19937& random)
{
    std::uniform_real_distribution<double> pageX(0, layout.page.width());
    std::uniform_real_distribution<double> pageY(0, layout.page.height());
    std::uniform_real_distribution<double> reach(-60, 60);
    std::uniform_int_distribution<int> faint(195, 225);
    // These windows are in page coordinates at the top-left and top-right corners. Only specks are
    // kept out of them; the faint strokes may cross them.
    const QRect anchorWindow(0, 0, 80, 130);
    const QRect referenceWindow(layout.page.width() - 100, 0, 100, 170);
    for (int i = 0; i < count; ++i) {
        const QPointF start(pageX(random), pageY(random));
        // Two of every three strays are strokes, with pen widths alternating between 1 and 2.
        // Every third is a speck.
        if (i % 3 != 2) {
            QPainterPath stroke(start);
            stroke.cubicTo(start + QPointF(reach(random), reach(random)),
                           start + QPointF(reach(random), reach(random)),
                           start + QPointF(reach(random), reach(random)));
            const int grey = faint(random);
            painter.setPen(QPen(QColor(grey, grey, grey), 1.0 + (i % 2), Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(stroke);
        } else if (!anchorWindow.contains(start.toPoint()) && !referenceWindow.contains(start.toPoint())) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(70, 70, 70));
            painter.drawEllipse(start, 0.8, 0.8);
        }
    }
}

} // namespace

SheetMarks marksFor(const SheetLayout& layout, const SheetFields& fields)
{
    // There is one list per layout item, and row r is at index r - 1. Rows that no field sets stay
    // empty.
    SheetMarks marks(layout.items.size());
    const auto count = [&](int row) { return layout.items.at(row - 1).count; };
    const auto column = [&](int row, const QString& text, int index) {
        marks[row - 1] = single(digitBubble(charAt(text, index), count(row)));
    };
    for (int c = 0; c < 9; ++c)
        column(SheetRows::SSN + c, fields.SSN, c);
    for (int c = 0; c < 2; ++c) {
        column(SheetRows::Age + c, fields.Age, c);
        column(SheetRows::Education + c, fields.Education, c);
        column(SheetRows::AgeAtFirstArrest + c, fields.AgeAtFirstArrest, c);
    }
    const int datePositions[] = {0, 1, 3,
                                 4, 8, 9}; // mm/dd/yyyy: the month, the day, the last two year digits
    for (int c = 0; c < 6; ++c)
        column(SheetRows::DateOfBirth + c, fields.DateOfBirth, datePositions[c]);
    // The text is right-aligned into three columns: "7" becomes "NN7", marking only the last
    // column, and "1234" keeps "234".
    const QString months = fields.MonthsLeftToServe.right(3).rightJustified(3, u'N');
    for (int c = 0; c < 3; ++c)
        column(SheetRows::MonthsLeftToServe + c, months, c);
    const std::pair<int, const QString*> choices[] = {{SheetRows::GENDER, &fields.GENDER},
                                                      {SheetRows::Race, &fields.Race},
                                                      {SheetRows::MaritalStatus, &fields.MaritalStatus}};
    for (const auto& [row, text] : choices)
        marks[row - 1] = single(text->size() == 1 ? codeBubble(text->at(0), count(row)) : -1);
    for (int k = 0; k < int(fields.history.size()); ++k)
        column(SheetRows::History + k, fields.history[size_t(k)], 0);
    for (int item = 1; item <= ItemCount; ++item) {
        const int row = SheetRows::Answers + item - 1;
        // Answer d marks bubble d - 1. A '0' or a missing answer leaves the item empty.
        marks[row - 1] = single(codeBubble(charAt(fields.Answers, item - 1), count(row)));
    }
    return marks;
}

SheetFields sheetFieldsFor(const ClientRecord& client)
{
    SheetFields fields;
    // Non-digits are skipped and at most nine digits are kept, then the rest is padded with N.
    for (QChar c : client.trimmed(Field::IDNumber)) {
        if (c >= u'0' && c <= u'9' && fields.SSN.size() < 9)
            fields.SSN += c;
    }
    fields.SSN = fields.SSN.leftJustified(9, u'N');
    fields.Age = twoColumns(client.get(Field::Age));
    fields.GENDER = choiceCode(client.get(Field::GENDER), 3);
    fields.Race = choiceCode(client.get(Field::Race), 7);
    fields.MaritalStatus = choiceCode(client.get(Field::MaritalStatus), 6);
    const QString birth = client.trimmed(Field::DateOfBirth);
    const bool validDate = QDate::fromString(birth, u"MM/dd/yyyy"_s).isValid();
    // Only a valid mm/dd/yyyy date is kept, with its year cut to two digits. For example,
    // "07/04/1985" becomes "07/04/85".
    fields.DateOfBirth = completeDateOfBirth(validDate ? birth.left(6) + birth.right(2) : u"NN/NN/NN"_s);
    fields.Education = twoColumns(client.get(Field::Education));
    fields.AgeAtFirstArrest = twoColumns(client.get(Field::AgeAtFirstArrest));
    const int months = plainNumber(client.get(Field::MonthsLeftToServe), 999);
    fields.MonthsLeftToServe = months < 0 ? u"N"_s : QString::number(months);
    for (int k = 0; k < int(fields.history.size()); ++k) {
        const std::optional<Field> field = ClientRecord::fieldByName(QString(historyColumns().at(size_t(k))));
        // A history column with no matching Field is written as "N".
        const int count = field ? plainNumber(client.get(*field), 99) : -1;
        // Counts from 10 to 99 become "9".
        fields.history[size_t(k)] = count < 0 ? u"N"_s : QString::number(std::min(count, 9));
    }
    for (int item = 1; item <= ItemCount; ++item) {
        const QChar answer = client.answer(item);
        // A digit from 0 up to the section's option count is kept, and 0 stays unanswered.
        // Anything else becomes '0'.
        const bool fits =
            answer.isDigit() && answer.digitValue() <= SectionOptions[size_t(sectionOfItem(item))];
        fields.Answers += fits ? answer : u'0';
    }
    return fields;
}

SheetFields randomSheetFields(quint32 seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    // A column holds a digit, or now and then nothing (N).
    const auto columns = [&](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += pick(8) == 0 ? QChar(u'N') : QChar(u'0' + pick(10));
        return text;
    };
    SheetFields fields;
    fields.SSN = columns(9);
    fields.Age = columns(2);
    fields.GENDER = QString::number(pick(3));
    fields.Race = QString::number(pick(7));
    fields.MaritalStatus = QString::number(pick(6));
    const QString date = columns(6);
    fields.DateOfBirth = completeDateOfBirth(date.left(2) + u'/' + date.mid(2, 2) + u'/' + date.right(2));
    fields.Education = columns(2);
    fields.AgeAtFirstArrest = columns(2);
    fields.MonthsLeftToServe = completeMonthsLeftToServe(columns(3));
    for (QString& count : fields.history)
        count = columns(1);
    for (int item = 1; item <= ItemCount; ++item)
        fields.Answers += QChar(u'0' + pick(SectionOptions[size_t(sectionOfItem(item))] + 1));
    return fields;
}

QImage renderFilledSheet(const SheetLayout& layout, const SheetMarks& marks, const RenderOptions& options)
{
    // RGB32 matches the QRgb scan-line writes in addNoise.
    QImage image(layout.page, QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    image.fill(Qt::white);
    std::mt19937 random(options.seed);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(layout.page.width() / 2.0, layout.page.height() / 2.0);
        // The painter turns the page about its centre, then shifts it by options.shift.
        painter.translate(options.shift + centre);
        painter.rotate(options.rotation);
        painter.translate(-centre);
        paintBlankSheet(painter, layout);

        // Pencil only darkens what lies below it.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        std::uniform_real_distribution<double> jitter(-0.8, 0.8);
        std::uniform_real_distribution<double> width(6.0, 7.2);
        std::uniform_real_distribution<double> height(5.6, 7.0);
        std::uniform_int_distribution<int> grey(55, 105);
        painter.setPen(Qt::NoPen);
        // Mark lists beyond the layout's items are ignored.
        for (qsizetype k = 0; k < marks.size() && k < layout.items.size(); ++k) {
            for (int bubble : marks.at(k)) {
                const QPoint cell = bubbleCell(layout, layout.items.at(k), bubble);
                // Each mark lands within 0.8 pixels of its cell's centre, as an ellipse with radii
                // of 6.0 to 7.2 by 5.6 to 7.0.
                const QPointF centreOfMark = QPointF(cell) + QPointF(BubbleSide / 2.0 + jitter(random),
                                                                     BubbleSide / 2.0 + jitter(random));
                const int g = grey(random);
                // The blue channel is 6 higher than red and green.
                painter.setBrush(QColor(g, g, g + 6));
                painter.drawEllipse(centreOfMark, width(random), height(random));
            }
        }
        paintStrayMarks(painter, layout, options.strayMarks, random);
    }
    if (options.noise > 0)
        addNoise(image, options.noise, options.seed);
    return image;
}

QImage withPalette(const QImage& image)
{
    // ThresholdDither maps each pixel to its nearest palette colour without dithering.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

} // namespace kvd
