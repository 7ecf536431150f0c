/*
 * Builds, once, the layout of the printed answer sheet: the texts to print, the write-in boxes,
 * and one item for each bubble column or row, placed relative to the anchor box. A Builder
 * collects texts in page pixels and stores each item's origin minus AnchorPage. The add functions
 * run in print order, and buildLayout then moves the three choice rows so the items follow the
 * order in which the sheet is read. bubbleCell and scanItemRows both send an origin through polar
 * form and back, so printed bubbles and written ScanItem rows agree with where a reader recomputes
 * them from r and theta.
 */
#include "sheet/SheetLayout.h"

#include "records/ChoiceLists.h"
#include "sheet/SheetGeometry.h"
#include "sheet/SheetReader.h"

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// The anchor box's top corner lies in the anchor search window (x 5 to 65, y 0 to 112) and the reference
// box's 771 pixels to its right, in the middle of the 741 to 801 the reference search covers, so that a
// sheet printed or scanned a little shifted or scaled is still found.
constexpr QPoint AnchorPage{40, 40};
constexpr int BoxHalfDiagonal = 12;
// With the anchor at (40, 40), the reference box's top corner lies at (811, 40), at the same
// height and inside the 850-pixel page.
constexpr int ReferenceDistance = 771;

constexpr int Left = 90;   // left edge of the print beside the anchor search window
constexpr int Right = 760; // right edge of the print beside the reference search window

// Digit columns.
constexpr int ColumnPitch = 22;
// Within the date, the gap is added once per finished pair; see the offsets traced in
// addDigitColumns.
constexpr int PairGap = 8;   // between month, day and year
constexpr int GroupGap = 30; // between fields
constexpr int ColumnTop = 150;
// Bubble k of a digit column is also pushed down k / 2 pixels by columnBubbleStep. Bubble 9
// therefore sits 9 * 19 + 4 = 175 below bubble 0, at page y 325, and its square ends at 341, above
// ChoiceTop.
constexpr int ColumnStep = 19;

// Choice rows.
constexpr int ChoiceTop = 360;
constexpr int ChoicePitch = 26;
constexpr int ChoiceLeft = 200;
// Each choice bubble's label fills the space up to the next bubble, 110 pixels on.
constexpr int ChoiceStep = 110;

// Court history.
constexpr int HistoryTop = 466;
constexpr int HistoryPitch = 21;
constexpr int HistoryLeft = 312;
// A court-history bubble k lands 22k - (k / 2 + 1) pixels from the origin. Bubble 0 is 1 pixel
// left of it, and bubble 9 is 198 - 5 = 193 to its right.
constexpr int HistoryStep = 22;

// Answers: items 1 to 88 (True, False) and 89 to 161 (1 to 4), in columns of 15.
constexpr int AnswerPitch = 20;
constexpr int AnswerStep = 24;
constexpr int AnswersPerColumn = 15;
constexpr int TrueFalseTop = 734;
constexpr int TrueFalseColumnWidth = 120;
constexpr int RatingTop = 1066;
constexpr int RatingColumnWidth = 144;
constexpr int ItemNumberWidth = 26; // ends 8 pixels before the first bubble
constexpr int FirstBubble = 34;     // from the left of an answer column

struct Builder
{
    // Items in the order appended (until buildLayout reorders them); texts and write-in boxes in
    // page coordinates.
    SheetLayout layout;

    void text(QRectF box, const QString& text, int pixelSize, bool bold, int flags)
    {
        layout.texts.append({box, text, pixelSize, bold, flags});
    }

    void item(SheetItemKind kind, const QString& name, QPoint page, int count, int step, QStringList inside)
    {
        // Subtracting AnchorPage makes the item's origin relative to the anchor box, as ScanItem
        // rows and the reader take it.
        layout.items.append({kind, name, page - AnchorPage, count, step, std::move(inside)});
    }

    QPoint cell(int itemIndex, int bubble) const
    {
        // The item must already be appended, and layout.anchor must already be set, because
        // bubbleCell adds it to give page coordinates; buildLayout sets the anchor before any add
        // function runs.
        return bubbleCell(layout, layout.items.at(itemIndex), bubble);
    }
};

// Labels "0" to count - 1. A non-empty last replaces the final label, so digits(10, "9+") ends in
// "9+".
QStringList digits(int count, const QString& last = QString())
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QString::number(i));
    if (!last.isEmpty())
        texts.last() = last;
    return texts;
}

struct ColumnGroup
{
    QString firstLine;
    QString secondLine;
    QString name; // ClientTable column
    int columns;
};

