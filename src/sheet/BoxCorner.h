#pragma once

// Measuring a box found on a scanned sheet: its corner to a fraction of a pixel, from where its edges cross
// the grey halfway between the paper and its print, and how dark its print and the paper around it are.

#include "sheet/PixelShape.h"
#include "sheet/ScanBitmap.h"

#include <QPointF>

#include <optional>

namespace kvd {

// The corner of the box whose black pixels are `box`: the top corner of a box turned 45 degrees (where its
// two upper edges meet), the top-left corner of a square one (its top and left edges). An edge cut off by
// the side of the image is fitted at a right angle to the other. Pixel (x, y) covers x to x + 1 and y to
// y + 1. Nothing when too little of the edges is seen.
std::optional<QPointF> measureCorner(const ScanBitmap& bitmap, const PixelShape& box, bool turned,
                                     double level);

// The darkness of the paper around a box: the middle value on a frame a few pixels outside its bounds.
double paperAround(const ScanBitmap& bitmap, const QRect& bounds);

// The mean darkness of the box's pixels inside its edge.
double insideDarkness(const ScanBitmap& bitmap, const PixelShape& box);

} // namespace kvd
