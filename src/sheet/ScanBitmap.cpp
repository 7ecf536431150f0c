/*
 * Reads a scanned sheet's pixels straight from the acquired image's memory, turning each into
 * black or white, or into a darkness from 0 to 255, only when asked. PrepareScanBitmap picks a
 * Source by format and caches the image's bits, stride and size through adopt; for byte images it
 * also fills the two 256-entry tables. grey and plane then decode one pixel. countBlack and
 * darknessSum walk a square: when it lies wholly inside the image they read memory directly
 * through a template per Source, otherwise they read pixel by pixel, treating the outside as
 * neither black nor dark. IsBoxMarked chooses the sampled square and the count a mark needs.
 */
#include "sheet/ScanBitmap.h"

#include "sheet/SheetGeometry.h"

#include <algorithm>
#include <cmath>

namespace kvd {
namespace {

// A colour whose largest component is this or less has a black-plane value of 76 or more.
constexpr int DarkestWhite = 255 - BlackPlaneThreshold;

// Gives only the bitmap's two values, 0 black and 255 white. DarkestWhite is 255 - 76 = 179, so a
// largest component of 179 is black and 180 is white.
constexpr uchar blackOrWhite(unsigned largestComponent)
{
    return largestComponent <= DarkestWhite ? 0 : 255;
}

// The black-plane value is 255 minus the largest component, so pure white gives 0, pure black 255,
// and a component of 179 gives exactly the threshold 76.
constexpr int planeOf(unsigned largestComponent)
{
    return 255 - int(largestComponent);
}

// For each palette index, the bitmap value of that colour, used by Source::Byte images that carry
// a colour table. At most 256 entries are read, since a byte index cannot go further.
std::array<uchar, 256> colourTable(const QList<QRgb>& colours)
{
    std::array<uchar, 256> table{};
    table.fill(0); // an index without a colour shows black
    for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
        const QRgb c = colours.at(i);
        table[size_t(i)] = blackOrWhite(unsigned(std::max({qRed(c), qGreen(c), qBlue(c)})));
    }
    return table;
}

// The darkness of each palette colour, indexed the same way as colourTable.
std::array<uchar, 256> colourPlanes(const QList<QRgb>& colours)
{
    std::array<uchar, 256> planes{};
    planes.fill(255); // as black as the table shows it
    for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
        const QRgb c = colours.at(i);
        planes[size_t(i)] = uchar(planeOf(unsigned(std::max({qRed(c), qGreen(c), qBlue(c)}))));
    }
    return planes;
}

} // namespace

// Keeps the grey bytes as they are: the table is the identity, so only byte 0 reads as black and
// 255 as white. Only byte 0 has a darkness (255); every other byte has 0. m_source stays Byte, and
// m_literal lets image() hand back the stored image without rebuilding it.
ScanBitmap::ScanBitmap(const QImage& grey)
{
    adopt(grey.format() == QImage::Format_Grayscale8 ? grey
                                                     : grey.convertToFormat(QImage::Format_Grayscale8));
    for (int i = 0; i < 256; ++i) {
        m_table[size_t(i)] = uchar(i);
        m_planes[size_t(i)] = i == 0 ? 255 : 0;
    }
    m_literal = true;
}

// Caches the pointer, stride and size that line(), grey() and plane() read for every pixel, so it
// must run before any read. The pointer comes from constBits, which reads without detaching the
// image.
void ScanBitmap::adopt(QImage image)
{
    m_image = std::move(image);
    m_bits = m_image.constBits();
    m_stride = m_image.bytesPerLine();
    m_width = m_image.width();
    m_height = m_image.height();
}