void addDigitColumns(Builder& b)
{
    const ColumnGroup groups[] = {
        {QString(), u"INMATE NUMBER"_s, u"SSN"_s, 9},
        {QString(), u"AGE"_s, u"Age"_s, 2},
        {u"DATE OF BIRTH"_s, QString(), u"DateOfBirth"_s, 6},
        {u"YEARS OF"_s, u"SCHOOL"_s, u"Education"_s, 2},
        {u"AGE AT"_s, u"1ST ARREST"_s, u"AgeAtFirstArrest"_s, 2},
        {u"MONTHS LEFT"_s, u"TO SERVE"_s, u"MonthsLeftToServe"_s, 3},
    };
    int x = Left;
    // Groups are laid left to right from Left, each starting GroupGap after the previous group's
    // last bubble square. The nine SSN columns end at 266 + 16 = 282, so Age starts at 312.
    for (const ColumnGroup& group : groups) {
        const bool date = group.name == "DateOfBirth"_L1;
        int right = x;
        for (int c = 0; c < group.columns; ++c) {
            // For the date, the extra (c / 2) * 8 spaces the pairs. The six columns sit at offsets
            // 0, 22, 52, 74, 104 and 126 from the group's x.
            const int columnX = x + c * ColumnPitch + (date ? (c / 2) * PairGap : 0);
            b.item(SheetItemKind::DigitColumn, u"%1 %2"_s.arg(group.name).arg(c + 1), {columnX, ColumnTop},
                   10, ColumnStep, digits(10));
            // The write-in box is 18 pixels square, one pixel left of the column and 22 above its
            // first bubble, at page y 128.
            b.layout.writeInBoxes.append(QRectF(columnX - 1, ColumnTop - 22, 18, 18));
            right = columnX + BubbleSide;
            // After the second column of each pair (c 1, 3, 5), a label MM, DD or YY is centred
            // over both columns of the pair.
            if (date && c % 2 == 1) {
                const QString part = c == 1 ? u"MM"_s : c == 3 ? u"DD"_s : u"YY"_s;
                b.text(QRectF(columnX - ColumnPitch - 4, 111, ColumnPitch + BubbleSide + 8, 14), part, 10,
                       true, Qt::AlignHCenter | Qt::AlignBottom);
            }
        }
        // The heading reaches GroupGap / 2 - 2 pixels beyond the group's bubbles on each side. The
        // second line sits 15 pixels below the first.
        const QRectF heading(x - GroupGap / 2 + 2, 96, right - x + GroupGap - 4, 14);
        b.text(heading, group.firstLine, 10, true, Qt::AlignHCenter | Qt::AlignBottom);
        b.text(heading.translated(0, 15), group.secondLine, 10, true, Qt::AlignHCenter | Qt::AlignBottom);
        x = right + GroupGap;
    }
}

void addChoiceRows(Builder& b)
{
    const struct
    {
        QString label;
        QString name;
        ChoiceList list;
    } rows[] = {{u"SEX"_s, u"GENDER"_s, ChoiceList::Gender},
                {u"ETHNICITY"_s, u"Race"_s, ChoiceList::Race},
                {u"MARITAL STATUS"_s, u"MaritalStatus"_s, ChoiceList::Marital}};
    int y = ChoiceTop;
    for (const auto& row : rows) {
        // Bubble i of the row shows entry i + 1 of the list.
        const QStringList entries = listEntries(row.list).mid(1); // no bubble for N/A: a blank row is N/A
        b.item(SheetItemKind::ChoiceRow, row.name, {ChoiceLeft, y}, int(entries.size()), ChoiceStep,
               QStringList());
        b.text(QRectF(Left, y, ChoiceLeft - Left - 8, BubbleSide), row.label, 11, true,
               Qt::AlignLeft | Qt::AlignVCenter);
        // The row just appended is the last item. Its index is used only inside this call, before
        // buildLayout moves the choice rows.
        const int index = int(b.layout.items.size()) - 1;
        for (int i = 0; i < entries.size(); ++i) {
            const QPoint cell = b.cell(index, i);
            // The label starts 6 pixels right of the bubble square and is 82 wide, so at skew 0 it
            // ends 6 pixels before the next bubble, 110 on.
            b.text(QRectF(cell.x() + BubbleSide + 6, y, ChoiceStep - BubbleSide - 12, BubbleSide),
                   entries.at(i), 10, false, Qt::AlignLeft | Qt::AlignVCenter);
        }
        y += ChoicePitch;
    }
}

