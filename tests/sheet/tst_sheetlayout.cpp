// The program's answer sheet: its ScanItem rows in the reading order, bubbles apart and on the page, black
// print clear of the bubbles and the box search windows, and the PDF printing every bubble where the reading
// looks for it.

#include "sheet/FilledSheet.h"
#include "sheet/SheetPrint.h"
#include "sheet/SheetReader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

// Shorthand for the answer sheet layout that the program prints and reads.
const SheetLayout& layout()
{
    return answerSheetLayout();
}

// Every bubble of every item as a BubbleSide square at the cell bubbleCell gives. The order is by
// item first, then by bubble.
QList<QRect> bubbleCells()
{
    QList<QRect> cells;
    for (const SheetItem& item : layout().items) {
        for (int i = 0; i < item.count; ++i)
            cells.append(QRect(bubbleCell(layout(), item, i), QSize(BubbleSide, BubbleSide)));
    }
    return cells;
}

// Runs the program, waits up to 60 seconds for it to end, and returns only its standard output
// decoded as UTF-8. The exit code and standard error are not looked at.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Checks the layout both as data and as printed: ScanItem rows, bubble spacing, black print
// clearances and the rendered PDF.
class TestSheetLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsInReadingOrder_data();
    void rowsInReadingOrder();
    void originsSurvivePolarForm();
    void bubblesApartOnThePage();
    void blackPrintKeepsClear();
    void pdfPrintsTheLayout();
};

// Each row names a block of ScanItem rows: the 1-based row it starts at, the LocationName of each
// row in turn, and the DimX by DimY bubbles each one holds. The blocks follow one another with no
// gap. The nine SSN columns take rows 1 to 9, so Age starts at 10. The eleven court-history rows
// run from 28 to 38. The 88 true-or-false items run from 39 to 126, and the 73 items numbered from
// 89 end at row 199.
void TestSheetLayout::rowsInReadingOrder_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("dimX");
    QTest::addColumn<int>("dimY");
    const auto numbered = [](const QString& name, int from, int count) {
        QStringList names;
        for (int i = from; i < from + count; ++i)
            names.append(u"%1 %2"_s.arg(name).arg(i));
        return names;
    };
    QStringList history;
    for (QLatin1StringView column : historyColumns())
        history.append(u"HISTORY "_s + column);
    QTest::newRow("inmate number") << 1 << numbered(u"SSN"_s, 1, 9) << 1 << 10;
    QTest::newRow("age") << 10 << numbered(u"Age"_s, 1, 2) << 1 << 10;
    QTest::newRow("sex") << 12 << QStringList{u"GENDER"_s} << 2 << 1;
    QTest::newRow("ethnicity") << 13 << QStringList{u"Race"_s} << 6 << 1;
    QTest::newRow("marital status") << 14 << QStringList{u"MaritalStatus"_s} << 5 << 1;
    QTest::newRow("date of birth") << 15 << numbered(u"DateOfBirth"_s, 1, 6) << 1 << 10;
    QTest::newRow("education") << 21 << numbered(u"Education"_s, 1, 2) << 1 << 10;
    QTest::newRow("age at first arrest") << 23 << numbered(u"AgeAtFirstArrest"_s, 1, 2) << 1 << 10;
    QTest::newRow("months left to serve") << 25 << numbered(u"MonthsLeftToServe"_s, 1, 3) << 1 << 10;
    QTest::newRow("court history") << 28 << history << 10 << 1;
    QTest::newRow("true or false") << 39 << numbered(u"Item"_s, 1, 88) << 2 << 1;
    QTest::newRow("1 to 4") << 127 << numbered(u"Item"_s, 89, 73) << 4 << 1;
}

