/*
 * Paints each row's planned pencil work onto a scanned page image: fills and erasures in their
 * bubbles, an optional tick beside a bubble, then stray lines and specks that keep off the bubbles
 * and the boxes. Each drawing is painted in page pixels through toScan into a small white tile by
 * pencilTile, which adds paper tooth and grain and then multiplies the tile into the scan, so
 * graphite can only darken it. BubbleIndex places every bubble centre from the sheet geometry and
 * answers the nearest-centre questions behind the clearance checks. All randomness comes from the
 * one generator passed in, drawn in a fixed order, so a seed repeats the same page.
 */
#include "scansim/Pencil.h"

#include "scansim/ScanImage.h"

#include "sheet/SheetGeometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace kvdtest::scansim {
namespace {

using namespace Qt::StringLiterals;

// Also sets the erasure radius and the clearances that ticks, stray lines and specks keep from the
// bubbles.
constexpr double Ring = 7.0; // radius of the printed ring, page pixels

struct Dice
{
    // Borrowed from the caller, so every helper draws from one shared sequence.
    std::mt19937& random;

    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double p) { return uniform(0, 1) < p; }
    // A zero-mean normal draw with the given standard deviation.
    double normal(double sigma) { return std::normal_distribution<double>(0, sigma)(random); }
    // Each coordinate drawn in turn (the order of a function's arguments is not fixed).
    QPointF point(double xLow, double xHigh, double yLow, double yHigh)
    {
        const double x = uniform(xLow, xHigh);
        return QPointF(x, uniform(yLow, yHigh));
    }
    // A step of a length in [shortest, longest] in a random direction within `spread` degrees of `degrees`.
    QPointF step(double degrees, double spread, double shortest, double longest)
    {
        // The spread is applied on both sides of the angle, so the width of the cone is twice
        // `spread`.
        const QPointF unit = direction(degrees + uniform(-spread, spread));
        return unit * uniform(shortest, longest);
    }
    QPointF direction(double degrees)
    {
        return QPointF(std::cos(qDegreesToRadians(degrees)), std::sin(qDegreesToRadians(degrees)));
    }
};

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// The bubble centres of the sheet, found by place.
class BubbleIndex
{
public:
    // m_first[k] holds the index of item k's first centre in m_centres. A centre is the bubble
    // cell's top-left corner plus half a bubble side, and each centre is also filed under its
    // 24-pixel grid cell.
    explicit BubbleIndex(const kvd::SheetLayout& layout)
    {
        for (int k = 0; k < layout.items.size(); ++k) {
            m_first.append(int(m_centres.size()));
            const kvd::SheetItem& item = layout.items.at(k);
            for (int i = 0; i < item.count; ++i) {
                const QPointF at = QPointF(kvd::bubbleCell(layout, item, i)) +
                                   QPointF(kvd::BubbleSide / 2.0, kvd::BubbleSide / 2.0);
                m_grid[key(at)].push_back(int(m_centres.size()));
                m_centres.append({at, k});
            }
        }
    }

    // The item and bubble must exist in the layout; bubble i of item k is entry m_first[k] + i.
    QPointF centre(int item, int bubble) const { return m_centres.at(m_first.at(item) + bubble).at; }

    // The distance from p to the nearest bubble centre but the one given (up to Cell; beyond, Cell), and
    // that centre's item.
    double nearest(QPointF p, int* item = nullptr, QPointF except = QPointF(-1, -1)) const
    {
        // Only the 3×3 grid cells around p are searched. Any centre nearer than Cell (24) lies in
        // one of them, so results below Cell are exact; farther centres may be missed, hence the
        // cap.
        double best = Cell;
        const std::pair<int, int> at = key(p);
        for (int gx = at.first - 1; gx <= at.first + 1; ++gx) {
            for (int gy = at.second - 1; gy <= at.second + 1; ++gy) {
                const auto cell = m_grid.find({gx, gy});
                if (cell == m_grid.end())
                    continue;
                for (int index : cell->second) {
                    const Centre& c = m_centres.at(index);
                    const double d = length(c.at - p);
                    // `except` is compared exactly, so passing a centre obtained from centre()
                    // skips that very bubble. The default (-1,-1) excludes nothing unless a centre
                    // lies exactly there.
                    if (c.at != except && d < best) {
                        best = d;
                        // When no centre lies within Cell, *item is left untouched, so the
                        // caller's starting value (for example -1) remains.
                        if (item)
                            *item = c.item;
                    }
                }
            }
        }
        return best;
    }

private:
    static constexpr double Cell = 24;
    struct Centre
    {
        QPointF at;
        int item;
    };
    // floor, not truncation, so points with small negative coordinates fall in cell -1 rather than
    // sharing cell 0.
    static std::pair<int, int> key(QPointF p)
    {
        return {int(std::floor(p.x() / Cell)), int(std::floor(p.y() / Cell))};
    }

