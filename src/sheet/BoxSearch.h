#pragma once

// Finding the solid black boxes that locate a sheet on a scanned image: the first box-shaped blot in a search
// window, the pixel the reading takes as the box's place, and its corner measured from its edges.

#include "sheet/ScanBitmap.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

namespace kvd {

// A box found in a search window. Coordinates are relative to the bitmap's origin.
struct FoundBox
{
    // The pixel the box stands at: its first black pixel row by row, as long as that lies on the corner;
    // otherwise (a speck of noise or a blurred edge in front of the corner) the corner's own pixel.
    QPoint pixel;
    // The corner measured from the box's edges, to a fraction of a pixel: the top corner of a box turned 45
    // degrees, the top-left corner of a square box. Pixel (x, y) covers x to x + 1 and y to y + 1.
    QPointF corner;
    // How dark the print of the box is inside: its mean black-plane value.
    double darkness = 255;
    QRect bounds;
};

// The first box met row by row, each row left to right, in the window (both ends included): a black pixel
// seen after a white one whose connected blot is a box. A box is solid (it holds a square of 4 x 4 black
// pixels and at least 36 black pixels in all, and its 6 x 6 cell passes the box test), at least 6 and at most
// 80 pixels across, and does not fill a corner of the image: specks, pencil strokes, print, a dark border
// along the edge of the image and the dark corner a turned page leaves uncovered are passed over.
std::optional<FoundBox> findBox(const ScanBitmap& bitmap, const QRect& window);

} // namespace kvd
