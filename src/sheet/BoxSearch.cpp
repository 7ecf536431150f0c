#include "sheet/BoxSearch.h"

#include "sheet/BoxCorner.h"
#include "sheet/PixelShape.h"
#include "sheet/SheetGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace kvd {
namespace {

constexpr int MaxSide = 80;
constexpr int MinSide = 6;
constexpr int MinArea = 36;
// How much taller than wide (or wider than tall) a box may be.
constexpr double MostStretched = 1.6;
// A blot around a box (the box with pencil strokes touching it) is followed this far beyond the window and
// up to this many pixels.
constexpr int BlotReach = 120;
constexpr size_t MostBlotPixels = 30000;
// A box filling less of its bounding square than this is a box turned 45 degrees, more a square one.
constexpr double SquareFill = 0.75;
// How far (in pixels, either way) the first black pixel of a box may lie from its measured corner and still
// stand for it: a pixel of a clean box always does.
constexpr double FirstPixelTolerance = 1.5;
// How far (in pixels) the measured corner may lie outside the box's bounds where it should be.
constexpr double CornerSlack = 2.5;

enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };

QRect imageRect(const ScanBitmap& bitmap)
{
    return QRect(-bitmap.origin(), QSize(bitmap.width(), bitmap.height()));
}

// The black pixels connected to seeds (8 neighbours) within a region of the bitmap, each pixel taken once.
class Blots
{
public:
    Blots(const ScanBitmap& bitmap, const QRect& region)
        : m_bitmap(bitmap), m_region(region), m_taken(size_t(region.width()) * size_t(region.height()), false)
    {
    }

    bool taken(QPoint p) const { return m_taken[index(p)]; }

    // The blot of the seed, as far as it lies in the region and up to a size no box reaches.
    PixelShape fill(QPoint seed)
    {
        std::vector<QPoint> pixels;
        std::vector<QPoint> stack{seed};
        m_taken[index(seed)] = true;
        while (!stack.empty() && pixels.size() <= MostBlotPixels) {
            const QPoint p = stack.back();
            stack.pop_back();
            pixels.push_back(p);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    if (m_bitmap.pixel(q.x(), q.y()) != ScanBitmap::Black)
                        continue;
                    if (m_region.contains(q) && !m_taken[index(q)]) {
                        m_taken[index(q)] = true;
                        stack.push_back(q);
                    }
                }
            }
        }
        return PixelShape(std::move(pixels));
    }

private:
    size_t index(QPoint p) const
    {
        return size_t(p.y() - m_region.top()) * size_t(m_region.width()) + size_t(p.x() - m_region.left());
    }

    const ScanBitmap& m_bitmap;
    QRect m_region;
    std::vector<bool> m_taken;
};

int sidesTouched(const PixelShape& shape, const QRect& image)
{
    const QRect& b = shape.bounds();
    return (b.left() <= image.left() ? Left : 0) | (b.top() <= image.top() ? Top : 0) |
           (b.right() >= image.right() ? Right : 0) | (b.bottom() >= image.bottom() ? Bottom : 0);
}

