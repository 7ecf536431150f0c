// The items a supervisor is asked to check on a scanned sheet: drawn sheets with every item marked once, then
// with known items left blank or marked twice, straight and turned on the glass; the outlines around them;
// and opening a stored sheet image that is missing or shows no sheet.

#include "TestSupport.h"

#include "sheet/DoubtfulItems.h"
#include "sheet/FilledSheet.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

// Every helper takes the same layout, so the table built in doubtfulOf matches the sheets rendered
// here.
const SheetLayout& layout()
{
    return answerSheetLayout();
}

// A client whose every item of the sheet holds exactly one mark.
SheetFields everyItemMarked()
{
    SheetFields f;
    f.SSN = u"123456789"_s;
    f.Age = u"34"_s;
    f.GENDER = u"1"_s;
    f.Race = u"2"_s;
    f.MaritalStatus = u"1"_s;
    f.DateOfBirth = u"05/17/1975"_s;
    f.Education = u"12"_s;
    f.AgeAtFirstArrest = u"17"_s;
    f.MonthsLeftToServe = u"102"_s;
    f.history.fill(u"3"_s);
    // Items 1 to 88 get 1 + item % 2 and alternate 2, 1, 2 and so on. Items 89 to 161 get 1 + item
    // % 4, so item 89 gets 2 and the values cycle through 1 to 4.
    for (int item = 1; item <= 161; ++item)
        f.Answers += QString::number(1 + item % (item <= 88 ? 2 : 4));
    return f;
}

using Changes = QList<std::pair<int, QList<int>>>; // ScanItem row -> the bubbles marked instead

// Each change replaces the whole mark list of ScanItem row (1-based) with its 0-based bubbles. An
// empty list leaves the row blank, and two entries mark it twice.
SheetMarks marksWith(const Changes& changes)
{
    SheetMarks marks = marksFor(layout(), everyItemMarked());
    for (const auto& [row, bubbles] : changes)
        marks[row - 1] = bubbles;
    return marks;
}

// The table comes from the same layout's rows, so the reading and the doubtful list use the rows
// the sheet was drawn with.
QList<DoubtfulItem> doubtfulOf(const QImage& image)
{
    ScanItemTable table = ScanItemTable::fromRows(scanItemRows(layout()));
    return doubtfulItems(readSheet(image, table), table);
}

// A square of BubbleSide at the cell bubbleCell gives for the 0-based bubble index of the row's
// item.
QRect bubbleRect(int row, int index)
{
    return QRect(bubbleCell(layout(), layout().items.at(row - 1), index), QSize(BubbleSide, BubbleSide));
}

} // namespace

class TestDoubtfulItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listed_data()
    {
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QString>("text");
        // Statement k sits on ScanItem row 38 + k, so 39 + 11 is statement 12, 39 + 39 is
        // statement 40, and row 199 is statement 161. The expected texts list items in row order,
        // which is why Sex, on row 12, comes before the statements.
        QTest::newRow("every item marked once")
            << Changes{} << 0.0 << u"Nothing to check: every item holds one mark."_s;
        QTest::newRow("statements blank and double, sex blank")
            << Changes{{39 + 11, {}}, {39 + 39, {0, 1}}, {12, {}}} << 0.0
            << u"Check: Sex (no mark), statement 12 (no mark), statement 40 (two marks)"_s;
        QTest::newRow("the same on a sheet turned and shifted")
            << Changes{{39 + 11, {}}, {39 + 39, {0, 1}}, {12, {}}} << 0.1
            << u"Check: Sex (no mark), statement 12 (no mark), statement 40 (two marks)"_s;
        QTest::newRow("rating statement with three marks")
            << Changes{{199, {0, 1, 3}}} << 0.0 << u"Check: statement 161 (three marks)"_s;
        QTest::newRow("digit columns: inmate number, date of birth, months")
            << Changes{{3, {2, 5}}, {20, {}}, {25, {}}} << -0.1
            << u"Check: Inmate number column 3 (two marks), Date of birth column 6 (no mark)"_s;
        // The expected texts show that blank columns at the end of a number pass. A blank column
        // with a marked column after it is listed by its column number.
        QTest::newRow("inmate number of seven figures, months of two")
            << Changes{{8, {}}, {9, {}}, {25, {}}} << 0.0
            << u"Nothing to check: every item holds one mark."_s;
        QTest::newRow("a figure missing inside the inmate number and the months")
            << Changes{{4, {}}, {9, {}}, {26, {}}} << 0.0
            << u"Check: Inmate number column 4 (no mark), Months left to serve column 2 (no mark)"_s;
        QTest::newRow("age and years of school left empty")
            << Changes{{10, {}}, {11, {}}, {22, {}}} << 0.0
            << u"Check: Age (no mark), Years of school column 2 (no mark)"_s;
        QTest::newRow("choice and counted rows")
            << Changes{{14, {0, 1}}, {13, {}}, {28, {}}, {36, {1, 9}}} << 0.0
            << u"Check: Ethnicity (no mark), Marital status (two marks), Felony arrests (no mark), "
               u"Drug arrests (two marks)"_s;
    }

    void listed()
    {
        QFETCH(Changes, changes);
        QFETCH(double, rotation);
        RenderOptions options;
        options.rotation = rotation;
        // The shift follows the rotation, so 0.1 gives (12, -15) and -0.1 gives (-12, 15). A zero
        // rotation leaves the sheet in place.
        options.shift = QPointF(rotation * 120, -rotation * 150);
        options.noise = 20;
        options.strayMarks = 30;
        QTEST(doubtfulItemsText(doubtfulOf(renderFilledSheet(layout(), marksWith(changes), options))),
              "text");
    }

    // On a straight sheet the page is the image: the outline holds the item's bubbles and no neighbour's.
    void outlines_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("neighbour");
        QTest::newRow("statement") << 39 + 11 << 39 + 12;
        QTest::newRow("court history row") << 30 << 31;
        QTest::newRow("digit column") << 2 << 3;
        QTest::newRow("choice row") << 13 << 14;
    }

    void outlines()
    {
        QFETCH(int, row);
        QFETCH(int, neighbour);
        // Rendered with default options, so the page coincides with the image and the outline can
        // be compared with the layout's bubble cells directly.
        const QList<DoubtfulItem> items = doubtfulOf(renderFilledSheet(layout(), marksWith({{row, {}}})));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().row, row);
        QCOMPARE(items.first().problem, DoubtfulItem::NoMark);
        const QRect outline = items.first().outline;
        // Every bubble of the item, up to its count, must lie inside the outline. Only the first
        // bubble of the neighbour has to lie outside.
        for (int i = 0; i < layout().items.at(row - 1).count; ++i)
            QVERIFY2(outline.contains(bubbleRect(row, i)), qPrintable(u"bubble %1"_s.arg(i)));
        QVERIFY(!outline.contains(bubbleRect(neighbour, 0)));
    }

    void storedImage()
    {
        QTemporaryDir dir;
        const ScanItemTable table = ScanItemTable::fromRows(scanItemRows(layout()));
        const QString path = dir.filePath(u"scan-2.bmp"_s);

        // Nothing has been written to path yet, so this checks the missing-file message and its
        // null image.
        SheetCheck missing = checkSheetImage(path, table);
        QVERIFY(missing.image.isNull());
        QVERIFY(!missing.located());
        QVERIFY2(missing.problem.startsWith(u"The scanned image scan-2.bmp cannot be shown: "_s),
                 qPrintable(missing.problem));

        // A white page of the same kind must decode but not locate, and must yield no items.
        QImage white(850, 1400, QImage::Format_Grayscale8);
        white.fill(255);
        QVERIFY(white.save(path, "BMP"));
        const SheetCheck noSheet = checkSheetImage(path, table);
        QVERIFY(!noSheet.image.isNull());
        QCOMPARE(noSheet.problem,
                 u"The answer sheet cannot be located in scan-2.bmp: Anchor Box not found."_s);
        QVERIFY(noSheet.items.isEmpty());

        // The prepared image as the batch keeps it: the black plane, 8 bits per pixel.
        const QImage sheet = renderFilledSheet(layout(), marksWith({{39 + 99, {}}}));
        // The plane is converted to Indexed8 before saving, so this BMP is stored at 8 bits per
        // pixel. The blank row 39 + 99 is statement 100.
        QVERIFY(
            PrepareScanBitmap(sheet).planeImage().convertToFormat(QImage::Format_Indexed8).save(path, "BMP"));
        const SheetCheck located = checkSheetImage(path, table);
        QVERIFY2(located.located(), qPrintable(located.problem));
        QCOMPARE(doubtfulItemsText(located.items), u"Check: statement 100 (no mark)"_s);
    }
};

QTEST_MAIN(TestDoubtfulItems)
#include "tst_doubtfulitems.moc"