void addHistoryRows(Builder& b)
{
    const QString labels[] = {
        u"Felony arrests"_s,          u"Times on probation"_s, u"Probation revocations"_s,
        u"Times on parole"_s,         u"Parole revocations"_s, u"Times arrested in all"_s,
        u"Years in jail or prison"_s, u"Alcohol arrests"_s,    u"Drug arrests"_s,
        u"DUI/DWI arrests"_s,         u"Escape attempts"_s};
    b.text(QRectF(Left, HistoryTop - 22, 460, 16), u"COURT HISTORY: how many?  (9+ = nine or more)"_s, 11,
           true, Qt::AlignLeft | Qt::AlignVCenter);
    int y = HistoryTop;
    // Each item is named "HISTORY " plus its column, so isHistoryRow recognizes it and
    // rowBubbleStep pulls its bubbles left. labels[k] pairs with historyColumns().at(k) by
    // position.
    for (int k = 0; k < int(historyColumns().size()); ++k) {
        b.item(SheetItemKind::HistoryRow, u"HISTORY "_s + historyColumns().at(size_t(k)), {HistoryLeft, y},
               10, HistoryStep, digits(10, u"9+"_s));
        b.text(QRectF(Left, y, HistoryLeft - Left - 12, BubbleSide), labels[k], 11, false,
               Qt::AlignLeft | Qt::AlignVCenter);
        y += HistoryPitch;
    }
}

void addAnswerRows(Builder& b, int firstItem, int lastItem, int top, int columnWidth,
                   const QStringList& inside, const QString& heading)
{
    b.text(QRectF(Left, top - 22, Right - Left, 16), heading, 11, true, Qt::AlignLeft | Qt::AlignVCenter);
    for (int item = firstItem; item <= lastItem; ++item) {
        // Items fill columns of 15 from top to bottom, then move right. With firstItem 1, item 20
        // is index 19: column 1, row 4. Its number box is at x 210, y 814, and its first bubble at
        // x 244.
        const int column = (item - firstItem) / AnswersPerColumn;
        const int row = (item - firstItem) % AnswersPerColumn;
        const int x = Left + column * columnWidth;
        const int y = top + row * AnswerPitch;
        b.item(SheetItemKind::AnswerRow, u"Item %1"_s.arg(item), {x + FirstBubble, y}, int(inside.size()),
               AnswerStep, inside);
        b.text(QRectF(x, y, ItemNumberWidth, BubbleSide), QString::number(item), 11, true,
               Qt::AlignRight | Qt::AlignVCenter);
    }
}

void addInstructions(Builder& b)
{
    const int wrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    b.text(QRectF(560, 442, 270, 16), u"HOW TO MARK THIS SHEET"_s, 12, true,
           Qt::AlignLeft | Qt::AlignVCenter);
    const QString lines[] = {
        u"Use a soft (No. 2) pencil. Fill the circle completely and darkly."_s,
        u"Mark only one circle in each column and in each row. Erase a change completely."_s,
        u"Numbers: write each figure in its box, then fill the circle below it."_s,
        u"Date of birth: month, day and the last two figures of the year: 07 04 65 for July 4, 1965."_s,
        u"Leave a column or row empty when the answer is not known or does not apply."_s,
        u"Do not fold the sheet or write outside the boxes."_s,
    };
    qreal y = 464;
    for (const QString& line : lines) {
        // A bullet sits in a 12-pixel column, with its wrapped instruction text starting at x 574.
        b.text(QRectF(560, y, 12, 14), u"\u2022"_s, 11, false, Qt::AlignLeft | Qt::AlignTop);
        b.text(QRectF(574, y, 256, 42), line, 11, false, wrap);
        y += 38;
    }
}