    QList<Centre> m_centres;
    QList<int> m_first;
    std::map<std::pair<int, int>, std::vector<int>> m_grid;
};

struct Surroundings
{
    // Held by reference, so the Surroundings must not outlive the layout.
    const kvd::SheetLayout& layout;
    BubbleIndex bubbles;

    // On or within `margin` of either box.
    bool nearBox(QPointF p, double margin) const
    {
        // The boxes are diamonds given by their top corner. A point lies within `margin` when its
        // summed absolute offsets from the diamond's centre are at most the half diagonal plus the
        // margin.
        for (const QPoint top : {layout.anchor, layout.reference}) {
            const QPointF centre(top.x() + 0.5, top.y() + layout.boxHalfDiagonal);
            const QPointF d = p - centre;
            if (std::abs(d.x()) + std::abs(d.y()) <= layout.boxHalfDiagonal + margin)
                return true;
        }
        return false;
    }
    bool onPage(QPointF p, double margin) const
    {
        // The page rectangle shrunk by `margin` on every side, so a positive margin keeps points
        // that far inside the edges.
        return QRectF(QPointF(0, 0), QSizeF(layout.page))
            .adjusted(margin, margin, -margin, -margin)
            .contains(p);
    }
    QPointF boxCentre(int which) const
    {
        // 0 picks the anchor box; any other value picks the reference box.
        const QPoint top = which == 0 ? layout.anchor : layout.reference;
        return QPointF(top.x() + 0.5, top.y() + layout.boxHalfDiagonal);
    }
};

// Points along a path, about `step` apart.
QList<QPointF> samples(const QPainterPath& path, double step)
{
    // The first and last points are always included. For example, a path 10 px long with step 0.5
    // gives ceil(20)+1 = 21 points, 0.5 px apart.
    const int count = std::max(2, int(std::ceil(path.length() / step)) + 1);
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.append(path.pointAtPercent(double(i) / (count - 1)));
    return points;
}

// Graphite drawn by `paint` (page pixels, darkening only) into a tile of the scan around `area`, the paper's
// tooth showing through `tooth` of it, then laid over the scan.
template <typename Paint>
void pencilTile(QImage& scan, const QTransform& toScan, const QRectF& area, double tooth, quint32 seed,
                Paint paint)
{
    // The area is mapped to the scan and grown by 2 pixels for antialiased edges, then cut to the
    // scan. When it lies wholly off the scan, nothing is drawn.
    const QRect rect = toScan.mapRect(area).toAlignedRect().adjusted(-2, -2, 2, 2) & scan.rect();
    if (rect.isEmpty())
        return;
    QImage tile(rect.size(), QImage::Format_RGB32);
    // Untouched tile pixels stay 255 and are skipped below, so the scan changes only where
    // graphite fell.
    tile.fill(Qt::white);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(toScan * QTransform::fromTranslate(-rect.x(), -rect.y()));
        // Darken makes overlapping strokes keep the darker grey instead of building up, so the
        // tile's darkness follows the drawing's grey.
        painter.setCompositionMode(QPainter::CompositionMode_Darken);
        paint(painter);
    }
    // Seeded by the caller, so a tile's grain repeats without drawing from the shared generator
    // once per pixel.
    PixelNoise noise(seed);
    for (int y = 0; y < rect.height(); ++y) {
        const auto* graphite = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(scan.scanLine(rect.y() + y)) + rect.x();
        for (int x = 0; x < rect.width(); ++x) {
            // The tile is painted only in greys, so the red channel stands for the grey.
            float g = float(qRed(graphite[x]));
            if (g >= 255.0f)
                continue;
            // With chance `tooth`, the pixel lightens toward white by 35–85 % of its gap, as paper
            // showing through. Otherwise it gets about ±4 grey of noise.
            if (noise.uniform() < tooth)
                g += (255.0f - g) * (0.35f + 0.5f * noise.uniform());
            else
                g += 4.0f * noise.normal();
            // The grey becomes a factor multiplied into the scan. For example, g 90 gives f ≈
            // 0.353, which turns a white scan pixel 255 into 90 and darkens an already dark pixel
            // further.
            const float f = std::clamp(g, 0.0f, 255.0f) / 255.0f;
            const QRgb p = line[x];
            line[x] = qRgb(int(qRed(p) * f + 0.5f), int(qGreen(p) * f + 0.5f), int(qBlue(p) * f + 0.5f));
        }
    }
}

