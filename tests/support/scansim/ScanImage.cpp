/*
 * Builds a simulated scan in four stages, each taking the previous one's output. placeSheet
 * chooses the transforms from page pixels to scan pixels, shifting the sheet so that both boxes
 * and every bubble cell stay inside the scan. printedSheet paints the blank sheet through that
 * placement and re-colours each painted pixel as a mix of grainy paper, drop-out ink and toner.
 * scannerOutput blurs the image, lights it unevenly, adds sensor noise and applies a tone curve.
 * encodeScan writes the file. The seeds given to printedSheet and scannerOutput fix their
 * per-pixel noise, so equal seeds give equal images.
 */
#include "scansim/ScanImage.h"

#include "sheet/SheetGeometry.h"
#include "sheet/SheetPrint.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <cmath>
#include <random>
#include <vector>

namespace kvdtest::scansim {
namespace {

// Keeps the boxes and bubbles this many page pixels inside the scan.
constexpr double KeepInside = 3;

// Rounds half up by adding 0.5 and truncating: 254.6 gives 255, and 127.4 gives 127.
int clampByte(double v)
{
    return std::clamp(int(v + 0.5), 0, 255); // truncation rounds the negatives, which clamp to 0 anyway
}

const std::array<float, 4096>& normalTable()
{
    // Holds 4096 standard normal draws from a fixed-seed generator, built once on first use. Every
    // run then sees the same noise values, and each draw costs only a lookup.
    static const std::array<float, 4096> table = [] {
        std::array<float, 4096> values{};
        std::mt19937 random(20240611u);
        std::normal_distribution<float> normal;
        for (float& v : values)
            v = normal(random);
        return values;
    }();
    return table;
}

QPointF pageCentre(const kvd::SheetLayout& layout)
{
    return QPointF(layout.page.width() / 2.0, layout.page.height() / 2.0);
}

// Moves the pivot to the origin, applies the change, then moves back. With Qt's row-vector order
// the left factor applies first, so the change acts about the pivot.
QTransform about(QPointF pivot, const QTransform& change)
{
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * change *
           QTransform::fromTranslate(pivot.x(), pivot.y());
}

// What the reading must find on the scan: both boxes and every bubble cell.
QList<QPointF> contentPoints(const kvd::SheetLayout& layout)
{
    QList<QPointF> points;
    for (const QPoint top : {layout.anchor, layout.reference}) {
        const QPolygonF box = kvd::boxOutline(top, layout.boxHalfDiagonal);
        points.append(QList<QPointF>(box.begin(), box.end()));
    }
    for (const kvd::SheetItem& item : layout.items) {
        for (int i = 0; i < item.count; ++i) {
            const QPointF cell = kvd::bubbleCell(layout, item, i);
            // Two opposite corners of the bubble's square cell are enough for the bounding box
            // taken in placeSheet.
            points.append({cell, cell + QPointF(kvd::BubbleSide, kvd::BubbleSide)});
        }
    }
    return points;
}

double fitted(double wanted, double low, double high)
{
    // When the range is empty because the content is wider than the page, this returns the middle,
    // which splits the overhang evenly: low 5 and high -3 give 1.
    return low <= high ? std::clamp(wanted, low, high) : (low + high) / 2.0;
}

// The mix of white paper, drop-out ink and black print of a pixel of the blank sheet as painted: the three
// colours are white (255, 255, 255), the drop-out colour (250, 175, 185) and black.
struct PrintMix
{
    // The defaults describe plain paper with no print.
    double paper = 1;
    double dropOut = 0;
    double black = 0;
};

// Solves the mix from red and green alone. White and black have equal red and green, so only the
// drop-out ink makes red exceed green; the ratio (red - green) / (ink red - ink green) gives its
// share. Green is then 255 times paper plus ink green times drop-out, which gives paper, and black
// takes the remainder. Example with the colours above: (252.5, 215) gives drop-out 0.5 and paper
// (215 - 87.5) / 255 = 0.5.
PrintMix mixOf(QRgb painted)
{
    const QColor ink = kvd::dropOutColour();
    const double red = qRed(painted);
    const double green = qGreen(painted);
    PrintMix mix;
    mix.dropOut = std::clamp((red - green) / double(ink.red() - ink.green()), 0.0, 1.0);
    mix.paper = std::clamp((green - ink.green() * mix.dropOut) / 255.0, 0.0, 1.0);
    mix.black = std::max(0.0, 1.0 - mix.paper - mix.dropOut);
    return mix;
}

// A dot screen of the drop-out grey as a mono laser printer makes it: 45 degrees, 1.2 page pixels a period.
bool halftoneDot(QPointF page, double dotRadius)
{
    constexpr double Period = 1.2;
    // Rotates by 45 degrees and divides by the period, so u and v count screen cells.
    const double u = (page.x() + page.y()) * M_SQRT1_2 / Period;
    const double v = (page.y() - page.x()) * M_SQRT1_2 / Period;
    // The offset from the cell centre, in [-0.5, 0.5) cell widths.
    const double fu = u - std::floor(u) - 0.5;
    const double fv = v - std::floor(v) - 0.5;
    // A disc of radius r covers pi r squared of the unit cell. printedSheet therefore passes
    // sqrt(share / pi) to make the dots cover the wanted share.
    return fu * fu + fv * fv < dotRadius * dotRadius;
}

// acc[i] += w * source[i] for i < count, in blocks of a fixed size that the compiler turns into vector code
// (the two never overlap).
void accumulate(quint32* __restrict acc, const uchar* __restrict source, quint32 w, int count)
{
    constexpr int Block = 32;
    int i = 0;
    for (; i + Block <= count; i += Block) {
        for (int j = 0; j < Block; ++j)
            acc[i + j] += w * source[i + j];
    }
    for (; i < count; ++i)
        acc[i] += w * source[i];
}

// The weights sum to 16384 and each accumulator starts at 8192, so the shift by 14 rounds to the
// nearest byte.
void store(uchar* line, const quint32* acc, int count)
{
    for (int i = 0; i < count; ++i)
        line[i] = uchar(acc[i] >> 14);
}

// Blurs every byte of each pixel, one pass across and one pass down, using a kernel of radius
// ceil(3 sigma) and at least 1. For example, sigma 0.5 gives radius 2 and five weights.
void separableGaussian(QImage& image, double sigma)
{
    const int radius = std::max(1, int(std::ceil(3.0 * sigma)));
    std::vector<quint32> weights(static_cast<size_t>(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += std::exp(-k * k / (2.0 * sigma * sigma));
    quint32 sum = 0;
    for (int k = -radius; k <= radius; ++k) {
        weights[size_t(k + radius)] =
            quint32(std::lround(16384.0 * std::exp(-k * k / (2.0 * sigma * sigma)) / total));
        sum += weights[size_t(k + radius)];
    }
    weights[size_t(radius)] += 16384u - sum; // exactly one in fixed point, so white stays white

    const int width = image.width();
    const int height = image.height();
    // This is 4 for RGB32 and 1 for Grayscale8. Every byte is filtered on its own, with neighbours
    // taken one pixel, that is bytes bytes, apart.
    const int bytes = image.depth() / 8;
    const int lineBytes = width * bytes;
    std::vector<quint32> acc(static_cast<size_t>(lineBytes));
    // Across: each line padded with its edge pixels.
    std::vector<uchar> padded(static_cast<size_t>((width + 2 * radius) * bytes));
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = -radius; x < width + radius; ++x)
            std::copy_n(line + std::clamp(x, 0, width - 1) * bytes, bytes,
                        &padded[size_t((x + radius) * bytes)]);
        std::fill(acc.begin(), acc.end(), 8192u);
        // An offset of k*bytes in the padded line makes output pixel x take image pixel x + k -
        // radius, with the edges repeated.
        for (int k = 0; k <= 2 * radius; ++k)
            accumulate(acc.data(), &padded[size_t(k * bytes)], weights[size_t(k)], lineBytes);
        store(line, acc.data(), lineBytes);
    }
    // Down: from a copy of the lines.
    const QImage across = image.copy();
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 8192u);
        for (int k = -radius; k <= radius; ++k)
            accumulate(acc.data(), across.constScanLine(std::clamp(y + k, 0, height - 1)),
                       weights[size_t(k + radius)], lineBytes);
        store(image.scanLine(y), acc.data(), lineBytes);
    }
}

