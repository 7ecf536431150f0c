/*
 * Paints the product mark into a white pixmap of the requested size: a rounded navy border, a
 * filled navy disc with a cyan tick, and two lines of text to its right. Every position and size
 * is a fraction of the width or height, so the picture scales with the size. drawFitted places
 * both texts in the same area, one aligned to its top and one to its bottom, shrinking each until
 * it fits the width.
 */
#include "app/Logo.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kvd {

namespace {

// Draws text at the given pixel size, made smaller when it would not fit the width of area.
void drawFitted(QPainter& painter, const QRectF& area, Qt::Alignment vertical, const QString& text,
                int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(bold);
    // Steps down one pixel at a time from the requested size, never below 6. If even 6 pixels is
    // too wide, the loop ends with the font left at 6 and the text may run past the area.
    for (int size = std::max(6, pixelSize); size >= 6; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= area.width())
            break;
    }
    painter.setFont(font);
    painter.drawText(area, Qt::AlignLeft | vertical, text);
}

} // namespace

// Our own mark: a navy disc with a cyan tick beside the product's short name.
QPixmap paintProductLogo(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor navy(0, 0, 128);
    const QColor cyan(0, 200, 220);
    const qreal w = size.width();
    const qreal h = size.height();

    painter.setPen(QPen(navy, 2));
    painter.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), h * 0.08, h * 0.08);

    // A square of side 0.6h, 0.2h from the top, so it is centred vertically. For the 300x120 logo
    // it is 72x72 at (18, 24).
    const QRectF disc(w * 0.06, h * 0.2, h * 0.6, h * 0.6);
    painter.setBrush(navy);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(disc);
    QPainterPath tick;
    tick.moveTo(disc.left() + disc.width() * 0.25, disc.top() + disc.height() * 0.52);
    tick.lineTo(disc.left() + disc.width() * 0.43, disc.top() + disc.height() * 0.7);
    tick.lineTo(disc.left() + disc.width() * 0.76, disc.top() + disc.height() * 0.3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(cyan, h * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);

    // The area starts 0.04w right of the disc and ends 0.04w before the right edge. For 300x120:
    // disc.right() is 90, so the area is x 102 to 288, y 21.6 to 98.4.
    const QRectF textArea(disc.right() + w * 0.04, h * 0.18, w - disc.right() - w * 0.08, h * 0.64);
    painter.setPen(navy);
    // At a height of 120 the requested pixel sizes are 36 for the upper text and 13 for the lower.
    drawFitted(painter, textArea, Qt::AlignTop, QStringLiteral("KVD"), int(h * 0.3), true);
    drawFitted(painter, textArea, Qt::AlignBottom, QStringLiteral("NORVANE"), int(h * 0.11), false);
    return pixmap;
}

} // namespace kvd
