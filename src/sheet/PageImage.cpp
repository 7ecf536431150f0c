#include "sheet/PageImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace kvd {
namespace {

// The height of an image of this size scaled to the page's width; 0 for an image of no width.
double heightAtPageWidth(QSize size)
{
    return size.width() > 0 ? double(size.height()) * PageWidth / size.width() : 0;
}

} // namespace

QImage toPageImage(const QImage& scanned, double dotsPerInch)
{
    QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(PageDotsPerInch / 0.0254));
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    if (scanned.isNull())
        return page;

    QImage image = scanned.convertToFormat(QImage::Format_RGB32);
    QSize size = image.size();
    if (dotsPerInch > 0 && std::abs(dotsPerInch - PageDotsPerInch) > 0.5)
        size = QSize(int(std::lround(size.width() * PageDotsPerInch / dotsPerInch)),
                     int(std::lround(size.height() * PageDotsPerInch / dotsPerInch)));
    else if (dotsPerInch <= 0 && size.width() != PageWidth)
        size = QSize(PageWidth, int(std::lround(double(size.height()) * PageWidth / size.width())));
    // Whatever the image or its resolution claims, scaling allocates no more than four pages.
    size = size.boundedTo(QSize(2 * PageWidth, 2 * PageHeight));
    if (size != image.size())
        image = image.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(&page);
    painter.drawImage(0, 0, image);
    return page;
}

QString notAWholePage(QSize size)
{
    // The last row of bubbles ends some 40 pixels above the foot of the page.
    constexpr int ShortestPage = PageHeight - 20;
    constexpr int LongestPage = 2 * PageHeight;
    const double height = heightAtPageWidth(size);
    if (height >= ShortestPage && height <= LongestPage)
        return QString();
    return QStringLiteral(
               "the image of %1 x %2 pixels is not a whole legal page (8.5 x 14 inches: 850 x 1400 "
               "pixels at 100 dots per inch, or the same page at a higher resolution)")
        .arg(size.width())
        .arg(size.height());
}

QString notAPageAtAll(QSize size)
{
    const double height = heightAtPageWidth(size);
    if (height >= PageHeight / 2 && height <= 2 * PageHeight)
        return QString();
    return QStringLiteral(
               "the image of %1 x %2 pixels is not an answer sheet: its proportions are far from a "
               "legal page's (8.5 x 14 inches)")
        .arg(size.width())
        .arg(size.height());
}

namespace {

// Why a file that decoded in the given format is cut short, or nothing.
QString cutShort(const QByteArray& bytes, const QByteArray& format)
{
    const QByteArray kind = format.toLower();
    const bool jpeg = kind == "jpeg" || kind == "jpg";
    if (!jpeg && kind != "gif")
        return QString();
    QByteArray tail = bytes.right(4096);
    // Some writers pad a file after its end: zeros, blanks, line ends, fill bytes.
    while (!tail.isEmpty() && (tail.back() == '\0' || tail.back() == ' ' || tail.back() == '\r' ||
                               tail.back() == '\n' || tail.back() == char(0xFF)))
        tail.chop(1);
    const bool whole = jpeg ? tail.endsWith(QByteArray("\xFF\xD9", 2)) : tail.endsWith(';');
    if (whole)
        return QString();
    return QStringLiteral("the %1 file is cut short (its end is missing)")
        .arg(QString::fromLatin1(kind.toUpper()));
}

} // namespace

QImage decodeImage(const QByteArray& bytes, QString* problem)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format(); // known only before the image is read
    QImage image = reader.read();
    *problem = image.isNull() ? reader.errorString() : cutShort(bytes, format);
    return problem->isEmpty() ? image : QImage();
}

} // namespace kvd