void TestSheetLayout::rowsInReadingOrder()
{
    QFETCH(int, first);
    QFETCH(QStringList, names);
    QFETCH(int, dimX);
    QFETCH(int, dimY);
    const QList<ScanItemRow> rows = scanItemRows(layout());
    QCOMPARE(rows.size(), SheetRows::Count);
    for (int i = 0; i < names.size(); ++i) {
        // first counts from 1 while the list counts from 0, hence first - 1 + i.
        const ScanItemRow& row = rows.at(first - 1 + i);
        QCOMPARE(row.LocationName, names.at(i));
        QCOMPARE(int(row.DimX), dimX);
        QCOMPARE(int(row.DimY), dimY);
        // A row steps along x, a column along y; the other step is not used.
        QVERIFY(dimY > 1 ? row.dy > 0 && row.dx == 0 : row.dx > 0 && row.dy == 0);
    }
}

// The reading finds each item's origin from r and theta in single precision: they give back x and y exactly.
void TestSheetLayout::originsSurvivePolarForm()
{
    for (const ScanItemRow& row : scanItemRows(layout())) {
        SheetPoint point{0, 0, row.r, row.theta};
        QVERIFY(PolarToXY(point));
        QCOMPARE(QPoint(point.x, point.y), QPoint(row.x, row.y));
        QVERIFY2(row.x > 0 && row.y > 0, qPrintable(row.LocationName)); // right of and below the anchor
    }
}

void TestSheetLayout::bubblesApartOnThePage()
{
    const QList<QRect> cells = bubbleCells();
    // The count sums every bubble: 9 SSN and 2 Age columns of 10, the choices 2 + 6 + 5, and 13
    // more digit columns (date of birth 6, education 2, age at first arrest 2, months 3). Then
    // come 11 court-history rows of 10, plus 88 × 2 and 73 × 4 answers, 831 in all.
    QCOMPARE(cells.size(), 9 * 10 + 2 * 10 + 2 + 6 + 5 + 13 * 10 + 11 * 10 + 88 * 2 + 73 * 4);
    const QRect page(QPoint(0, 0), layout().page);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Each cell must keep at least 20 pixels inside every page edge.
        QVERIFY(page.adjusted(20, 20, -20, -20).contains(cells.at(i)));
        for (qsizetype j = i + 1; j < cells.size(); ++j) {
            // Two cells count as apart when their top-left corners differ by at least BubbleSide +
            // 3 along x or along y. No two cells can then overlap, and at least 3 pixels separate
            // them on that axis. Each pair is checked once, because j starts after i.
            const QPoint d = cells.at(j).topLeft() - cells.at(i).topLeft();
            QVERIFY2(std::abs(d.x()) >= BubbleSide + 3 || std::abs(d.y()) >= BubbleSide + 3,
                     qPrintable(u"cells %1 and %2"_s.arg(i).arg(j)));
        }
    }
}

// Only pencil and the two boxes read black. Black print keeps 6 pixels from every bubble, so that a turned
// sheet does not bring it under one, and stays out of the box search windows.
void TestSheetLayout::blackPrintKeepsClear()
{
    // The sheet is rendered with no marks, so any black found comes from the print itself.
    const ScanBitmap bitmap =
        PrepareScanBitmap(renderFilledSheet(layout(), SheetMarks(layout().items.size())));
    QList<QRect> forbidden;
    for (const QRect& cell : bubbleCells())
        forbidden.append(cell.adjusted(-6, -6, 6, 6));
    // The two box search windows: the first is in page coordinates, the second is placed from the
    // anchor. A QRect built from two points includes both corners.
    forbidden.append(QRect(QPoint(5, 0), QPoint(65 + 5, 112 + 5)));
    forbidden.append(QRect(layout().anchor + QPoint(741, -88), layout().anchor + QPoint(801 + 5, 112 + 5)));
    const int d = layout().boxHalfDiagonal;
    // The anchor and reference boxes read black themselves, so each gets an exempt square. It
    // spans d + 1 pixels either side of the box point and runs from one pixel above it down 2d + 3
    // rows.
    const QList<QRect> boxes{QRect(layout().anchor + QPoint(-d - 1, -1), QSize(2 * d + 3, 2 * d + 3)),
                             QRect(layout().reference + QPoint(-d - 1, -1), QSize(2 * d + 3, 2 * d + 3))};
    for (const QRect& area : forbidden) {
        // top() to bottom() and left() to right() are inclusive bounds in QRect.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const bool inBox = boxes.at(0).contains(x, y) || boxes.at(1).contains(x, y);
                if (!inBox && bitmap.pixel(x, y) == ScanBitmap::Black)
                    QFAIL(qPrintable(u"black print at (%1, %2)"_s.arg(x).arg(y)));
            }
        }
    }
}