// One pencil stroke along the points, its pressure (grey and width) wandering as it goes.
void stroke(QPainter& painter, const QList<QPointF>& points, double width, int grey, double pressure,
            Dice& dice)
{
    // The drift carries 70 % of its value into the next segment and adds fresh noise with standard
    // deviation 0.7 × pressure, so grey and width wander smoothly along the stroke.
    double drift = 0;
    for (int i = 1; i < points.size(); ++i) {
        drift = 0.7 * drift + dice.normal(pressure * 0.7);
        // Capped at 254 so a very light stroke is never the pure white that pencilTile skips.
        const int g = std::clamp(int(std::lround(grey + drift)), 0, 254);
        // A lighter segment (positive drift) is slightly thinner: a drift of 10 makes it 2.5 %
        // narrower.
        painter.setPen(
            QPen(QColor(g, g, g), width * (1.0 - drift / 400.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Drawn segment by segment so each one gets its own pen.
        painter.drawLine(points.at(i - 1), points.at(i));
    }
}

// A wobbly line from a to b, a point every 2.5 pixels.
QList<QPointF> wobbly(QPointF a, QPointF b, Dice& dice)
{
    const QPointF d = b - a;
    // The unit normal to a→b. The 1e-9 floor keeps a zero-length line from dividing by zero.
    const QPointF across(-d.y() / std::max(length(d), 1e-9), d.x() / std::max(length(d), 1e-9));
    // For example, 20 px gives 8 steps, which is 9 points; a very short line still gets its two
    // ends.
    const int steps = std::max(1, int(length(d) / 2.5));
    QList<QPointF> points;
    for (int i = 0; i <= steps; ++i)
        points.append(a + d * (double(i) / steps) + across * dice.normal(i == 0 || i == steps ? 0.0 : 0.25));
    return points;
}

// Strokes to and fro across a disc of radius `reach`: parallel lines `spacing` apart, or one zig-zag whose
// legs come back every `spacing`.
QList<QList<QPointF>> hatch(QPointF centre, double reach, double angle, double spacing, bool zigzag,
                            Dice& dice)
{
    const QPointF along = dice.direction(angle);
    const QPointF across(-along.y(), along.x());
    QList<QList<QPointF>> lines;
    // A random start within one spacing, so the stroke grid lands differently from fill to fill.
    const double first = -reach + dice.uniform(0, spacing);
    if (!zigzag) {
        // Each line runs 2 × reach long through its offset, which covers the disc; the clip path
        // trims the ends.
        for (double t = first; t <= reach; t += spacing)
            lines.append(
                wobbly(centre + across * t - along * reach, centre + across * t + along * reach, dice));
        return lines;
    }
    QList<QPointF> zig;
    int side = 1;
    // Vertices every half spacing, alternately on either side of the centre line, so the legs come
    // back to the same side once per spacing. The bound runs half a spacing past reach so the last
    // leg still crosses the edge.
    for (double t = first; t <= reach + spacing / 2; t += spacing / 2, side = -side) {
        const QPointF to = centre + across * t + along * (side * reach * dice.uniform(0.9, 1.1));
        if (zig.isEmpty())
            zig.append(to);
        else
            zig.append(wobbly(zig.last(), to, dice).mid(1));
    }
    lines.append(zig);
    return lines;
}

// The share of a unit disc on the near side of a line at signed distance h from the centre.
double discShare(double h)
{
    // Clamping keeps acos and sqrt defined. h = -1 gives 0, h = 0 gives 0.5, and h = 1 gives 1,
    // rising steadily in between.
    h = std::clamp(h, -1.0, 1.0);
    return 1.0 - (std::acos(h) - h * std::sqrt(1.0 - h * h)) / M_PI;
}

// The half-plane that leaves `share` of an ellipse about `centre` on its side, facing `angle`.
QPainterPath halfPlane(QPointF centre, double radius, double share, double angle, Dice& dice)
{
    double low = -1;
    double high = 1;
    // A bisection on the rising discShare. After 40 halvings of [-1, 1], `low` is the offset whose
    // share matches to within about 2e-12.
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (discShare(mid) < share ? low : high) = mid;
    }
    const QPointF n = dice.direction(angle);
    const QPointF t(-n.y(), n.x());
    // The edge lies low × radius along n from the centre. The polygon reaches 4 radii along the
    // edge and back against n, so it keeps the side behind the edge, the side discShare measures.
    // Using sqrt(rx·ry) as the radius makes an ellipse's share approximate.
    const QPointF edge = centre + n * (low * radius);
    const double far = 4 * radius;
    QPainterPath path;
    path.addPolygon(
        QPolygonF{edge + t * far, edge - t * far, edge - t * far - n * far, edge + t * far - n * far});
    path.closeSubpath();
    return path;
}

void drawFill(QImage& scan, const QTransform& toScan, QPointF centre, const Drawing& d, Dice& dice)
{
    // Dark fills sit more tightly on the bubble centre.
    const double jitter = d.style == MarkStyle::Dark ? 0.4 : 0.7;
    const QPointF c = centre + dice.point(-jitter, jitter, -jitter, jitter);
    const bool over = d.style == MarkStyle::Overfilled;
    // Overfilled fills (radius 9–10) spill past the 7-pixel ring; other fills stay about at the
    // ring.
    const double rx = over ? dice.uniform(9, 10) : dice.uniform(6.3, 7.2);
    const double ry = over ? dice.uniform(9, 10) : dice.uniform(6.3, 7.2);
    QPainterPath clip;
    clip.addEllipse(c, rx, ry);
    // A partial fill keeps only the `area` share of its ellipse, on a side facing a random
    // direction.
    if (d.style == MarkStyle::Partial)
        clip = clip.intersected(halfPlane(c, std::sqrt(rx * ry), d.area, dice.uniform(0, 360), dice));
    const double width = d.style == MarkStyle::Hatched ? dice.uniform(1.1, 1.7)
                         : d.style == MarkStyle::Dark  ? dice.uniform(2.2, 2.8)
                                                       : dice.uniform(1.8, 2.6);
    const bool zigzag = d.style == MarkStyle::Hatched && dice.chance(0.5);
    const double spacing = width / d.coverage * (zigzag ? 2.0 : 1.0);
    // A reach of 11 is larger than any fill radius (at most 10), so the clip path, not the line
    // ends, sets the mark's outline.
    const QList<QList<QPointF>> lines = hatch(c, 11, dice.uniform(20, 160), spacing, zigzag, dice);
    // The drift scale passed to stroke: dark fills are the steadiest and hatched fills wander
    // most.
    const double pressure = d.style == MarkStyle::Dark ? 6 : d.style == MarkStyle::Hatched ? 12 : 10;
    // Drawn before painting, since the paint function below draws from the same dice in stroke.
    const quint32 seed = dice.random();
    pencilTile(scan, toScan, QRectF(c - QPointF(12, 12), QSizeF(24, 24)), toothOf(d.style), seed,
               [&](QPainter& p) {
                   p.setClipPath(clip);
                   // A dark fill first gets a solid base slightly lighter than its strokes, so the
                   // paper between strokes is covered; tooth still lightens some pixels.
                   if (d.style == MarkStyle::Dark) {
                       p.setPen(Qt::NoPen);
                       p.setBrush(QColor(d.grey + 8, d.grey + 8, d.grey + 8));
                       p.drawPath(clip);
                   }
                   for (const QList<QPointF>& line : lines)
                       stroke(p, line, width, d.grey, pressure, dice);
               });
}

// A former mark rubbed out: a streaky light smear over `coverage` of the bubble, a faint halo of rubbed paper
// around it, and a few dark specks of graphite left behind.
void drawErasure(QImage& scan, const QTransform& toScan, QPointF centre, const Drawing& d, Dice& dice)
{
    const QPointF c = centre + dice.point(-0.8, 0.8, -0.8, 0.8);
    // A radius of Ring × √coverage makes the smear cover `coverage` of the ring's disc. For
    // example, coverage 0.81 gives radius 6.3.
    const double radius = Ring * std::sqrt(d.coverage);
    QPainterPath smear;
    const QPointF radii = dice.point(0.95, 1.05, 0.95, 1.05) * radius;
    smear.addEllipse(c, radii.x(), radii.y());
    const QList<QList<QPointF>> streaks = hatch(c, radius, dice.uniform(0, 180), 4.0, false, dice);
    QList<std::pair<QPointF, double>> specks;
    for (int i = 0; i < d.specks; ++i)
        specks.append({c + dice.step(180, 180, 0, 5), dice.uniform(0.35, 0.7)});
    const quint32 seed = dice.random();
    pencilTile(scan, toScan, QRectF(c - QPointF(11, 11), QSizeF(22, 22)), 0.03, seed, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(d.halo, d.halo, d.halo));
        // The halo is drawn first, 2.5 and 2 px wider than the smear. Darken lets the darker smear
        // take over where the two overlap.
        p.drawEllipse(c, radius + 2.5, radius + 2);
        // The smear fills at grey + 5 and its streaks run at grey − 3, so it looks streaky around
        // d.grey.
        p.setBrush(QColor(d.grey + 5, d.grey + 5, d.grey + 5));
        p.drawPath(smear);
        p.setClipPath(smear);
        for (const QList<QPointF>& streak : streaks)
            stroke(p, streak, dice.uniform(2.5, 4), d.grey - 3, 3, dice);
        // Specks are not clipped and may lie in the halo or just outside the smear.
        p.setClipping(false);
        p.setPen(Qt::NoPen);
        for (const auto& [at, r] : specks) {
            const int g = dice.between(110, 170);
            p.setBrush(QColor(g, g, g));
            p.drawEllipse(at, r, r * dice.uniform(0.6, 1.0));
        }
    });
}

