// The prepared bitmap: the black-plane threshold on every kind of image, pixel values as a device context
// gives them (outside the image neither black nor white), and the pixel counts of the box and bubble tests.

#include "sheet/PageImage.h"
#include "sheet/ScanBitmap.h"
#include "sheet/SheetPrint.h"

#include <QTest>

using namespace kvd;

namespace {

// A white grey bitmap whose listed pixels are black.
ScanBitmap bitmapWith(QSize size, const QList<QPoint>& black, int greyValue = 0)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(255);
    for (const QPoint& p : black)
        image.scanLine(p.y())[p.x()] = uchar(greyValue);
    return ScanBitmap(image);
}

// The first n pixels of the square from (x + first, y + first) to (x + last, y + last), column by column.
QList<QPoint> firstPixels(QPoint corner, int first, int last, int n)
{
    QList<QPoint> pixels;
    for (int i = first; i <= last; ++i) {
        for (int j = first; j <= last; ++j) {
            if (pixels.size() < n)
                pixels.append(corner + QPoint(i, j));
        }
    }
    return pixels;
}

} // namespace

class TestScanBitmap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blackPlaneThreshold_data();
    void blackPlaneThreshold();
    void pixelValues();
    void markCounts_data();
    void markCounts();
    void cellsPartlyOutside_data();
    void cellsPartlyOutside();
    void pageOfAnyImage_data();
    void pageOfAnyImage();
};

void TestScanBitmap::blackPlaneThreshold_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("black");
    const QList<QImage::Format> colourFormats{QImage::Format_RGB32, QImage::Format_ARGB32,
                                              QImage::Format_RGB888, QImage::Format_Indexed8,
                                              QImage::Format_RGB16};
    for (QImage::Format format : colourFormats) {
        const QByteArray name = QByteArray::number(int(format)) + " ";
        QTest::newRow(name + "plane 76 (largest 179)") << format << QColor(20, 179, 60) << true;
        QTest::newRow(name + "plane 75 (largest 180)") << format << QColor(20, 60, 180) << false;
        QTest::newRow(name + "pencil grey") << format << QColor(100, 100, 104) << true;
        QTest::newRow(name + "the sheet's drop-out colour") << format << dropOutColour() << false;
    }
    QTest::newRow("grey 179") << QImage::Format_Grayscale8 << QColor(179, 179, 179) << true;
    QTest::newRow("grey 180") << QImage::Format_Grayscale8 << QColor(180, 180, 180) << false;
    const int dropOutGrey = qGray(dropOutColour().rgb());
    QTest::newRow("the drop-out colour scanned in grey")
        << QImage::Format_Grayscale8 << QColor(dropOutGrey, dropOutGrey, dropOutGrey) << false;
    QTest::newRow("one-bit black") << QImage::Format_Mono << QColor(Qt::black) << true;
    QTest::newRow("one-bit white") << QImage::Format_Mono << QColor(Qt::white) << false;
}

void TestScanBitmap::blackPlaneThreshold()
{
    QFETCH(QImage::Format, format);
    QFETCH(QColor, colour);
    QFETCH(bool, black);
    QImage source(5, 4, QImage::Format_RGB32);
    source.fill(colour);
    if (format == QImage::Format_Indexed8) {
        source = source.convertToFormat(format, {qRgb(255, 255, 255), colour.rgb()});
    } else {
        source = source.convertToFormat(format);
    }
    // RGB16 keeps only 5 or 6 bits of a component: skip what it cannot hold.
    if (format == QImage::Format_RGB16 && source.pixelColor(0, 0) != colour)
        QSKIP("RGB16 cannot hold this colour");
    const ScanBitmap bitmap = PrepareScanBitmap(source);
    const quint32 expected = black ? ScanBitmap::Black : ScanBitmap::White;
    QCOMPARE(bitmap.pixel(4, 3), expected);
    QCOMPARE(bitmap.image().pixelColor(4, 3), black ? QColor(Qt::black) : QColor(Qt::white));
    QCOMPARE(bitmap.image().format(), QImage::Format_Grayscale8);
}