SheetLayout buildLayout()
{
    Builder b;
    // 850 by 1400 is legal paper, 8.5 by 14 inches, at 100 dots per inch.
    b.layout.page = QSize(FrameWidth, 1400);
    b.layout.anchor = AnchorPage;
    b.layout.reference = AnchorPage + QPoint(ReferenceDistance, 0);
    b.layout.boxHalfDiagonal = BoxHalfDiagonal;
    b.text(QRectF(Left, 36, Right - Left, 26), u"NORVANE ANSWER SHEET"_s, 22, true, Qt::AlignCenter);
    b.text(QRectF(Left, 68, Right - Left, 18),
           u"NAME ______________________________________   DATE ________________"_s, 12, false,
           Qt::AlignCenter);
    addDigitColumns(b);
    addChoiceRows(b);
    // The sheet is read column by column through age, then the three choices, then the date of birth.
    const QList<SheetItem> choices = b.layout.items.mid(b.layout.items.size() - 3);
    b.layout.items.remove(b.layout.items.size() - 3, 3);
    for (int i = 0; i < 3; ++i)
        b.layout.items.insert(SheetRows::GENDER - 1 + i, choices.at(i));
    addHistoryRows(b);
    addInstructions(b);
    // The answer rows come after the history rows, in item number order, matching the order in
    // which the sheet is read.
    addAnswerRows(b, 1, 88, TrueFalseTop, TrueFalseColumnWidth, {u"T"_s, u"F"_s},
                  u"STATEMENTS 1 TO 88:  T = TRUE,  F = FALSE"_s);
    addAnswerRows(b, 89, 161, RatingTop, RatingColumnWidth, digits(5).mid(1),
                  u"STATEMENTS 89 TO 161:  mark the number of your answer, 1 to 4"_s);
    b.text(QRectF(Left, 1374, Right - Left, 16),
           u"Print at actual size (100%), in colour, on legal paper (8.5 x 14 in)."_s, 10, false,
           Qt::AlignCenter);
    return b.layout;
}

SheetPoint polarOrigin(QPoint origin)
{
    SheetPoint point;
    // The narrowing to 16 bits is exact, since every origin lies within the 850 by 1400 page.
    point.x = static_cast<qint16>(origin.x());
    point.y = static_cast<qint16>(origin.y());
    // Every item's origin lies right of and below the anchor (x at least 50, y at least 110), so
    // the quadrant-blind arc tangent in XYToPolar gives the true angle here.
    XYToPolar(point);
    return point;
}

} // namespace

QPolygonF boxOutline(QPoint top, int halfDiagonal)
{
    // The corner at the middle of the pixel's top edge leaves three quarters of the pixel inside.
    const QPointF corner(top.x() + 0.5, top.y());
    const qreal d = halfDiagonal;
    // Vertices run clockwise from the top: top, right, bottom, left. This is a diamond 2d wide and
    // high, 24 pixels for d = 12.
    return QPolygonF{corner, corner + QPointF(d, d), corner + QPointF(0, 2 * d), corner + QPointF(-d, d)};
}

const SheetLayout& answerSheetLayout()
{
    // Built on the first call and shared afterwards; C++ initializes a function-local static only
    // once, even across threads.
    static const SheetLayout layout = buildLayout();
    return layout;
}

QPoint bubbleCell(const SheetLayout& layout, const SheetItem& item, int index)
{
    // The origin as the reader finds it: from r and theta.
    SheetPoint origin = polarOrigin(item.origin);
    // Rounding through the single-precision r and theta and back places a printed bubble where a
    // reader computing from those stored values will look.
    PolarToXY(origin);
    int sx = 0;
    int sy = 0;
    // At skew 0, digit step 19 and index 3 give r 57 along 90 degrees, so sx is 0 and sy is 57 + 1
    // = 58. History step 22 and index 3 give sx 66 - 2 = 64.
    if (item.kind == SheetItemKind::DigitColumn)
        columnBubbleStep(item.step, index, 0.0f, sx, sy);
    else
        rowBubbleStep(item.step, index, 0.0f, isHistoryRow(item.locationName), sx, sy);
    // Adding layout.anchor turns the anchor-relative position into page pixels.
    return layout.anchor + QPoint(origin.x + sx, origin.y + sy);
}

QList<ScanItemRow> scanItemRows(const SheetLayout& layout)
{
    QList<ScanItemRow> rows;
    for (const SheetItem& item : layout.items) {
        SheetPoint origin = polarOrigin(item.origin);
        PolarToXY(origin);
        ScanItemRow row;
        row.LocationName = item.locationName;
        // r and theta are XYToPolar's single-precision results, and x and y are what PolarToXY
        // gives back from them. A new table therefore already holds the origins a reading
        // recomputes.
        row.r = origin.r;
        row.theta = origin.theta;
        row.x = origin.x;
        row.y = origin.y;
        // A digit column is one bubble wide and count tall and steps by dy. Every other kind is a
        // row count wide that steps by dx, with the unused step left at 0.
        if (item.kind == SheetItemKind::DigitColumn) {
            row.DimX = 1;
            row.DimY = static_cast<qint16>(item.count);
            row.dy = item.step;
        } else {
            row.DimX = static_cast<qint16>(item.count);
            row.DimY = 1;
            row.dx = item.step;
        }
        rows.append(row);
    }
    return rows;
}

} // namespace kvd