// A tick or check mark beside one bubble of the item: touching its ring from outside, coming no nearer its
// centre than the ring and keeping clear of every other bubble and of the boxes. False when none fits.
bool drawTick(QImage& scan, const QTransform& toScan, const Surroundings& around, int item, int count,
              Dice& dice)
{
    // One bubble is chosen once, and every attempt tries a different spot around that same bubble.
    const QPointF centre = around.bubbles.centre(item, dice.between(0, count - 1));
    for (int attempt = 0; attempt < 24; ++attempt) {
        const double angle = dice.uniform(0, 360);
        const QPointF out = dice.direction(angle);
        QPainterPath path;
        // Half the time a short dash starts just outside the ring and points roughly outward;
        // otherwise a check mark has its vertex just outside the ring, with a short arm and a
        // longer one.
        if (dice.chance(0.5)) {
            const QPointF start = centre + out * dice.uniform(6.6, 8.0);
            path.moveTo(start);
            path.lineTo(start + dice.step(angle, 25, 5, 9));
        } else {
            const QPointF vertex = centre + out * dice.uniform(6.8, 8.0);
            path.moveTo(vertex + dice.step(angle + 37.5, 12.5, 2.5, 4));
            path.lineTo(vertex);
            path.lineTo(vertex + dice.step(angle - 30, 15, 6, 10));
        }
        const QList<QPointF> points = samples(path, 0.5);
        const bool clear = std::all_of(points.begin(), points.end(), [&](QPointF p) {
            // Every sample must be no nearer its own centre than Ring − 0.7, at least Ring + 2.5
            // from every other centre, 3 px off both boxes and 2 px inside the page.
            return length(p - centre) >= Ring - 0.7 &&
                   around.bubbles.nearest(p, nullptr, centre) >= Ring + 2.5 && !around.nearBox(p, 3) &&
                   around.onPage(p, 2);
        });
        if (!clear)
            continue;
        const double width = dice.uniform(1.4, 2.2);
        const int grey = dice.between(50, 110);
        const quint32 seed = dice.random();
        // The tile is the path's bounding box plus 3 px on each side to hold the stroke width.
        pencilTile(scan, toScan, path.boundingRect().adjusted(-3, -3, 3, 3), 0.08, seed,
                   [&](QPainter& p) { stroke(p, samples(path, 1.5), width, grey, 8, dice); });
        return true;
    }
    return false;
}