QImage toGrey(const QImage& colour)
{
    QImage grey(colour.size(), QImage::Format_Grayscale8);
    // Keeps the resolution, so the encoded file still records the dpi.
    grey.setDotsPerMeterX(colour.dotsPerMeterX());
    grey.setDotsPerMeterY(colour.dotsPerMeterY());
    for (int y = 0; y < colour.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < colour.width(); ++x)
            out[x] = uchar(qGray(in[x]));
    }
    return grey;
}

// Brightness, contrast about mid-grey, then gamma.
std::array<uchar, 256> toneCurve(const ScanConditions& c)
{
    std::array<uchar, 256> curve{};
    for (int v = 0; v < 256; ++v) {
        // Example: contrast 1.2 and brightness 0 take 200 to 214.4. Gamma above 1 then darkens
        // mid-tones, and gamma 1 leaves 214.
        const double toned = std::clamp((v - 128.0) * c.contrast + 128.0 + c.brightness, 0.0, 255.0);
        curve[size_t(v)] = uchar(clampByte(255.0 * std::pow(toned / 255.0, c.gamma)));
    }
    return curve;
}

} // namespace

float PixelNoise::normal()
{
    return normalTable()[next() & 4095u];
}

// Applies the printer's scale, then the rotation (each about the page centre or the origin, as
// asked), then the clamped shift in page pixels, then a scale of dpi/100 scan pixels per page
// pixel. At 300 dpi that scale is 3.
Placement placeSheet(const kvd::SheetLayout& layout, const ScanConditions& c)
{
    const QPointF centre = pageCentre(layout);
    const QTransform printer = about(c.printScaleAboutCentre ? centre : QPointF(),
                                     QTransform::fromScale(c.printScaleX, c.printScaleY));
    const QTransform turn = about(c.rotateAboutCentre ? centre : QPointF(), QTransform().rotate(c.rotation));
    // QRectF::united passes over rectangles of no size: the bounds are gathered by hand.
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = std::numeric_limits<double>::lowest();
    double bottom = right;
    for (const QPointF& p : contentPoints(layout)) {
        // Bounds are taken before any shift, which lets the shift limits below be read straight
        // off them.
        const QPointF q = (printer * turn).map(p);
        left = std::min(left, q.x());
        top = std::min(top, q.y());
        right = std::max(right, q.x());
        bottom = std::max(bottom, q.y());
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    Placement placement;
    placement.fits = bounds.width() + 2 * KeepInside <= layout.page.width() &&
                     bounds.height() + 2 * KeepInside <= layout.page.height();
    // With page width 850, bounds from 10 to 830 and KeepInside 3, the shift must lie between -7
    // and 17, so a requested 25 becomes 17.
    placement.shift = QPointF(
        fitted(c.shift.x(), KeepInside - bounds.left(), layout.page.width() - KeepInside - bounds.right()),
        fitted(c.shift.y(), KeepInside - bounds.top(), layout.page.height() - KeepInside - bounds.bottom()));
    const double scale = c.dpi / 100.0;
    const QTransform toScan = QTransform::fromTranslate(placement.shift.x(), placement.shift.y()) *
                              QTransform::fromScale(scale, scale);
    placement.paper = turn * toScan;
    placement.printed = printer * placement.paper;
    // The scan's size depends only on the page and the dpi. Paper moved past its edges is cut off.
    placement.size =
        QSize(int(std::lround(layout.page.width() * scale)), int(std::lround(layout.page.height() * scale)));
    return placement;
}

QImage printedSheet(const kvd::SheetLayout& layout, const ScanConditions& c, const Placement& placement,
                    quint32 seed)
{
    QImage image(placement.size, QImage::Format_RGB32);
    // 300 dpi is about 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(c.dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setTransform(placement.printed);
        kvd::paintBlankSheet(painter, layout);
    }

    PixelNoise noise(seed);
    const QColor ink = kvd::dropOutColour();
    const double inkGrey = qGray(ink.rgb());
    // The share of each screen cell that toner must cover so the cell's average equals the
    // drop-out grey. With grey 202 and toner 30, for example, that is 53 / 225, about 0.24.
    const double dotShare = (255.0 - inkGrey) / (255.0 - c.toner);
    const double dotRadius = std::sqrt(dotShare / M_PI);
    // Without dots, a mono print shows the drop-out ink as flat grey.
    const bool dots = c.monoPrinted && c.halftone && c.dpi >= 200;
    const QTransform toPaper = placement.paper.inverted();
    const QTransform toPage = placement.printed.inverted();
    const QRectF paperRect(QPointF(0, 0), QSizeF(layout.page));
    // Both inverses are affine: one step to the right moves by their first row.
    const QPointF paperStep(toPaper.m11(), toPaper.m12());
    const QPointF pageStep(toPage.m11(), toPage.m12());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        QPointF onPaper = toPaper.map(QPointF(0.5, y + 0.5));
        QPointF onPage = toPage.map(QPointF(0.5, y + 0.5));
        for (int x = 0; x < image.width(); ++x, onPaper += paperStep, onPage += pageStep) {
            // Beyond the paper the scanner's background shows, with noise of standard deviation 2.
            if (!paperRect.contains(onPaper)) {
                const int v = clampByte(c.background + 2.0 * noise.normal());
                line[x] = qRgb(v, v, v);
                continue;
            }
            const double paper = c.paperWhite + c.grain * noise.normal();
            // Pixels the painter never touched are still opaque white. They become paper with a
            // warm tint: red +1 and blue -3.
            if (line[x] == 0xffffffffu) {
                line[x] = qRgb(clampByte(paper + 1), clampByte(paper), clampByte(paper - 3));
                continue;
            }
            const PrintMix mix = mixOf(line[x]);
            const double paperRgb[3] = {paper + 1, paper, paper - 3};
            // Ink takes the paper's brightness, so the same ink looks darker on greyer paper.
            double inkRgb[3] = {ink.red() * paper / 255.0, ink.green() * paper / 255.0,
                                ink.blue() * paper / 255.0};
            if (c.monoPrinted) {
                const double grey =
                    dots ? (halftoneDot(onPage, dotRadius) ? c.toner : paper) : inkGrey * paper / 255.0;
                inkRgb[0] = inkRgb[1] = inkRgb[2] = grey;
            }
            // Toner density varies per pixel. Black print and the halftone's grey both use the
            // blend below.
            const double toner = c.toner + 3.0 * noise.normal();
            int out[3];
            for (int i = 0; i < 3; ++i)
                out[i] = clampByte(mix.paper * paperRgb[i] + mix.dropOut * inkRgb[i] + mix.black * toner);
            line[x] = qRgb(out[0], out[1], out[2]);
        }
    }
    return image;
}

