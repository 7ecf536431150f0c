#pragma once

// A blot of black pixels on a scanned sheet, as a set with a mask over its bounds, and the solid parts of it
// that are left when everything thin (a pencil stroke, a line of print) is taken away.

#include <QPoint>
#include <QRect>

#include <vector>

namespace kvd {

class PixelShape
{
public:
    PixelShape() = default;
    explicit PixelShape(std::vector<QPoint> pixels);

    const std::vector<QPoint>& pixels() const { return m_pixels; }
    const QRect& bounds() const { return m_bounds; }
    int area() const { return int(m_pixels.size()); }
    bool contains(QPoint p) const;

    // The parts of the shape at least 5 pixels thick all round, each with the pixels of the shape within 4
    // pixels of it (so that the tip of a corner stays with its box), in the order their first pixels are met
    // row by row. A stroke of pencil that touches a box falls away from it; a shape without a part 5 pixels
    // thick has none.
    std::vector<PixelShape> solidParts() const;

private:
    std::vector<QPoint> m_pixels;
    QRect m_bounds;
    std::vector<bool> m_mask; // over m_bounds, row by row
};

} // namespace kvd