// Somewhere to start a stray mark: now and then close beside a box.
QPointF strayStart(const Surroundings& around, double nearFrom, double nearTo, Dice& dice)
{
    // 30 % of starts lie nearFrom to nearTo from a box centre in any direction; the rest fall
    // anywhere on the page.
    if (dice.chance(0.3)) {
        const QPointF box = around.boxCentre(dice.between(0, 1));
        return box + dice.step(180, 180, nearFrom, nearTo);
    }
    return dice.point(0, around.layout.page.width(), 0, around.layout.page.height());
}

// A stray pencil line keeping off the bubbles and the boxes; the items it passes close to.
std::set<int> drawStrayLine(QImage& scan, const QTransform& toScan, const Surroundings& around, Dice& dice)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        const QPointF start = strayStart(around, 15, 30, dice);
        // Control points and end lie within 45 px of the start in each coordinate, so the curve
        // stays local.
        const QPointF first = start + dice.point(-45, 45, -45, 45);
        const QPointF second = start + dice.point(-45, 45, -45, 45);
        const QPointF end = start + dice.point(-45, 45, -45, 45);
        QPainterPath path(start);
        path.cubicTo(first, second, end);
        const QList<QPointF> points = samples(path, 0.7);
        std::set<int> beside;
        bool clear = true;
        for (const QPointF& p : points) {
            int item = -1;
            const double d = around.bubbles.nearest(p, &item);
            // Every sample must pass. The loop still visits all points so the `beside` set is
            // complete for a line that is drawn.
            clear = clear && d >= Ring + 1.5 && !around.nearBox(p, 3) && around.onPage(p, 2);
            // An item counts as passed close to when the line comes within Ring + 4 of one of its
            // centres; since a drawn line keeps at least Ring + 1.5, that is the band 8.5–11 px
            // from a centre.
            if (d < Ring + 4)
                beside.insert(item);
        }
        if (!clear)
            continue;
        const double width = dice.uniform(0.8, 1.8);
        const int grey = dice.between(90, 200);
        const quint32 seed = dice.random();
        pencilTile(scan, toScan, path.boundingRect().adjusted(-3, -3, 3, 3), 0.12, seed,
                   [&](QPainter& p) { stroke(p, samples(path, 1.5), width, grey, 10, dice); });
        // When all 40 attempts fail, nothing is drawn and the set is empty.
        return beside;
    }
    return {};
}