QImage scannerOutput(QImage image, const ScanConditions& c, quint32 seed)
{
    // Converting first lets the blur and noise work on one byte per pixel.
    if (c.grey)
        image = toGrey(image);
    // The print's blur is given in page pixels and is scaled to scan pixels. Two Gaussians combine
    // in quadrature, so 0.6 and 0.6 give about 0.85.
    const double printBlur = c.printBlur * c.dpi / 100.0;
    const double sigma = std::sqrt(c.blur * c.blur + printBlur * printBlur);
    // Below 0.15 the kernel would barely differ from identity.
    if (sigma >= 0.15)
        separableGaussian(image, sigma);

    PixelNoise noise(seed);
    std::mt19937 random(seed);
    const double angle = std::uniform_real_distribution<double>(0, 2 * M_PI)(random);
    // Dividing by |cos| + |sin| makes |ax| + |ay| equal the illumination. The gain at a corner
    // then departs from 1 by at most illumination / 250.
    const double spread = std::abs(std::cos(angle)) + std::abs(std::sin(angle));
    const double ax = c.illumination * std::cos(angle) / spread;
    const double ay = c.illumination * std::sin(angle) / spread;
    const std::array<uchar, 256> curve = toneCurve(c);
    const int bytes = image.depth() / 8;
    // In a 4-byte pixel only three bytes are treated as colour, so the fourth is left unchanged.
    const int channels = bytes == 4 ? 3 : 1;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        // v runs from -1 at the top to 1 at the bottom. The gain is 1 + (ay v + ax u) / 250, with
        // u running from -1 to 1 across the width. For illumination 10 and angle 0 it climbs from
        // 0.96 to 1.04, left to right.
        const double v = 2.0 * (y + 0.5) / image.height() - 1.0;
        const float rowGain = float(1.0 + (ay * v - ax) / 250.0);
        const float gainStep = float(2.0 * ax / 250.0 / image.width());
        const float sigma = float(c.noise);
        for (int x = 0; x < image.width(); ++x) {
            const float gain = rowGain + gainStep * (float(x) + 0.5f);
            for (int i = 0; i < channels; ++i) {
                uchar& sample = line[x * bytes + i];
                // Noise is added after the light falloff and before the tone curve, so the curve
                // shapes the noise too.
                const float lit = float(sample) * gain + (sigma > 0 ? sigma * noise.normal() : 0.0f);
                sample = curve[size_t(std::clamp(int(lit + 0.5f), 0, 255))];
            }
        }
    }
    return image;
}

QByteArray encodeScan(const QImage& image, const ScanConditions& c)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, c.format);
    // Quality applies only to the "jpg" format; any other format is written with the writer's
    // defaults.
    if (c.format == "jpg")
        writer.setQuality(c.jpegQuality);
    // An encoding failure ends the test run.
    if (!writer.write(image))
        qFatal("cannot encode a simulated scan as %s: %s", c.format.constData(),
               qPrintable(writer.errorString()));
    return bytes;
}

} // namespace kvdtest::scansim
