#include "sheet/BoxCorner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kvd {
namespace {

// A straight line u = a + b v fitted through points by least squares.
struct Line
{
    double a = 0;
    double b = 0;
    bool ok = false;
};

Line fitLine(const std::vector<std::pair<double, double>>& vu)
{
    Line line;
    const double n = double(vu.size());
    if (vu.size() < 2)
        return line;
    double sv = 0, su = 0, svv = 0, svu = 0;
    for (const auto& [v, u] : vu) {
        sv += v;
        su += u;
        svv += v * v;
        svu += v * u;
    }
    const double d = n * svv - sv * sv;
    if (std::abs(d) < 1e-9)
        return line;
    line.b = (n * svu - sv * su) / d;
    line.a = (su - line.b * sv) / n;
    line.ok = true;
    return line;
}

// Where the darkness along a line of pixels, from `from` one pixel at a time in `step`, first reaches
// `level`, between the centres of the pixels on either side: how far from `from`'s centre.
std::optional<double> crossing(const ScanBitmap& bitmap, QPoint from, QPoint step, int count, double level)
{
    double previous = bitmap.darkness(from.x(), from.y());
    if (previous >= level)
        return std::nullopt;
    for (int i = 1; i <= count; ++i) {
        const QPoint p = from + step * i;
        const double d = bitmap.darkness(p.x(), p.y());
        if (d >= level)
            return i - 1 + (level - previous) / (d - previous);
        previous = d;
    }
    return std::nullopt;
}

// The edges of a box, each where its darkness is halfway between the paper and the box's inside: per row
// its left and right edge, per column its top edge. Pixel (x, y) covers x to x + 1 and y to y + 1.
struct Edges
{
    std::vector<std::optional<double>> left, right, top;
};

constexpr int EdgeReach = 3;

Edges edgesOf(const ScanBitmap& bitmap, const PixelShape& blot, double level)
{
    const QRect& b = blot.bounds();
    std::vector<int> first(size_t(b.height()), b.right() + 1), last(size_t(b.height()), b.left()),
        top(size_t(b.width()), b.bottom() + 1);
    for (const QPoint& p : blot.pixels()) {
        const size_t row = size_t(p.y() - b.top());
        const size_t column = size_t(p.x() - b.left());
        first[row] = std::min(first[row], p.x());
        last[row] = std::max(last[row], p.x());
        top[column] = std::min(top[column], p.y());
    }
    // An edge cut off by the side of the image is not the box's.
    const QRect image(-bitmap.origin(), QSize(bitmap.width(), bitmap.height()));
    Edges edges;
    const int span = 2 * EdgeReach;
    for (int row = 0; row < b.height(); ++row) {
        const int y = b.top() + row;
        const int l = first[size_t(row)];
        const int r = last[size_t(row)];
        const std::optional<double> left =
            l > image.left() ? crossing(bitmap, QPoint(l - EdgeReach, y), QPoint(1, 0), span, level)
                             : std::nullopt;
        const std::optional<double> right =
            r < image.right() ? crossing(bitmap, QPoint(r + EdgeReach, y), QPoint(-1, 0), span, level)
                              : std::nullopt;
        edges.left.push_back(left ? std::optional(l - EdgeReach + 0.5 + *left) : std::nullopt);
        edges.right.push_back(right ? std::optional(r + EdgeReach + 0.5 - *right) : std::nullopt);
    }
    for (int column = 0; column < b.width(); ++column) {
        const int x = b.left() + column;
        const int t = top[size_t(column)];
        const std::optional<double> down =
            t > image.top() ? crossing(bitmap, QPoint(x, t - EdgeReach), QPoint(0, 1), span, level)
                            : std::nullopt;
        edges.top.push_back(down ? std::optional(t - EdgeReach + 0.5 + *down) : std::nullopt);
    }
    return edges;
}

void addPoint(std::vector<std::pair<double, double>>& points, double v, const std::optional<double>& u)
{
    if (u)
        points.emplace_back(v, *u);
}

// A line through the points with the slope given (u = a + slope v).
Line lineWithSlope(const std::vector<std::pair<double, double>>& vu, double slope)
{
    Line line;
    if (vu.empty())
        return line;
    double sum = 0;
    for (const auto& [v, u] : vu)
        sum += u - slope * v;
    line.a = sum / double(vu.size());
    line.b = slope;
    line.ok = true;
    return line;
}

// Two edges of a box that meet at a right angle, each fitted on its own where it is long enough; an edge
// cut short by the side of the image takes the slope at a right angle to the other. `crossed(b)` is the
// slope of the second edge at a right angle to a first of slope b.
constexpr size_t EnoughPoints = 4;

template <typename Crossed>
bool fitCorner(const std::vector<std::pair<double, double>>& first,
               const std::vector<std::pair<double, double>>& second, Crossed crossed, Line& one, Line& two)
{
    one = fitLine(first);
    two = fitLine(second);
    const bool firstWhole = one.ok && first.size() >= EnoughPoints;
    const bool secondWhole = two.ok && second.size() >= EnoughPoints;
    if (firstWhole && secondWhole)
        return true;
    if (firstWhole) {
        two = lineWithSlope(second, crossed(one.b));
        return two.ok;
    }
    if (secondWhole) {
        one = lineWithSlope(first, crossed(two.b));
        return one.ok;
    }
    return false;
}

// The top corner of a box turned 45 degrees: where its two upper edges meet.
std::optional<QPointF> diamondCorner(const PixelShape& blot, const Edges& edges)
{
    const QRect& b = blot.bounds();
    const int half = b.height() / 2;
    const int skip = std::max(1, half / 6);
    std::vector<std::pair<double, double>> leftEdge, rightEdge;
    for (int row = skip; row <= half - skip; ++row) {
        const double y = b.top() + row + 0.5;
        addPoint(leftEdge, y, edges.left[size_t(row)]);
        addPoint(rightEdge, y, edges.right[size_t(row)]);
    }
    // Both edges as x = a + b y; at a right angle, b1 b2 = -1.
    Line l;
    Line r;
    if (!fitCorner(
            leftEdge, rightEdge, [](double slope) { return -1 / slope; }, l, r) ||
        std::abs(l.b - r.b) < 0.5)
        return std::nullopt;
    const double y = (r.a - l.a) / (l.b - r.b);
    return QPointF(l.a + l.b * y, y);
}

// The top-left corner of a square box: where its top and left edges meet.
std::optional<QPointF> squareCorner(const PixelShape& blot, const Edges& edges)
{
    const QRect& b = blot.bounds();
    const int skipColumns = std::max(1, b.width() / 5);
    const int skipRows = std::max(1, b.height() / 5);
    std::vector<std::pair<double, double>> topEdge, leftEdge;
    for (int column = skipColumns; column < b.width() - skipColumns; ++column)
        addPoint(topEdge, b.left() + column + 0.5, edges.top[size_t(column)]);
    for (int row = skipRows; row < b.height() - skipRows; ++row)
        addPoint(leftEdge, b.top() + row + 0.5, edges.left[size_t(row)]);
    // The top edge as y = a + b x, the left one as x = a + b y; at a right angle, b1 = -b2.
    Line top;
    Line left;
    if (!fitCorner(
            topEdge, leftEdge, [](double slope) { return -slope; }, top, left) ||
        std::abs(1 - left.b * top.b) < 1e-6)
        return std::nullopt;
    const double x = (left.a + left.b * top.a) / (1 - left.b * top.b);
    return QPointF(x, top.a + top.b * x);
}

} // namespace