void drawSpeck(QImage& scan, const QTransform& toScan, const Surroundings& around, Dice& dice)
{
    // Up to 20 tries; when every try fails, no speck is drawn.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QPointF at = strayStart(around, 14, 26, dice);
        const double radius = dice.uniform(0.5, 1.3);
        // The bubble clearance is checked at the speck's centre only, while the box margin grows
        // with its radius.
        if (around.bubbles.nearest(at) < Ring + 0.5 || around.nearBox(at, 2 + radius) ||
            !around.onPage(at, 2))
            continue;
        const int grey = dice.between(50, 130);
        const double squash = dice.uniform(0.5, 1.0);
        const quint32 seed = dice.random();
        // A 4×4 tile is enough, since the speck's radius is at most 1.3 px.
        pencilTile(scan, toScan, QRectF(at - QPointF(2, 2), QSizeF(4, 4)), 0.05, seed, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(grey, grey, grey));
            p.drawEllipse(at, radius, radius * squash);
        });
        return;
    }
}

} // namespace

void drawPencil(QImage& scan, const QTransform& toScan, const kvd::SheetLayout& layout, QList<RowPlan>& rows,
                const ScanConditions& conditions, std::mt19937& random)
{
    Dice dice{random};
    // The index is built once per page and shared by every check below.
    const Surroundings around{layout, BubbleIndex(layout)};
    for (int k = 0; k < rows.size(); ++k) {
        RowPlan& row = rows[k];
        // Drawings are painted in plan order; the plan puts an erasure beside a mark first, so the
        // mark is drawn over it.
        for (const Drawing& d : row.drawings) {
            // Each drawing's bubble must be a valid bubble of item k.
            const QPointF centre = around.bubbles.centre(k, d.bubble);
            if (d.kind == Drawing::Erasure)
                drawErasure(scan, toScan, centre, d, dice);
            else
                drawFill(scan, toScan, centre, d, dice);
        }
        // "+tick" is noted only when a tick actually fitted.
        if (row.tick && drawTick(scan, toScan, around, k, layout.items.at(k).count, dice))
            row.note += u"+tick"_s;
    }
    for (int i = 0; i < conditions.strayLines; ++i) {
        for (int item : drawStrayLine(scan, toScan, around, dice)) {
            // Each item is noted once, however many stray lines pass it.
            if (!rows[item].note.contains(u"+stray line"_s))
                rows[item].note += u"+stray line"_s;
        }
    }
    // Specks keep their own clearance from bubbles and leave no note on any row.
    for (int i = 0; i < conditions.straySpecks; ++i)
        drawSpeck(scan, toScan, around, dice);
}

} // namespace kvdtest::scansim
