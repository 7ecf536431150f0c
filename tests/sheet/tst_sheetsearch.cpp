// The anchor and reference searches on bitmaps made by hand: the search windows, the rule that a black
// pixel counts only after a white one, and the skew from the reference.

#include "sheet/SheetReader.h"

#include <QTest>

using namespace kvd;

namespace {

// A rectangle to paint and its grey level. The grey level defaults to 0, so a Paint given only a
// rectangle is black.
struct Paint
{
    QRect rect;
    int grey = 0;
};

// A white page with the rectangles painted in order, wider than the 850-pixel frame, so that only the
// search windows bound the searches.
ScanBitmap page(const QList<Paint>& paints)
{
    QImage image(900, 1400, QImage::Format_Grayscale8);
    image.fill(255);
    for (const Paint& paint : paints) {
        // QRect's bottom() and right() are inclusive, so the rectangle {30, 40, 20, 20} paints x
        // 30 to 49 and y 40 to 59, which is 400 pixels.
        for (int y = paint.rect.top(); y <= paint.rect.bottom(); ++y) {
            for (int x = paint.rect.left(); x <= paint.rect.right(); ++x)
                image.scanLine(y)[x] = uchar(paint.grey);
        }
    }
    return ScanBitmap(image);
}

} // namespace

// Registers Paint with the meta-type system so that QList<Paint> can serve as a QTest data column.
Q_DECLARE_METATYPE(Paint)

class TestSheetSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anchorSearch_data();
    void anchorSearch();
    void referenceSearch_data();
    void referenceSearch();
};

void TestSheetSearch::anchorSearch_data()
{
    QTest::addColumn<QList<Paint>>("paints");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QPoint>("at");
    const Paint box{{30, 40, 20, 20}};
    // Black over x 5 to 849 and y 0 to 199. This covers every searched pixel right of column 4 in
    // the top rows.
    const Paint blackCorner{{5, 0, 845, 200}};
    QTest::newRow("a box") << QList<Paint>{box} << true << QPoint(30, 40);
    QTest::newRow("black from (5, 0) on, no white before the box")
        << QList<Paint>{blackCorner} << false << QPoint();
    // The white pixel is painted after the black area, so it replaces the area's pixel at (5, 0).
    QTest::newRow("a dark area is no box, even after a white pixel")
        << QList<Paint>{blackCorner, {{5, 0, 1, 1}, 255}} << false << QPoint();
    // Grey 128 is neither black nor white. The row expects it not to stand for the white pixel the
    // search needs first.
    QTest::newRow("a grey pixel is not white")
        << QList<Paint>{blackCorner, {{5, 0, 1, 1}, 128}} << false << QPoint();
    // 2 x 5 is 10 pixels. The next row's 2 x 6 is 12 pixels.
    QTest::newRow("a speck of 10 black pixels is passed over")
        << QList<Paint>{{{10, 10, 2, 5}}, box} << true << QPoint(30, 40);
    QTest::newRow("a speck of 12 black pixels is passed over")
        << QList<Paint>{{{10, 10, 2, 6}}, box} << true << QPoint(30, 40);
    QTest::newRow("a blot of 5 x 5 is passed over")
        << QList<Paint>{{{10, 10, 5, 5}}, box} << true << QPoint(30, 40);
    // A bar over x 8 to 67 and y 20 to 21, with a tail down x 8 to 9 to y 30. It ends above the
    // box at y 40.
    QTest::newRow("a pencil stroke is passed over")
        << QList<Paint>{{{8, 20, 60, 2}}, {{8, 22, 2, 9}}, box} << true << QPoint(30, 40);
    // The blot covers x 10 to 109 and y 10 to 29. The only box lies below it, at (30, 60).
    QTest::newRow("a blot larger than a box is passed over")
        << QList<Paint>{{{10, 10, 100, 20}}, {{30, 60, 20, 20}}} << true << QPoint(30, 60);
    // The speck covers x 28 to 29 and y 37 to 39, so it meets the box only at its top-left corner,
    // diagonally.
    QTest::newRow("a speck touching the box above its corner")
        << QList<Paint>{box, {{28, 37, 2, 3}}} << true << QPoint(30, 40);
    QTest::newRow("a box of 6 x 6") << QList<Paint>{{{40, 50, 6, 6}}} << true << QPoint(40, 50);
    // (125, 160) is found, while (126, 40) and (30, 161) are not. So the window's last column is x
    // 125 and its last row is y 160.
    QTest::newRow("corner on the window's last pixel")
        << QList<Paint>{{{125, 160, 10, 10}}} << true << QPoint(125, 160);
    QTest::newRow("right of the window") << QList<Paint>{{{126, 40, 10, 10}}} << false << QPoint();
    QTest::newRow("below the window") << QList<Paint>{{{30, 161, 10, 10}}} << false << QPoint();
    // A box at x 0 is refused and the same box at x 1 is found. The side column itself is what
    // decides.
    QTest::newRow("flush with the side of the image, perhaps cut: passed over")
        << QList<Paint>{{{0, 40, 10, 10}}} << false << QPoint();
    QTest::newRow("a pixel inside the side of the image")
        << QList<Paint>{{{1, 40, 10, 10}}} << true << QPoint(1, 40);
    QTest::newRow("filling the corner of the image: the background beside a turned page")
        << QList<Paint>{{{0, 0, 30, 40}}} << false << QPoint();
}

