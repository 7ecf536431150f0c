#pragma once

// The black-and-white bitmap a sheet is read from, with a movable origin, and the mark test on it.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <array>

namespace kvd {

// Pixels read as the colour values of a device context: black is 0, white 0xFFFFFF, and any other value
// (a grey of a bitmap made by hand, and every pixel outside the image) is neither. Addresses are taken
// relative to the origin, which starts at the top-left pixel.
//
// A bitmap made by PrepareScanBitmap reads the acquired image's memory through the black-plane threshold
// pixel by pixel as it is asked, so that a sheet costs only the few ten thousand pixels its reading visits;
// image() gives the whole black-and-white image when it is to be kept.
class ScanBitmap
{
public:
    static constexpr quint32 Black = 0x000000;
    static constexpr quint32 White = 0xFFFFFF;
    static constexpr quint32 Invalid = 0xFFFFFFFF; // outside the image

    ScanBitmap() = default;
    // A bitmap holding the grey values of the image as they are: grey 0 is black, 255 white, others neither.
    // Images in another format are converted to Format_Grayscale8 first.
    explicit ScanBitmap(const QImage& grey);

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The bitmap as an 8-bit grey image.
    QImage image() const;
    // The black plane as an 8-bit grey image (grey 255 - plane): pencil as light as the reading weighs it
    // still shows, and the image prepared from it reads as this bitmap does.
    QImage planeImage() const;

    // Moves the origin to a point given in image coordinates.
    void setOrigin(QPoint imagePoint) { m_origin = imagePoint; }
    QPoint origin() const { return m_origin; }

    quint32 pixel(int x, int y) const;
    // True when every pixel of the rectangle (relative to the origin) lies in the image.
    bool contains(const QRect& rect) const;

    // The count of black pixels in the square from (x + first, y + first) to (x + last, y + last); the
    // count stops once it has reached `enough` (it may then pass it), so it tells exactly whether a cell
    // holds `enough` black pixels, which is all the mark test asks.
    int countBlack(int x, int y, int first, int last, int enough) const;

    // How dark a pixel is: its black-plane value, 0 for paper to 255 for black; 0 outside the image. A bitmap
    // holding grey values as they are knows only black (255) and not black (0).
    int darkness(int x, int y) const;
    // The sum of darkness over the square from (x + first, y + first) to (x + last, y + last); pixels outside
    // the image add nothing.
    int darknessSum(int x, int y, int first, int last) const;

private:
    friend ScanBitmap PrepareScanBitmap(const QImage& acquired);

    // How a pixel's grey is found in the image memory: a byte through the table, or the threshold of the
    // largest colour component of a 32-bit or 24-bit pixel.
    enum class Source { Byte, Rgb32, Rgb888 };

    // Takes the image's memory, which stays put while m_image (and each copy of this bitmap) holds it.
    void adopt(QImage image);
    const uchar* line(int imageY) const { return m_bits + qsizetype(imageY) * m_stride; }
    uchar grey(int imageX, int imageY) const;
    int plane(int imageX, int imageY) const;
    template <Source source> int countInImage(int left, int top, int first, int last, int enough) const;
    template <Source source> int sumInImage(int left, int top, int first, int last) const;

    QImage m_image;
    const uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    Source m_source = Source::Byte;
    std::array<uchar, 256> m_table{};
    std::array<uchar, 256> m_planes{}; // the darkness of a byte (Source::Byte)
    bool m_literal = false;            // the grey values are the bitmap's own
    QPoint m_origin;
};

// The black plane of a CMYK separation of the acquired image, made black and white: a pixel whose plane
// value (255 minus the largest of red, green and blue) is 76 or more is black, every other pixel white. Grey
// and indexed images are read through their colours; a null image gives a null bitmap.
ScanBitmap PrepareScanBitmap(const QImage& acquired);

// The plane value from which a pixel counts as black.
constexpr int BlackPlaneThreshold = 76;

// The black-pixel test of the square cell whose top-left pixel is corner (relative to the origin). A side of
// 6 samples all 36 pixels and needs more than 10.8 black ones; any other side s samples offsets 2 to s - 3
// and needs more than s * s * 0.1 (26 of the 144 sampled pixels of a 16-pixel bubble).
bool IsBoxMarked(const ScanBitmap& bitmap, QPoint corner, int side);

} // namespace kvd