// Gives the bitmap value at image coordinates, which the caller must already have checked lie
// inside the image. A 32-bit pixel is judged by the largest of its three low bytes, so the top
// (alpha) byte of an ARGB32 image is ignored. Rgb888 leaves the switch and reads three bytes per
// pixel.
uchar ScanBitmap::grey(int imageX, int imageY) const
{
    const uchar* line = this->line(imageY);
    switch (m_source) {
    case Source::Byte:
        return m_table[line[imageX]];
    case Source::Rgb32: {
        const quint32 p = reinterpret_cast<const quint32*>(line)[imageX];
        return blackOrWhite(std::max({(p >> 16) & 0xffu, (p >> 8) & 0xffu, p & 0xffu}));
    }
    case Source::Rgb888:
        break;
    }
    const uchar* p = line + 3 * imageX;
    return blackOrWhite(std::max({p[0], p[1], p[2]}));
}

// Uses the same decoding as grey but gives the darkness instead. For Byte images the value comes
// from m_planes, so a literal bitmap gives 255 only for byte 0.
int ScanBitmap::plane(int imageX, int imageY) const
{
    const uchar* line = this->line(imageY);
    switch (m_source) {
    case Source::Byte:
        return m_planes[line[imageX]];
    case Source::Rgb32: {
        const quint32 p = reinterpret_cast<const quint32*>(line)[imageX];
        return planeOf(std::max({(p >> 16) & 0xffu, (p >> 8) & 0xffu, p & 0xffu}));
    }
    case Source::Rgb888:
        break;
    }
    const uchar* p = line + 3 * imageX;
    return planeOf(std::max({p[0], p[1], p[2]}));
}

// Writes 255 minus each pixel's darkness, so darkness 76 becomes grey 179. PrepareScanBitmap on a
// Grayscale8 image turns that back into darkness 255 - 179 = 76 and reads it as black, just as
// this bitmap does. The resolution is copied so the image keeps its scale.
QImage ScanBitmap::planeImage() const
{
    QImage out(m_image.size(), QImage::Format_Grayscale8);
    out.setDotsPerMeterX(m_image.dotsPerMeterX());
    out.setDotsPerMeterY(m_image.dotsPerMeterY());
    for (int y = 0; y < m_image.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < m_image.width(); ++x)
            line[x] = uchar(255 - plane(x, y));
    }
    return out;
}

// Converts from origin-relative to image coordinates and gives 0 outside the image, which lets
// darknessSum add up squares that hang over the edge.
int ScanBitmap::darkness(int x, int y) const
{
    const int ix = x + m_origin.x();
    const int iy = y + m_origin.y();
    if (ix < 0 || iy < 0 || ix >= m_width || iy >= m_height)
        return 0;
    return plane(ix, iy);
}

// Adds up darkness over rows top + first to top + last and columns left + first to left + last in
// image coordinates, which darknessSum has checked lie inside. Each Source gets its own copy of
// the loop with the decoding fixed at compile time.
template <ScanBitmap::Source source> int ScanBitmap::sumInImage(int left, int top, int first, int last) const
{
    const qsizetype stride = m_stride;
    const uchar* row = line(top + first);
    // The rows of a square lie far apart in memory: ask for all of them before adding up the first, so that
    // they arrive together rather than one after another.
    constexpr int Bytes = source == Source::Rgb32 ? 4 : source == Source::Rgb888 ? 3 : 1;
    // Asks for the memory holding the first and last pixel of each row's span; the hint does not
    // change the sum.
    for (int j = 0; j <= last - first; ++j) {
        __builtin_prefetch(row + j * stride + (left + first) * Bytes);
        __builtin_prefetch(row + j * stride + (left + last) * Bytes);
    }
    int sum = 0;
    for (int j = first; j <= last; ++j, row += stride) {
        for (int i = left + first; i <= left + last; ++i) {
            if constexpr (source == Source::Byte) {
                sum += m_planes[row[i]];
            } else if constexpr (source == Source::Rgb32) {
                const quint32 v = reinterpret_cast<const quint32*>(row)[i];
                sum += planeOf(std::max({(v >> 16) & 0xffu, (v >> 8) & 0xffu, v & 0xffu}));
            } else {
                const uchar* c = row + 3 * i;
                sum += planeOf(std::max({c[0], c[1], c[2]}));
            }
        }
    }
    return sum;
}