// The PDF, rasterised at the scan resolution, is found and read as a blank sheet, and each printed bubble is
// centred on the cell the reading samples.
void TestSheetLayout::pdfPrintsTheLayout()
{
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    // Where the poppler tools are not on the path, the test is skipped rather than failed.
    if (pdftoppm.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler-utils (pdftoppm, pdfinfo) is not installed");
    QString error;
    const QByteArray pdf = answerSheetPdf(layout(), &error);
    QVERIFY2(!pdf.isEmpty(), qPrintable(error));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"sheet.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    const QString info = run(pdfinfo, {file.fileName()});
    QVERIFY2(info.contains(u"Pages:           1\n"_s), qPrintable(info));
    QVERIFY2(info.contains(u"Page size:       612 x 1008 pts"_s), qPrintable(info)); // 8.5 x 14 inches
    // At 100 pixels per inch, the 8.5 × 14 inch page becomes 850 × 1400 pixels, which must equal
    // the layout's page size. -singlefile writes sheet.png with no page number in the name.
    run(pdftoppm,
        {u"-r"_s, u"100"_s, u"-png"_s, u"-singlefile"_s, file.fileName(), dir.filePath(u"sheet"_s)});
    const QImage printed(dir.filePath(u"sheet.png"_s));
    QCOMPARE(printed.size(), layout().page);

    // The printed PDF, with no marks, must read like a blank sheet. Both boxes must be where the
    // layout puts them, with the reference given relative to the anchor, and all 161 answers must
    // read 0.
    ScanItemTable table = ScanItemTable::fromRows(scanItemRows(layout()));
    const SheetResult result = readSheet(printed, table);
    QCOMPARE(result.status, SheetResult::Read);
    QCOMPARE(QPoint(result.anchor.x, result.anchor.y), layout().anchor);
    QCOMPARE(QPoint(result.reference.x, result.reference.y), layout().reference - layout().anchor);
    QVERIFY(result.reading.ok());
    QCOMPARE(result.reading.fields.Answers, QString(161, u'0'));

    // For each cell, the ink centre is the ink-weighted mean of pixel centres, where ink is 255
    // less the darkest channel, so white adds nothing. weight > 0 shows the cell holds some print
    // before the division. The centre must lie within one pixel of the cell's centre on both axes.
    for (const QRect& cell : bubbleCells()) {
        double weight = 0;
        QPointF sum;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = printed.pixelColor(x, y);
                const double ink = 255 - std::min({c.red(), c.green(), c.blue()});
                weight += ink;
                sum += ink * QPointF(x + 0.5, y + 0.5);
            }
        }
        QVERIFY(weight > 0);
        const QPointF offCentre = sum / weight - QRectF(cell).center();
        QVERIFY2(std::abs(offCentre.x()) < 1.0 && std::abs(offCentre.y()) < 1.0,
                 qPrintable(u"the bubble at (%1, %2) is printed %3, %4 pixels off its cell"_s.arg(cell.x())
                                .arg(cell.y())
                                .arg(offCentre.x())
                                .arg(offCentre.y())));
    }
}

// QTEST_MAIN creates an application object before the tests run.
QTEST_MAIN(TestSheetLayout)
#include "tst_sheetlayout.moc"