bool lessRowByRow(QPoint a, QPoint b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

// The first pixel of the box in the window, row by row, whose box cell passes the box test.
std::optional<QPoint> firstPixel(const ScanBitmap& bitmap, std::vector<QPoint> pixels, const QRect& window)
{
    std::sort(pixels.begin(), pixels.end(), lessRowByRow);
    for (const QPoint& p : pixels) {
        if (window.contains(p) && IsBoxMarked(bitmap, p, BoxCellSide))
            return p;
    }
    return std::nullopt;
}

bool boxSized(const QRect& b, int area)
{
    const double stretch = double(std::max(b.width(), b.height())) / std::min(b.width(), b.height());
    return area >= MinArea && b.width() >= MinSide && b.height() >= MinSide && b.width() <= MaxSide &&
           b.height() <= MaxSide && stretch <= MostStretched;
}

// Where the corner should lie for the box's shape: at the top row of a turned box, away from its sides; at
// the top-left of a square one.
bool cornerInPlace(QPointF corner, const QRect& b, bool turned)
{
    const double top = b.top();
    const double left = b.left();
    if (std::abs(corner.y() - top) > CornerSlack)
        return false;
    if (turned)
        return corner.x() >= left + b.width() / 4.0 && corner.x() <= left + 3 * b.width() / 4.0;
    return std::abs(corner.x() - left) <= CornerSlack + b.width() / 10.0;
}

std::optional<FoundBox> asBox(const ScanBitmap& bitmap, const PixelShape& part, const QRect& window)
{
    const QRect& b = part.bounds();
    const QRect image = imageRect(bitmap);
    // A box may stand at the side of the image; a blot in its corner is the dark background a turned page
    // leaves uncovered there.
    const int sides = sidesTouched(part, image);
    if (!boxSized(b, part.area()) || std::popcount(unsigned(sides)) >= 2)
        return std::nullopt;
    const std::optional<QPoint> first = firstPixel(bitmap, part.pixels(), window);
    if (!first)
        return std::nullopt;

    FoundBox box;
    box.bounds = b;
    box.area = part.area();
    box.turned = double(part.area()) < SquareFill * b.width() * b.height();
    box.darkness = insideDarkness(bitmap, part);
    const double level = (box.darkness + paperAround(bitmap, b)) / 2;
    const std::optional<QPointF> measured = measureCorner(bitmap, part, box.turned, level);
    // A box at the side of the image is taken only when its corner is seen where it should be: a box cut
    // through its corner would place the sheet wrongly.
    if (measured && !cornerInPlace(*measured, b, box.turned))
        return std::nullopt;
    if (sides != 0 && (!measured || !QRectF(image).contains(*measured)))
        return std::nullopt;
    // Where the corner lies on its pixel: in the middle of the top edge of a turned box's top pixel, at the
    // top-left of a square box's corner pixel.
    const QPointF onPixel = box.turned ? QPointF(0.5, 0) : QPointF(0, 0);
    box.corner = measured.value_or(QPointF(*first) + onPixel);
    // The first black pixel stands for the box unless something in front of the corner (a speck of noise, a
    // blurred edge) took its place, or a square box is turned so that another corner comes first.
    const QPointF off = QPointF(*first) + onPixel - box.corner;
    box.pixel = std::max(std::abs(off.x()), std::abs(off.y())) <= FirstPixelTolerance
                    ? *first
                    : QPoint(int(std::floor(box.corner.x() - onPixel.x() + 0.5)),
                             int(std::floor(box.corner.y() - onPixel.y() + 0.5)));
    return box;
}

} // namespace

QList<FoundBox> findBoxes(const ScanBitmap& bitmap, const QRect& window, int most)
{
    QList<FoundBox> boxes;
    const QRect region = window.adjusted(-BlotReach, -BlotReach, BlotReach, BlotReach) & imageRect(bitmap);
    if (region.isEmpty() || most <= 0)
        return boxes;
    Blots blots(bitmap, region);
    bool whiteSeen = false;
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            const quint32 pixel = bitmap.pixel(x, y);
            if (pixel == ScanBitmap::White) {
                whiteSeen = true;
                continue;
            }
            const QPoint p(x, y);
            if (pixel != ScanBitmap::Black || !whiteSeen || blots.taken(p))
                continue;
            const PixelShape blot = blots.fill(p);
            for (const PixelShape& part : blot.solidParts()) {
                if (std::optional<FoundBox> box = asBox(bitmap, part, window)) {
                    boxes.append(*box);
                    if (boxes.size() >= most)
                        return boxes;
                }
            }
        }
    }
    return boxes;
}

std::optional<FoundBox> findBox(const ScanBitmap& bitmap, const QRect& window)
{
    const QList<FoundBox> boxes = findBoxes(bitmap, window, 1);
    return boxes.isEmpty() ? std::nullopt : std::optional(boxes.first());
}

bool sameKindOfBox(const FoundBox& a, const FoundBox& b)
{
    const double areas = double(std::max(a.area, b.area)) / std::max(1, std::min(a.area, b.area));
    return a.turned == b.turned && areas <= 1.6;
}

} // namespace kvd