// An empty square (last < first) sums to 0. A square wholly inside the image goes to the template
// for the bitmap's Source, while one that crosses the edge is summed through darkness, which adds
// 0 for each outside pixel. For example, x = y = 0 with first = -2, last = 2 and the origin at
// image (0, 0) crosses the left and top edges, so only the 9 pixels at offsets 0 to 2 add
// anything.
int ScanBitmap::darknessSum(int x, int y, int first, int last) const
{
    if (last < first)
        return 0;
    if (contains(QRect(QPoint(x + first, y + first), QPoint(x + last, y + last)))) {
        const int left = x + m_origin.x();
        const int top = y + m_origin.y();
        switch (m_source) {
        case Source::Byte:
            return sumInImage<Source::Byte>(left, top, first, last);
        case Source::Rgb32:
            return sumInImage<Source::Rgb32>(left, top, first, last);
        case Source::Rgb888:
            break;
        }
        return sumInImage<Source::Rgb888>(left, top, first, last);
    }
    int sum = 0;
    for (int j = first; j <= last; ++j) {
        for (int i = first; i <= last; ++i)
            sum += darkness(x + i, y + j);
    }
    return sum;
}

// A literal bitmap already holds its own values, so the stored image is returned as it is. Any
// other bitmap is rebuilt pixel by pixel through grey, giving only 0 and 255, with the source
// resolution kept.
QImage ScanBitmap::image() const
{
    if (m_literal)
        return m_image;
    QImage out(m_image.size(), QImage::Format_Grayscale8);
    out.setDotsPerMeterX(m_image.dotsPerMeterX());
    out.setDotsPerMeterY(m_image.dotsPerMeterY());
    for (int y = 0; y < m_image.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < m_image.width(); ++x)
            line[x] = grey(x, y);
    }
    return out;
}

// Spreads the byte over the three colour channels: grey 0 gives Black and 255 gives White, while a
// literal bitmap's other greys give values equal to neither.
quint32 ScanBitmap::pixel(int x, int y) const
{
    const int ix = x + m_origin.x();
    const int iy = y + m_origin.y();
    if (ix < 0 || iy < 0 || ix >= m_width || iy >= m_height)
        return Invalid;
    return quint32(grey(ix, iy)) * 0x010101u;
}

// An empty rectangle is tested through QRect::contains; any other is tested by its edges in image
// coordinates. For a 10-pixel-wide image with the origin at (0, 0), a rectangle starting at x 5
// with width 5 fits, but one with width 6 does not.
bool ScanBitmap::contains(const QRect& rect) const
{
    if (rect.isEmpty())
        return QRect(QPoint(0, 0), m_image.size()).contains(rect.translated(m_origin));
    const int left = rect.left() + m_origin.x();
    const int top = rect.top() + m_origin.y();
    return left >= 0 && top >= 0 && left + rect.width() <= m_width && top + rect.height() <= m_height;
}

template <ScanBitmap::Source source>
int ScanBitmap::countInImage(int left, int top, int first, int last, int enough) const
{
    // Row by row, which reads memory in order; a count that reaches `enough` ends the test whichever way
    // the square is walked.
    const qsizetype stride = m_stride;
    const uchar* row = line(top + first);
    int count = 0;
    for (int j = first; j <= last; ++j, row += stride) {
        for (int i = left + first; i <= left + last; ++i) {
            if constexpr (source == Source::Byte) {
                count += m_table[row[i]] == 0;
            } else if constexpr (source == Source::Rgb32) {
                const quint32 v = reinterpret_cast<const quint32*>(row)[i];
                // All three components being at or below DarkestWhite is the same test as the
                // largest one being at or below it, which is how blackOrWhite decides.
                count += ((v >> 16) & 0xffu) <= DarkestWhite && ((v >> 8) & 0xffu) <= DarkestWhite &&
                         (v & 0xffu) <= DarkestWhite;
            } else {
                const uchar* c = row + 3 * i;
                count += c[0] <= DarkestWhite && c[1] <= DarkestWhite && c[2] <= DarkestWhite;
            }
        }
        if (count >= enough)
            return count;
    }
    return count;
}

