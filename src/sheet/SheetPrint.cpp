/*
 * Paints the program's blank answer sheet from a SheetLayout in page pixels. The two boxes are
 * filled black polygons, the write-in boxes and bubble circles are stroked in the drop-out colour,
 * the bubble figures are drawn in that colour, and the sheet's texts are drawn last in black.
 * paintBlankSheet saves and restores the painter, so a caller's painter state comes back
 * unchanged. answerSheetPdf runs the same painting on a legal-size PDF writer with no margins at
 * 100 dots per inch, so one layout pixel is one PDF device pixel, and collects the file in memory.
 */
#include "sheet/SheetPrint.h"

#include "sheet/SheetGeometry.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

QFont sheetFont(int pixelSize, bool bold)
{
    QFont font(u"Liberation Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Without hinting, glyphs keep their outline shapes instead of snapping to the device's pixel
    // grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintBubbles(QPainter& painter, const SheetLayout& layout)
{
    painter.setPen(QPen(dropOutColour(), 1.0));
    painter.setBrush(Qt::NoBrush);
    // Half the cell's side gives the centre, so the 7-pixel circle sits in the middle of the cell
    // that bubbleCell returns.
    const QPointF toCentre(BubbleSide / 2.0, BubbleSide / 2.0);
    for (const SheetItem& item : layout.items) {
        for (int i = 0; i < item.count; ++i) {
            const QPoint cell = bubbleCell(layout, item, i);
            painter.drawEllipse(QPointF(cell) + toCentre, 7.0, 7.0);
            // value(i) yields an empty string when bubbleText is shorter than count, so choice
            // rows print bare circles.
            const QString text = item.bubbleText.value(i);
            if (text.isEmpty())
                continue;
            // A figure of two or more characters gets 8 pixels instead of 9, so it still fits
            // inside the same circle.
            painter.setFont(sheetFont(text.size() > 1 ? 8 : 9, false));
            painter.drawText(QRectF(QPointF(cell), QSizeF(BubbleSide, BubbleSide)), Qt::AlignCenter, text);
        }
    }
}

} // namespace

QColor dropOutColour()
{
    return QColor(250, 175, 185);
}

void paintBlankSheet(QPainter& painter, const SheetLayout& layout)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // No pen is set, so each box is exactly its polygon, with no stroke widening it.
    painter.drawPolygon(boxOutline(layout.anchor, layout.boxHalfDiagonal));
    painter.drawPolygon(boxOutline(layout.reference, layout.boxHalfDiagonal));
    painter.setPen(QPen(dropOutColour(), 1.0));
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& box : layout.writeInBoxes)
        painter.drawRect(box);
    paintBubbles(painter, layout);
    for (const SheetText& text : layout.texts) {
        if (text.text.isEmpty())
            continue;
        // The pen is set again for every text because paintBubbles leaves the drop-out pen on the
        // painter.
        painter.setPen(Qt::black);
        painter.setFont(sheetFont(text.pixelSize, text.bold));
        painter.drawText(text.box, text.flags, text.text);
    }
    painter.restore();
}

QByteArray answerSheetPdf(const SheetLayout& layout, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Legal));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(100); // one device pixel per page pixel of the layout
        writer.setTitle(u"Norvane answer sheet"_s);
        writer.setCreator(u"kvd"_s);
        QPainter painter;
        // error is written without a check, so callers must pass a valid pointer; a failed begin
        // gives an empty array.
        if (!painter.begin(&writer)) {
            *error = u"cannot paint the answer sheet into a PDF"_s;
            return QByteArray();
        }
        paintBlankSheet(painter, layout);
        painter.end();
    }
    return bytes;
}

} // namespace kvd
