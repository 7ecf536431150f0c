// Points and bubble steps of the sheet geometry: single-precision angles, rounding halves to even, the
// arc tangent without quadrant, the stretch of digit columns and the pull of court-history rows.

#include "sheet/SheetGeometry.h"

#include <QTest>

using namespace kvd;

// Data-driven test: each slot with a _data twin runs once for every row that twin adds, and
// fetches the columns by name.
class TestSheetGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void polarToXY_data();
    void polarToXY();
    void xyToPolar_data();
    void xyToPolar();
    void bubbleSteps_data();
    void bubbleSteps();
};

// Each row gives r, theta in degrees, whether the rounded point fits in 16 bits, and the x and y
// expected. Halves go to the even integer, so 1.5 and 2.5 both give 2 and -2.5 gives -2.
void TestSheetGeometry::polarToXY_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<float>("theta");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("half to even: 0.5") << 0.5f << 0.0f << true << 0 << 0;
    QTest::newRow("half to even: 1.5") << 1.5f << 0.0f << true << 2 << 0;
    QTest::newRow("half to even: 2.5") << 2.5f << 0.0f << true << 2 << 0;
    QTest::newRow("half to even: 3.5") << 3.5f << 0.0f << true << 4 << 0;
    QTest::newRow("half to even: -2.5") << -2.5f << 0.0f << true << -2 << 0;
    QTest::newRow("just above a half") << 2.5000002f << 0.0f << true << 3 << 0;
    // The angle in single precision is a little past a right angle: cos is -4.4e-8, not 0.
    QTest::newRow("straight down") << 166.0f << 90.0f << true << 0 << 166;
    // 171 × cos 91° ≈ -2.98 rounds to -3, and 171 × sin 91° ≈ 170.97 rounds to 171.
    QTest::newRow("a step up the column of a skewed sheet") << 171.0f << 91.0f << true << -3 << 171;
    QTest::newRow("45 degrees") << 1000.0f << 45.0f << true << 707 << 707;
    // The inverse of the xyToPolar row for (781, 14): 781.12549 × sin 1.0269° ≈ 14.0.
    QTest::newRow("the reference of a skewed sheet") << 781.12549f << 1.0269f << true << 781 << 14;
    QTest::newRow("largest 16-bit value") << 32767.4f << 0.0f << true << 32767 << 0;
    // 32767.5 lies between an odd and an even integer, so it goes to 32768, one past the qint16
    // maximum. 40000 at 270 degrees gives y ≈ -40000, below the minimum.
    QTest::newRow("a half above it rounds to 32768") << 32767.5f << 0.0f << false << 0 << 0;
    QTest::newRow("beyond 16 bits") << 40000.0f << 270.0f << false << 0 << 0;
}

// The point starts at (11, 22), so a failed conversion can be seen to leave x and y as they were.
void TestSheetGeometry::polarToXY()
{
    QFETCH(float, r);
    QFETCH(float, theta);
    QFETCH(bool, fits);
    QFETCH(int, x);
    QFETCH(int, y);
    SheetPoint point{11, 22, r, theta};
    QCOMPARE(PolarToXY(point), fits);
    QCOMPARE(point.x, fits ? x : 11);
    QCOMPARE(point.y, fits ? y : 22);
}

// The angle comes from y / x alone, with no quadrant. x = 0 gives 90 degrees whatever the sign of
// y, and (-10, 10) gives atan(-1) = -45 degrees, which is the angle of (10, -10). In the 3-4-5
// row, atan(4 / 3) ≈ 53.1301 degrees and r = 5.
void TestSheetGeometry::xyToPolar_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<float>("r");
    QTest::addColumn<float>("theta");
    QTest::newRow("level reference") << 781 << 0 << 781.0f << 0.0f;
    QTest::newRow("reference 14 pixels lower") << 781 << 14 << 781.12549f << 1.0269591f;
    QTest::newRow("straight down") << 0 << 50 << 50.0f << 90.0f;
    QTest::newRow("straight up is 90 degrees too") << 0 << -50 << 50.0f << 90.0f;
    QTest::newRow("left of the origin takes the opposite angle") << -10 << 10 << 14.142136f << -45.0f;
    QTest::newRow("3-4-5") << 3 << 4 << 5.0f << 53.130104f;
}

// QCOMPARE on float compares with a relative tolerance, not bit for bit.
void TestSheetGeometry::xyToPolar()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(float, r);
    QFETCH(float, theta);
    SheetPoint point{qint16(x), qint16(y), 0, 0};
    XYToPolar(point);
    QCOMPARE(point.r, r);
    QCOMPARE(point.theta, theta);
}

// Each row gives the step between bubbles, the skew in degrees and the offset of every bubble from
// the first. A digit column moves 19.5 pixels per bubble with the fraction dropped, so bubble 3
// sits at 58.5 → 58. Turned 1 degree, bubble 2 gets x ≈ -39 × sin 1° ≈ -0.68 → -1. A court-history
// row moves 21.5 pixels per bubble, less one, so bubble 2 sits at 2 × 21.5 − 1 = 42.
void TestSheetGeometry::bubbleSteps_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<bool>("history");
    QTest::addColumn<double>("step");
    QTest::addColumn<float>("skew");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("ys");
    // Half a pixel further down for every bubble of a column.
    QTest::newRow("digit column") << true << false << 19.0 << 0.0f << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                                  << QList<int>{0, 19, 39, 58, 78, 97, 117, 136, 156, 175};
    QTest::newRow("digit column, sheet turned 1 degree")
        << true << false << 19.0 << 1.0f << QList<int>{0, 0, -1, -1, -1, -2, -2, -2, -3, -3}
        << QList<int>{0, 19, 39, 58, 78, 97, 117, 136, 156, 175};
    QTest::newRow("answer row") << false << false << 24.0 << 0.0f << QList<int>{0, 24, 48, 72}
                                << QList<int>{0, 0, 0, 0};
    QTest::newRow("answer row, sheet turned 1 degree")
        << false << false << 24.0 << 1.0f << QList<int>{0, 24, 48, 72} << QList<int>{0, 0, 1, 1};
    // Half a pixel further left for every bubble of a court-history row, and one more.
    QTest::newRow("court-history row")
        << false << true << 22.0 << 0.0f << QList<int>{-1, 21, 42, 64, 85, 107, 128, 150, 171, 193}
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Each bubble's offset is computed from its index alone, into zeroed outputs. The step function
// must report success for every bubble listed.
void TestSheetGeometry::bubbleSteps()
{
    QFETCH(bool, column);
    QFETCH(bool, history);
    QFETCH(double, step);
    QFETCH(float, skew);
    QFETCH(QList<int>, xs);
    QFETCH(QList<int>, ys);
    for (int i = 0; i < xs.size(); ++i) {
        int sx = 0;
        int sy = 0;
        QVERIFY(column ? columnBubbleStep(step, i, skew, sx, sy)
                       : rowBubbleStep(step, i, skew, history, sx, sy));
        QCOMPARE(QPoint(sx, sy), QPoint(xs.at(i), ys.at(i)));
    }
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestSheetGeometry)
#include "tst_sheetgeometry.moc"