// Takes the direct path when the whole square is inside. Otherwise it walks the square through
// pixel(), where an outside pixel is Invalid and never counts, and stops at the pixel that brings
// the count to enough, so this path never passes it.
int ScanBitmap::countBlack(int x, int y, int first, int last, int enough) const
{
    if (last < first)
        return 0;
    if (contains(QRect(QPoint(x + first, y + first), QPoint(x + last, y + last)))) {
        // The whole square lies in the image: read its memory directly.
        const int left = x + m_origin.x();
        const int top = y + m_origin.y();
        switch (m_source) {
        case Source::Byte:
            return countInImage<Source::Byte>(left, top, first, last, enough);
        case Source::Rgb32:
            return countInImage<Source::Rgb32>(left, top, first, last, enough);
        case Source::Rgb888:
            break;
        }
        return countInImage<Source::Rgb888>(left, top, first, last, enough);
    }
    int count = 0;
    for (int i = first; i <= last; ++i) {
        for (int j = first; j <= last; ++j) {
            if (pixel(x + i, y + j) == Black && ++count >= enough)
                return count;
        }
    }
    return count;
}

// Leaves formats the readers can decode unconverted: 32-bit and 24-bit colour keep their memory
// and only set the Source, and grey gets tables built from the threshold. Indexed images get
// tables from their palette, 1-bit images are converted to indexed first, and any other format is
// converted to RGB32.
ScanBitmap PrepareScanBitmap(const QImage& acquired)
{
    ScanBitmap bitmap;
    if (acquired.isNull())
        return bitmap;
    switch (acquired.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        bitmap.adopt(acquired);
        bitmap.m_source = ScanBitmap::Source::Rgb32;
        break;
    case QImage::Format_RGB888:
        bitmap.adopt(acquired);
        bitmap.m_source = ScanBitmap::Source::Rgb888;
        break;
    case QImage::Format_Grayscale8:
        bitmap.adopt(acquired);
        // For grey bytes the largest component is the byte itself, so byte 179 reads as black with
        // darkness 76 and byte 180 as white with darkness 75.
        for (int i = 0; i < 256; ++i) {
            bitmap.m_table[size_t(i)] = blackOrWhite(unsigned(i));
            bitmap.m_planes[size_t(i)] = uchar(planeOf(unsigned(i)));
        }
        break;
    case QImage::Format_Indexed8:
        bitmap.adopt(acquired);
        bitmap.m_table = colourTable(acquired.colorTable());
        bitmap.m_planes = colourPlanes(acquired.colorTable());
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        bitmap.adopt(acquired.convertToFormat(QImage::Format_Indexed8));
        bitmap.m_table = colourTable(bitmap.m_image.colorTable());
        bitmap.m_planes = colourPlanes(bitmap.m_image.colorTable());
        break;
    default:
        bitmap.adopt(acquired.convertToFormat(QImage::Format_RGB32));
        bitmap.m_source = ScanBitmap::Source::Rgb32;
        break;
    }
    return bitmap;
}

// For side 16, offsets 2 to 13 cover 12 x 12 = 144 pixels, the threshold is 25.6, and enough is
// floor(25.6) + 1 = 26. For BoxCellSide every offset from 0 to BoxCellSide - 1 is sampled and the
// threshold is fixed at 36 * 0.3 = 10.8, so enough is 11.
bool IsBoxMarked(const ScanBitmap& bitmap, QPoint corner, int side)
{
    int first = 2;
    int last = side - 3;
    float threshold = static_cast<float>(double(side) * side * 0.1);
    if (side == BoxCellSide) {
        first = 0;
        last = BoxCellSide - 1;
        threshold = static_cast<float>(36 * 0.3);
    }
    // The smallest count above the threshold.
    const int enough = static_cast<int>(std::floor(threshold)) + 1;
    // countBlack stops early only once the count has reached enough, so this comparison gives the
    // same answer a full count would.
    return bitmap.countBlack(corner.x(), corner.y(), first, last, enough) >= enough;
}

} // namespace kvd