void TestScanBitmap::pixelValues()
{
    ScanBitmap bitmap = bitmapWith(QSize(30, 20), {{0, 0}, {29, 19}});
    QImage withGrey = bitmap.image();
    withGrey.scanLine(5)[5] = 128;
    bitmap = ScanBitmap(withGrey);
    QCOMPARE(bitmap.pixel(0, 0), ScanBitmap::Black);
    QCOMPARE(bitmap.pixel(1, 0), ScanBitmap::White);
    QCOMPARE(bitmap.pixel(5, 5), 0x808080u); // neither black nor white
    for (const QPoint outside : {QPoint(-1, 0), QPoint(0, -1), QPoint(30, 0), QPoint(0, 20)})
        QCOMPARE(bitmap.pixel(outside.x(), outside.y()), ScanBitmap::Invalid);

    // With the origin moved, addresses are relative to it.
    bitmap.setOrigin(QPoint(10, 4));
    QCOMPARE(bitmap.pixel(-10, -4), ScanBitmap::Black);
    QCOMPARE(bitmap.pixel(19, 15), ScanBitmap::Black);
    QCOMPARE(bitmap.pixel(20, 15), ScanBitmap::Invalid);
    QVERIFY(bitmap.contains(QRect(-10, -4, 30, 20)));
    QVERIFY(!bitmap.contains(QRect(-11, -4, 30, 20)));
}

void TestScanBitmap::markCounts_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<QPoint>>("black"); // relative to the cell's corner
    QTest::addColumn<bool>("marked");
    QTest::newRow("box cell, 10 of 36") << 6 << firstPixels({}, 0, 5, 10) << false;
    QTest::newRow("box cell, 11 of 36") << 6 << firstPixels({}, 0, 5, 11) << true;
    QTest::newRow("bubble, 25 of the inner 144") << 16 << firstPixels({}, 2, 13, 25) << false;
    QTest::newRow("bubble, 26 of the inner 144") << 16 << firstPixels({}, 2, 13, 26) << true;
    QList<QPoint> border;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            if (i < 2 || i > 13 || j < 2 || j > 13)
                border.append(QPoint(i, j));
        }
    }
    QTest::newRow("bubble, its whole two-pixel border") << 16 << border << false;
    QTest::newRow("bubble, the border and 25 inside") << 16 << border + firstPixels({}, 2, 13, 25) << false;
}

void TestScanBitmap::markCounts()
{
    QFETCH(int, side);
    QFETCH(QList<QPoint>, black);
    const QPoint corner(7, 9);
    QList<QPoint> pixels;
    for (const QPoint& p : black)
        pixels.append(corner + p);
    QVERIFY(!IsBoxMarked(bitmapWith(QSize(40, 40), pixels, 1), corner, side)); // grey 1 is not black
    QTEST(IsBoxMarked(bitmapWith(QSize(40, 40), pixels), corner, side), "marked");

    // The same cell read through an origin.
    ScanBitmap moved = bitmapWith(QSize(40, 40), pixels);
    moved.setOrigin(QPoint(5, 5));
    QTEST(IsBoxMarked(moved, corner - QPoint(5, 5), side), "marked");
}

void TestScanBitmap::cellsPartlyOutside_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("marked");
    QTest::newRow("box cell, 12 pixels inside") << QPoint(-4, 0) << 6 << true;
    QTest::newRow("box cell, 6 pixels inside") << QPoint(-5, 0) << 6 << false;
    QTest::newRow("box cell below the image, 12 inside") << QPoint(10, 36) << 6 << true;
    QTest::newRow("bubble, 36 sampled pixels inside") << QPoint(-10, 0) << 16 << true;
    QTest::newRow("bubble, 24 sampled pixels inside") << QPoint(-12, 0) << 16 << false;
}

// Pixels outside the image are not black: only the part of a cell inside the image counts.
void TestScanBitmap::cellsPartlyOutside()
{
    QFETCH(QPoint, corner);
    QFETCH(int, side);
    QImage black(40, 40, QImage::Format_Grayscale8);
    black.fill(0);
    QTEST(IsBoxMarked(ScanBitmap(black), corner, side), "marked");
}

// Any image, at any claimed resolution, becomes one page of 850 x 1400 pixels, and its scaling never
// allocates more than a few pages, however far its proportions or its resolution are from a sheet's.
void TestScanBitmap::pageOfAnyImage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("dotsPerInch");
    QTest::newRow("legal at 200 dpi") << QSize(1700, 2800) << 200.0;
    QTest::newRow("a strip 2 pixels wide") << QSize(2, 6000) << 0.0;
    QTest::newRow("a resolution of a thousandth of a dot") << QSize(850, 1400) << 0.001;
    QTest::newRow("a banner") << QSize(6000, 2) << 0.0;
}

void TestScanBitmap::pageOfAnyImage()
{
    QFETCH(QSize, size);
    QFETCH(double, dotsPerInch);
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0);
    const QImage page = toPageImage(image, dotsPerInch);
    QCOMPARE(page.size(), QSize(PageWidth, PageHeight));
    QCOMPARE(page.format(), QImage::Format_RGB32);
}

QTEST_APPLESS_MAIN(TestScanBitmap)
#include "tst_scanbitmap.moc"
