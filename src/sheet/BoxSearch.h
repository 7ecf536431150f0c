#pragma once

// Finding the solid black boxes that locate a sheet on a scanned image: the first box-shaped blot in a search
// window, the pixel the reading takes as the box's place, and its corner measured from its edges.

#include "sheet/ScanBitmap.h"

#include <QList>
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
    int area = 0;
    bool turned = false; // a box turned 45 degrees (standing on a corner), not a square one
};

// The boxes met row by row, each row left to right, in the window (both ends included), at most `most`: a
// black pixel seen after a white one whose connected blot holds a box. A box is the solid part of a blot (5
// pixels thick all round, so that pencil strokes touching it fall away), of at least 36 black pixels, 6 to
// 80 pixels across and no more than 1.6 times as long one way as the other, whose 6 x 6 cell passes the box
// test and whose corner lies where its shape puts it; at the side of the image only when that corner is on
// the image, and never filling a corner of the image. Specks, pencil strokes, print, a dark border along the
// side of the image and the dark corner a turned page leaves uncovered are passed over.
QList<FoundBox> findBoxes(const ScanBitmap& bitmap, const QRect& window, int most);
// The first of them.
std::optional<FoundBox> findBox(const ScanBitmap& bitmap, const QRect& window);

// Whether two boxes can be the two printed boxes of one sheet: both turned or both square, and neither more
// than 1.6 times the other's size.
bool sameKindOfBox(const FoundBox& a, const FoundBox& b);

} // namespace kvd
