#pragma once

// The program's own answer sheet (8.5 x 14 inch, legal) as one description: where every bubble of the 199
// items lies and what is printed around them. The ScanItem table, the printable sheet and the filled sheets
// of tests are all made from it, and the bubble positions come from the reader's own geometry, so print and
// reading cannot drift apart.
//
// Positions are page pixels at 100 dots per inch: the page is 850 x 1400, x to the right, y downwards.

#include "sheet/ScanItemTable.h"

#include <QList>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kvd {

enum class SheetItemKind { DigitColumn, ChoiceRow, HistoryRow, AnswerRow };

// One item of the sheet, one row of ScanItem.
struct SheetItem
{
    SheetItemKind kind = SheetItemKind::DigitColumn;
    QString locationName;
    QPoint origin;          // the first bubble's cell, relative to the anchor box's top-left pixel
    int count = 0;          // bubbles: DimY of a digit column, DimX of a row
    int step = 0;           // pixels from bubble to bubble: dy of a column, dx of a row
    QStringList bubbleText; // printed inside each bubble ("0".."9", "T", "F", "1".."4"; empty for choices)
};

// A text printed on the sheet, in black: it keeps clear of the bubbles and of the box search windows.
struct SheetText
{
    QRectF box;
    QString text;
    int pixelSize = 11;
    bool bold = false;
    int flags = 0; // Qt::AlignmentFlag | Qt::TextFlag
};

struct SheetLayout
{
    QSize page;
    // The anchor and reference boxes: solid black squares turned 45 degrees. A box search takes the first
    // black pixel it meets, row by row, as the box's place: a square's flat top edge, blurred by print and
    // scan and tilted a little, turns black at no fixed point along its length, while a top corner stays
    // the first black pixel, within a pixel, however the sheet lies.
    QPoint anchor;    // the pixel of the anchor box's top corner: the origin of every item
    QPoint reference; // the pixel of the reference box's top corner
    int boxHalfDiagonal = 0;
    QList<SheetItem> items; // in ScanItem order
    QList<QRectF> writeInBoxes;
    QList<SheetText> texts;
};

// The outline of a box whose top corner covers most of the pixel `top`.
QPolygonF boxOutline(QPoint top, int halfDiagonal);

// This program's answer sheet.
const SheetLayout& answerSheetLayout();

// The top-left pixel of bubble `index`'s cell on the page of a square sheet (no skew), as the readers
// compute it: the item's origin plus the step of its kind.
QPoint bubbleCell(const SheetLayout& layout, const SheetItem& item, int index);

// The rows of ScanItem for the layout: r and theta from the item origins (and x, y as the reading writes
// them back), the bubble counts and steps.
QList<ScanItemRow> scanItemRows(const SheetLayout& layout);

} // namespace kvd