double paperAround(const ScanBitmap& bitmap, const QRect& bounds)
{
    const QRect frame = bounds.adjusted(-EdgeReach, -EdgeReach, EdgeReach, EdgeReach);
    std::vector<int> values;
    for (int x = frame.left(); x <= frame.right(); ++x) {
        values.push_back(bitmap.darkness(x, frame.top()));
        values.push_back(bitmap.darkness(x, frame.bottom()));
    }
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        values.push_back(bitmap.darkness(frame.left(), y));
        values.push_back(bitmap.darkness(frame.right(), y));
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double insideDarkness(const ScanBitmap& bitmap, const PixelShape& blot)
{
    double sum = 0;
    int count = 0;
    for (const QPoint& p : blot.pixels()) {
        if (blot.contains(p + QPoint(1, 0)) && blot.contains(p - QPoint(1, 0)) &&
            blot.contains(p + QPoint(0, 1)) && blot.contains(p - QPoint(0, 1))) {
            sum += bitmap.darkness(p.x(), p.y());
            ++count;
        }
    }
    return count > 0 ? sum / count : 255.0;
}

std::optional<QPointF> measureCorner(const ScanBitmap& bitmap, const PixelShape& box, bool turned,
                                     double level)
{
    const Edges edges = edgesOf(bitmap, box, level);
    return turned ? diamondCorner(box, edges) : squareCorner(box, edges);
}

} // namespace kvd
