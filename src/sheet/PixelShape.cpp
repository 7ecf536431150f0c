#include "sheet/PixelShape.h"

#include <algorithm>

namespace kvd {
namespace {

constexpr int Thickness = 5; // the side of the square a solid part holds at every one of its pixels
constexpr int Reach = 4;     // how far from a solid part the shape's pixels still belong to it

// A mask over a rectangle, row by row.
struct Grid
{
    QRect rect;
    int left;
    int top;
    int width;
    int height;
    std::vector<uchar> cells;

    explicit Grid(const QRect& r)
        : rect(r), left(r.left()), top(r.top()), width(r.width()), height(r.height()),
          cells(size_t(r.width()) * size_t(r.height()), 0)
    {
    }
    size_t index(int x, int y) const { return size_t(y - top) * size_t(width) + size_t(x - left); }
    bool at(int x, int y) const
    {
        return unsigned(x - left) < unsigned(width) && unsigned(y - top) < unsigned(height) &&
               cells[index(x, y)];
    }
    void set(int x, int y, bool on) { cells[index(x, y)] = on ? 1 : 0; }
};

// Every cell whose whole run from -radius to +radius along the direction is set (erode) or that has any set
// cell in it (dilate).
Grid filtered(const Grid& in, int radius, bool horizontal, bool erode)
{
    Grid out(in.rect);
    for (int y = in.rect.top(); y <= in.rect.bottom(); ++y) {
        for (int x = in.rect.left(); x <= in.rect.right(); ++x) {
            bool value = erode;
            for (int k = -radius; k <= radius && value == erode; ++k) {
                const bool cell = horizontal ? in.at(x + k, y) : in.at(x, y + k);
                value = erode ? cell : cell || value;
            }
            out.set(x, y, value);
        }
    }
    return out;
}

// The 8-connected pieces of the grid's set cells, in the order their first cells are met row by row.
std::vector<std::vector<QPoint>> pieces(Grid grid)
{
    std::vector<std::vector<QPoint>> found;
    for (int y = grid.rect.top(); y <= grid.rect.bottom(); ++y) {
        for (int x = grid.rect.left(); x <= grid.rect.right(); ++x) {
            if (!grid.at(x, y))
                continue;
            std::vector<QPoint> piece;
            std::vector<QPoint> stack{QPoint(x, y)};
            grid.set(x, y, false);
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                piece.push_back(p);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (grid.at(p.x() + dx, p.y() + dy)) {
                            grid.set(p.x() + dx, p.y() + dy, false);
                            stack.push_back(p + QPoint(dx, dy));
                        }
                    }
                }
            }
            found.push_back(std::move(piece));
        }
    }
    return found;
}

} // namespace

PixelShape::PixelShape(std::vector<QPoint> pixels) : m_pixels(std::move(pixels))
{
    for (const QPoint& p : m_pixels)
        m_bounds |= QRect(p, QSize(1, 1));
    m_mask.assign(size_t(m_bounds.width()) * size_t(m_bounds.height()), false);
    for (const QPoint& p : m_pixels)
        m_mask[size_t(p.y() - m_bounds.top()) * size_t(m_bounds.width()) + size_t(p.x() - m_bounds.left())] =
            true;
}

bool PixelShape::contains(QPoint p) const
{
    return m_bounds.contains(p) && m_mask[size_t(p.y() - m_bounds.top()) * size_t(m_bounds.width()) +
                                          size_t(p.x() - m_bounds.left())];
}

std::vector<PixelShape> PixelShape::solidParts() const
{
    Grid shape(m_bounds.adjusted(-Reach, -Reach, Reach, Reach));
    for (const QPoint& p : m_pixels)
        shape.set(p.x(), p.y(), true);
    const int half = Thickness / 2;
    const Grid core = filtered(filtered(shape, half, true, true), half, false, true);
    std::vector<PixelShape> parts;
    for (const std::vector<QPoint>& piece : pieces(core)) {
        // The shape's pixels within reach of this piece of the core.
        Grid near(shape.rect);
        for (const QPoint& p : piece)
            near.set(p.x(), p.y(), true);
        near = filtered(filtered(near, Reach, true, false), Reach, false, false);
        std::vector<QPoint> pixels;
        for (const QPoint& p : m_pixels) {
            if (near.at(p.x(), p.y()))
                pixels.push_back(p);
        }
        parts.emplace_back(std::move(pixels));
    }
    return parts;
}

} // namespace kvd
