// The name area cut from a scanned sheet: pencil marks drawn at known places of the name line are found at
// the same places of the cut, however the sheet lies on the glass; the colour image is preferred to the black
// and white one; and a sheet that was not located gives no cut.

#include "TestSupport.h"

#include "sheet/FilledSheet.h"
#include "sheet/NameArea.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <optional>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

// Page pixels of the program's sheet where the pattern's marks are centred: above the name line, from its
// start to its end, each at another height.
const QList<QPointF> PatternCentres{{270, 66}, {380, 69}, {490, 71}};

// The program's sheet with one more item per pattern mark, so the marks are drawn, turned and shifted with
// the sheet, as pencil is.
SheetLayout layoutWithPattern()
{
    SheetLayout layout = answerSheetLayout();
    for (const QPointF& centre : PatternCentres) {
        const QPoint cell = centre.toPoint() - QPoint(BubbleSide / 2, BubbleSide / 2);
        layout.items.append({SheetItemKind::AnswerRow, u"Name pattern"_s, cell - layout.anchor, 1, 24, {}});
    }
    return layout;
}

// The centre of the dark pixels within 9 pixels of `near`, in the coordinates of the pixels' edges.
std::optional<QPointF> darkCentre(const QImage& image, QPointF near)
{
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    const QRect window = QRect(near.toPoint() - QPoint(9, 9), QSize(19, 19)) & image.rect();
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 140) {
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++count;
            }
        }
    }
    if (count < 20)
        return std::nullopt;
    return QPointF(sumX / count, sumY / count);
}

QImage drawnSheet(double rotation, QPointF shift)
{
    const SheetLayout layout = layoutWithPattern();
    SheetMarks marks(layout.items.size());
    for (qsizetype k = answerSheetLayout().items.size(); k < layout.items.size(); ++k)
        marks[k] = {0};
    RenderOptions options;
    options.rotation = rotation;
    options.shift = shift;
    options.noise = 20;
    return renderFilledSheet(layout, marks, options);
}

// Every pattern mark lies within `within` pixels of its place in the cut.
void checkPattern(const QImage& cut, double within)
{
    QCOMPARE(cut.size(), nameAreaFromAnchor().size());
    const QPoint areaOnPage = answerSheetLayout().anchor + nameAreaFromAnchor().topLeft();
    for (const QPointF& centre : PatternCentres) {
        const QPointF expected = centre - QPointF(areaOnPage);
        const std::optional<QPointF> found = darkCentre(cut, expected);
        QVERIFY2(found, qPrintable(u"no mark near %1, %2"_s.arg(expected.x()).arg(expected.y())));
        const QPointF off = *found - expected;
        QVERIFY2(std::abs(off.x()) <= within && std::abs(off.y()) <= within,
                 qPrintable(u"mark at %1, %2 found %3, %4 away"_s.arg(expected.x())
                                .arg(expected.y())
                                .arg(off.x())
                                .arg(off.y())));
    }
}

} // namespace

class TestNameArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The cut itself, from the true place of the anchor corner, on sheets turned further than the box
    // searches follow exactly.
    void cut_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("square") << 0.0 << QPointF();
        QTest::newRow("turned 2 degrees clockwise, shifted") << 2.0 << QPointF(12, -9);
        QTest::newRow("turned 1.5 degrees anticlockwise, shifted") << -1.5 << QPointF(-15, 20);
    }

    void cut()
    {
        QFETCH(double, rotation);
        QFETCH(QPointF, shift);
        const QPointF centre(425, 700);
        const QTransform onGlass = QTransform::fromTranslate(shift.x() + centre.x(), shift.y() + centre.y())
                                       .rotate(rotation)
                                       .translate(-centre.x(), -centre.y());
        const QPoint anchor = onGlass.map(QPointF(answerSheetLayout().anchor)).toPoint();
        checkPattern(cutNameArea(withPalette(drawnSheet(rotation, shift)), anchor, float(rotation)), 1.5);
    }

    // The name area of a stored sheet, placed by the anchor and skew its check found: from the colour image
    // when there is one of the same size (pencil grey), else from the black and white one (pencil black).
    void ofStoredSheet_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<QString>("raw"); // "colour", "missing", "other size"
        QTest::newRow("square, colour image") << 0.0 << QPointF() << u"colour"_s;
        QTest::newRow("turned clockwise, shifted") << 0.25 << QPointF(12, -9) << u"colour"_s;
        QTest::newRow("turned anticlockwise, shifted") << -0.25 << QPointF(-15, 20) << u"colour"_s;
        QTest::newRow("no colour image") << 0.2 << QPointF(20, 10) << u"missing"_s;
        QTest::newRow("colour image of another size") << -0.1 << QPointF(-5, 8) << u"other size"_s;
    }

    void ofStoredSheet()
    {
        QFETCH(double, rotation);
        QFETCH(QPointF, shift);
        QFETCH(QString, raw);
        const QImage acquired = drawnSheet(rotation, shift);
        QTemporaryDir dir;
        const QString rawPath = dir.filePath(u"raw-1.bmp"_s);
        const QString scanPath = dir.filePath(u"scan-1.bmp"_s);
        QVERIFY(PrepareScanBitmap(acquired).image().convertToFormat(QImage::Format_Indexed8).save(scanPath));
        if (raw == "colour"_L1)
            QVERIFY(withPalette(acquired).save(rawPath));
        else if (raw == "other size"_L1)
            QVERIFY(withPalette(acquired).scaledToWidth(425).save(rawPath));

        const SheetCheck check = checkSheetImage(scanPath, ScanItemTable());
        QVERIFY2(check.located(), qPrintable(check.problem));
        const NameArea name = sheetNameArea(rawPath, check);
        QVERIFY(name.shown());
        checkPattern(name.image, 2);
        const QPoint areaOnPage = answerSheetLayout().anchor + nameAreaFromAnchor().topLeft();
        const int grey = qGray(name.image.pixel((PatternCentres.first() - QPointF(areaOnPage)).toPoint()));
        if (raw == "colour"_L1)
            QVERIFY2(grey > 30, qPrintable(QString::number(grey)));
        else
            QCOMPARE(grey, 0);
    }

    void noCutWithoutTheSheet()
    {
        QTemporaryDir dir;
        const QString scanPath = dir.filePath(u"scan-1.bmp"_s);
        const NameArea missing = sheetNameArea(dir.filePath(u"raw-1.bmp"_s), checkSheetImage(scanPath, {}));
        QVERIFY(!missing.shown());
        QCOMPARE(missing.problem, u"the scanned image cannot be read"_s);

        QImage white(850, 1400, QImage::Format_Grayscale8);
        white.fill(255);
        QVERIFY(white.save(scanPath, "BMP"));
        const NameArea notLocated =
            sheetNameArea(dir.filePath(u"raw-1.bmp"_s), checkSheetImage(scanPath, {}));
        QVERIFY(!notLocated.shown());
        QCOMPARE(notLocated.problem, u"the answer sheet was not located in the scanned image"_s);
    }
};

QTEST_MAIN(TestNameArea)
#include "tst_namearea.moc"