void TestSheetSearch::anchorSearch()
{
    QFETCH(QList<Paint>, paints);
    QFETCH(bool, found);
    QFETCH(QPoint, at);
    SheetPoint anchor;
    // The anchor is compared only when the search reports success. Its contents on failure are not
    // checked.
    QCOMPARE(FindAnchorBox(page(paints), anchor), found);
    if (found)
        QCOMPARE(QPoint(anchor.x, anchor.y), at);
}

void TestSheetSearch::referenceSearch_data()
{
    QTest::addColumn<QPoint>("anchor");    // in the image
    QTest::addColumn<QPoint>("reference"); // relative to the anchor
    QTest::addColumn<bool>("found");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<float>("skew");
    // Each skew equals the arctangent of the offset's y over x, in degrees. For example, atan(14 /
    // 781) is 0.017924 radians, which is 1.0270 degrees.
    QTest::newRow("level") << QPoint(30, 40) << QPoint(781, 0) << true << QPoint(781, 0) << 0.0f;
    QTest::newRow("14 pixels lower") << QPoint(30, 40) << QPoint(781, 14) << true << QPoint(781, 14)
                                     << 1.0269591f;
    QTest::newRow("higher") << QPoint(30, 40) << QPoint(781, -20) << true << QPoint(781, -20) << -1.4669209f;
    // 741 is found and 730 is not, so the window's left edge lies between them.
    QTest::newRow("first column") << QPoint(30, 40) << QPoint(741, 0) << true << QPoint(741, 0) << 0.0f;
    QTest::newRow("left of the window") << QPoint(30, 40) << QPoint(730, 0) << false << QPoint() << 0.0f;
    // The window ends at 801, or at the right edge of the 850-pixel frame.
    QTest::newRow("anchor at x 60, reference at 790")
        << QPoint(60, 40) << QPoint(790, 0) << true << QPoint(790, 0) << 0.0f;
    // With the anchor at x 60, the frame's edge comes first. Offset 790 puts the box at x 850 and
    // offset 791 puts it at x 851. Only the first is found.
    QTest::newRow("anchor at x 60, reference at 791")
        << QPoint(60, 40) << QPoint(791, 0) << false << QPoint() << 0.0f;
    // With the anchor at x 20, offset 801 is x 821, inside the frame. So here the limit of 801
    // decides.
    QTest::newRow("anchor at x 20, reference at 801")
        << QPoint(20, 40) << QPoint(801, 0) << true << QPoint(801, 0) << 0.0f;
    QTest::newRow("anchor at x 20, reference at 802")
        << QPoint(20, 40) << QPoint(802, 0) << false << QPoint() << 0.0f;
    // The window begins at -88, or at the top of the image.
    QTest::newRow("anchor at y 30, reference a pixel below the top")
        << QPoint(30, 30) << QPoint(781, -29) << true << QPoint(781, -29) << -2.1265233f;
    // 30 - 30 puts the box on image row 0, flush with the top. 30 - 29 puts it on row 1, which is
    // found.
    QTest::newRow("anchor at y 30, reference flush with the top, perhaps cut")
        << QPoint(30, 30) << QPoint(781, -30) << false << QPoint() << 0.0f;
    // The box covers offsets -89 to -80. The search starts at -88 and meets its second row, so the
    // reported y and the skew use -88, giving atan(-88 / 781).
    QTest::newRow("anchor at y 100, reference from -89 met at -88")
        << QPoint(30, 100) << QPoint(781, -89) << true << QPoint(781, -88) << -6.4287477f;
    QTest::newRow("reference at 112")
        << QPoint(30, 40) << QPoint(781, 112) << true << QPoint(781, 112) << 8.1609125f;
    QTest::newRow("reference at 113") << QPoint(30, 40) << QPoint(781, 113) << false << QPoint() << 0.0f;
}

void TestSheetSearch::referenceSearch()
{
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, reference);
    QFETCH(bool, found);
    QFETCH(QPoint, at);
    QFETCH(float, skew);
    // Two 10 x 10 black boxes: the anchor, and the reference placed relative to it.
    ScanBitmap bitmap = page({{{anchor, QSize(10, 10)}}, {{anchor + reference, QSize(10, 10)}}});
    SheetPoint anchorPoint;
    QVERIFY(FindAnchorBox(bitmap, anchorPoint));
    QCOMPARE(QPoint(anchorPoint.x, anchorPoint.y), anchor);
    // The origin is set to the anchor first, so the reference comes back relative to it, as the
    // "at" column expects.
    bitmap.setOrigin(anchor);
    SheetPoint referencePoint;
    QCOMPARE(FindReferenceBox(bitmap, referencePoint), found);
    if (!found)
        return;
    QCOMPARE(QPoint(referencePoint.x, referencePoint.y), at);
    QCOMPARE(referencePoint.theta, skew);
}

// The sheet search needs no widgets, so no QApplication is made.
QTEST_APPLESS_MAIN(TestSheetSearch)
#include "tst_sheetsearch.moc"
