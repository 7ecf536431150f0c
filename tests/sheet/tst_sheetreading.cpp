// Reading whole sheets drawn from the layout: every kind of row, blank and double marks, the field rules,
// the ClientTable row, a damaged ScanItem table, the x and y written back, and clients read back exactly at
// the small turns of the sheet the geometry reads.

#include "SqlFile.h"
#include "TestClients.h"

#include "records/Schema.h"
#include "sheet/FilledSheet.h"
#include "sheet/ScannedClient.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

// Shorthand for the answer sheet layout.
const SheetLayout& layout()
{
    return answerSheetLayout();
}

// Renders the marks on the layout and reads the image against the given table. The reading may
// change that table, as the origin write-back shows, hence the non-const reference.
SheetResult readDrawn(const SheetMarks& marks, ScanItemTable& table, const RenderOptions& options = {})
{
    return readSheet(renderFilledSheet(layout(), marks, options), table);
}

// Reads against a fresh ScanItem table built from the layout, so no earlier reading's changes
// carry over.
SheetResult readDrawn(const SheetMarks& marks, const RenderOptions& options = {})
{
    ScanItemTable table = ScanItemTable::fromRows(scanItemRows(layout()));
    return readDrawn(marks, table, options);
}

// Maps a field name to its value in the fields. FelonyArrests is the first court-history entry and
// EscapeAttempts the eleventh. An unknown name gives an empty string.
QString field(const SheetFields& fields, const QString& name)
{
    const QHash<QString, QString> byName{
        {u"SSN"_s, fields.SSN},
        {u"Age"_s, fields.Age},
        {u"GENDER"_s, fields.GENDER},
        {u"Race"_s, fields.Race},
        {u"MaritalStatus"_s, fields.MaritalStatus},
        {u"DateOfBirth"_s, fields.DateOfBirth},
        {u"Education"_s, fields.Education},
        {u"AgeAtFirstArrest"_s, fields.AgeAtFirstArrest},
        {u"MonthsLeftToServe"_s, fields.MonthsLeftToServe},
        {u"FelonyArrests"_s, fields.history[0]},
        {u"EscapeAttempts"_s, fields.history[10]},
        {u"Answers"_s, fields.Answers},
    };
    return byName.value(name);
}

// The status text, then each fault message on its own line, used as the message when a check
// fails.
QString describe(const SheetResult& result)
{
    QStringList lines{result.statusText()};
    for (const SheetFault& fault : result.reading.faults)
        lines.append(fault.message());
    return lines.join(u'\n');
}

// The question database of a program folder holding the layout's ScanItem, changed by the statements.
bool makeQuestionDatabase(const QString& path, const QStringList& statements, QString* error)
{
    // The database is created first and the layout's rows written second. The statements run last,
    // so they change rows that already hold the layout's values. On any failure the error text is
    // set and false returned.
    if (DbError created = createQuestionDatabase(path); !created.ok()) {
        *error = created.detail;
        return false;
    }
    if (!writeScanItemTable(path, scanItemRows(layout()), error))
        return false;
    return kvdtest::runSql(path, statements, error);
}

} // namespace

// Reads rendered sheets end to end, and checks the field rules, the ClientTable row and the faults
// a damaged ScanItem table raises.
class TestSheetReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankSheet();
    void rowKinds_data();
    void rowKinds();
    void dateRule_data();
    void dateRule();
    void monthsRule_data();
    void monthsRule();
    void clientTableRow();
    void boxesNotFound();
    void bubblesOffTheImage();
    void damagedScanItem_data();
    void damagedScanItem();
    void stepBeyondRange_data();
    void stepBeyondRange();
    void originsWrittenBack();
    void roundTrip_data();
    void roundTrip();
    void clientOnTheSheet_data();
    void clientOnTheSheet();
};

// A sheet with no marks. Every digit reads N and every choice 0. The date's two year digits grow
// to NNNN and the three month digits fold to a single N, as dateRule and monthsRule show. An
// unturned sheet gives a skew of exactly 0.
void TestSheetReading::blankSheet()
{
    const SheetResult result = readDrawn(SheetMarks(layout().items.size()));
    QVERIFY2(result.status == SheetResult::Read && result.reading.ok(), qPrintable(describe(result)));
    QCOMPARE(QPoint(result.anchor.x, result.anchor.y), layout().anchor);
    QCOMPARE(QPoint(result.reference.x, result.reference.y), layout().reference - layout().anchor);
    QCOMPARE(result.reference.theta, 0.0f);
    SheetFields blank;
    blank.SSN = u"NNNNNNNNN"_s;
    blank.Age = blank.Education = blank.AgeAtFirstArrest = u"NN"_s;
    blank.GENDER = blank.Race = blank.MaritalStatus = u"0"_s;
    blank.DateOfBirth = u"NN/NN/NNNN"_s;
    blank.MonthsLeftToServe = u"N"_s;
    blank.history.fill(u"N"_s);
    blank.Answers = QString(161, u'0');
    QCOMPARE(result.reading.fields, blank);
}

// Each row marks the listed bubbles, counted from 0, in one 1-based ScanItem row, and gives one
// field's value afterwards. In a digit column, bubble k reads as the digit k. A choice reads
// bubble k as k + 1, so bubble 5 of Race gives 6. A court-history bubble reads as its index. An
// answer row gives 1 for its first bubble and 2 for its second. Two marks in one row read as N for
// digits and 0 for choices and answers.
void TestSheetReading::rowKinds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("bubbles");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digit column, bubble 7") << 1 << QList<int>{7} << u"SSN"_s << u"7NNNNNNNN"_s;
    QTest::newRow("digit column, bubble 0") << 9 << QList<int>{0} << u"SSN"_s << u"NNNNNNNN0"_s;
    QTest::newRow("digit column, bubble 9") << 11 << QList<int>{9} << u"Age"_s << u"N9"_s;
    QTest::newRow("digit column, bubbles 3 and 7") << 1 << QList<int>{3, 7} << u"SSN"_s << u"NNNNNNNNN"_s;
    QTest::newRow("digit column, bubbles 8 and 9") << 10 << QList<int>{8, 9} << u"Age"_s << u"NN"_s;
    QTest::newRow("choice, first entry") << 12 << QList<int>{0} << u"GENDER"_s << u"1"_s;
    QTest::newRow("choice, last entry") << 13 << QList<int>{5} << u"Race"_s << u"6"_s;
    QTest::newRow("choice, two entries") << 14 << QList<int>{1, 2} << u"MaritalStatus"_s << u"0"_s;
    QTest::newRow("court history, first bubble") << 28 << QList<int>{0} << u"FelonyArrests"_s << u"0"_s;
    QTest::newRow("court history, last bubble") << 38 << QList<int>{9} << u"EscapeAttempts"_s << u"9"_s;
    QTest::newRow("court history, two bubbles") << 28 << QList<int>{4, 5} << u"FelonyArrests"_s << u"N"_s;
    QTest::newRow("answer, true") << 39 << QList<int>{0} << u"Answers"_s << u"1"_s + QString(160, u'0');
    QTest::newRow("answer, false") << 39 << QList<int>{1} << u"Answers"_s << u"2"_s + QString(160, u'0');
    QTest::newRow("answer, both") << 39 << QList<int>{0, 1} << u"Answers"_s << QString(161, u'0');
    // Row 199 holds item 161, which is the last character of the 161-character answer string.
    QTest::newRow("last answer, 4") << 199 << QList<int>{3} << u"Answers"_s << QString(160, u'0') + u"4"_s;
    QTest::newRow("first rating answer, 1 and 3")
        << 127 << QList<int>{0, 2} << u"Answers"_s << QString(161, u'0');
}

void TestSheetReading::rowKinds()
{
    QFETCH(int, row);
    QFETCH(QList<int>, bubbles);
    QFETCH(QString, name);
    SheetMarks marks(layout().items.size());
    // marks counts items from 0, hence row - 1. Every other item stays unmarked.
    marks[row - 1] = bubbles;
    const SheetResult result = readDrawn(marks);
    QVERIFY2(result.reading.ok(), qPrintable(describe(result)));
    QTEST(field(result.reading.fields, name), "expected");
}

// A two-digit year of 00 to 10 becomes 20xx and 11 or above becomes 19xx: 10 gives 2010, 11 gives
// 1911. A date holding an N gets NN for the century.
void TestSheetReading::dateRule_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("stored");
    QTest::newRow("1965") << u"07/04/65"_s << u"07/04/1965"_s;
    QTest::newRow("2009") << u"01/02/09"_s << u"01/02/2009"_s;
    QTest::newRow("year 10 is 2010") << u"12/31/10"_s << u"12/31/2010"_s;
    QTest::newRow("year 11 is 1911") << u"12/31/11"_s << u"12/31/1911"_s;
    QTest::newRow("year 00") << u"03/03/00"_s << u"03/03/2000"_s;
    QTest::newRow("an N anywhere") << u"0N/12/45"_s << u"0N/12/NN45"_s;
    QTest::newRow("nothing marked") << u"NN/NN/NN"_s << u"NN/NN/NNNN"_s;
}

void TestSheetReading::dateRule()
{
    QFETCH(QString, read);
    QTEST(completeDateOfBirth(read), "stored");
}

// The months field keeps its digits in order and drops each N of either case, so 1N2 gives 12 and
// NNN gives N. Leading zeros stay in the value and are lost only in the stored ClientTable value,
// where 007 becomes 7 and N becomes -1.
void TestSheetReading::monthsRule_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored"); // through CountToStored
    QTest::newRow("N,N,N") << u"NNN"_s << u"N"_s << u"-1"_s;
    QTest::newRow("N,1,2") << u"N12"_s << u"12"_s << u"12"_s;
    QTest::newRow("1,N,2") << u"1N2"_s << u"12"_s << u"12"_s;
    QTest::newRow("1,0,2") << u"102"_s << u"102"_s << u"102"_s;
    QTest::newRow("0,0,7") << u"007"_s << u"007"_s << u"7"_s;
    QTest::newRow("lower-case n") << u"n5n"_s << u"5"_s << u"5"_s;
}

void TestSheetReading::monthsRule()
{
    QFETCH(QString, read);
    QFETCH(QString, value);
    QCOMPARE(completeMonthsLeftToServe(read), value);
    SheetFields fields;
    fields.MonthsLeftToServe = value;
    // The value is found by its column's position in clientTableColumns(). clientTableRow checks
    // that this order matches the row.
    const auto row = clientTableValues(fields, 1, QString(), QDate(2024, 3, 2));
    QTEST(row.at(clientTableColumns().indexOf(u"MonthsLeftToServe"_s)).second.toString(), "stored");
}

// The row of ClientTable: its columns in order, the counts through CountToStored, the rest as read.
void TestSheetReading::clientTableRow()
{
    // Random fields from a fixed seed, with some counts overwritten to show their stored forms. A
    // count holding an N, as 1N, is stored as -1. A count of digits is stored as read, and history
    // index 1 lands in TimeonProbation. The day's date is stored month first.
    SheetFields fields = randomSheetFields(3);
    fields.AgeAtFirstArrest = u"1N"_s;
    fields.history[0] = u"N"_s;
    fields.history[1] = u"0"_s;
    fields.history[10] = u"7"_s;
    const auto row = clientTableValues(fields, 4, u"Pat Doe"_s, QDate(2024, 3, 2));
    QStringList columns;
    QHash<QString, QVariant> values;
    for (const auto& [column, value] : row) {
        columns.append(column);
        values.insert(column, value);
    }
    QCOMPARE(columns, clientTableColumns());
    QCOMPARE(values.value(u"DeleteFlag"_s), QVariant(0));
    QCOMPARE(values.value(u"ClientNumber"_s), QVariant(4));
    QCOMPARE(values.value(u"Name"_s), QVariant(u"Pat Doe"_s));
    QCOMPARE(values.value(u"SSN"_s), QVariant(fields.SSN));
    QCOMPARE(values.value(u"DateOfBirth"_s), QVariant(fields.DateOfBirth));
    QCOMPARE(values.value(u"AgeAtFirstArrest"_s), QVariant(u"-1"_s));
    QCOMPARE(values.value(u"FelonyArrests"_s), QVariant(u"-1"_s));
    QCOMPARE(values.value(u"TimeonProbation"_s), QVariant(u"0"_s));
    QCOMPARE(values.value(u"EscapeAttempts"_s), QVariant(u"7"_s));
    QCOMPARE(values.value(u"TodayDate"_s), QVariant(u"03/02/2024"_s));
    QCOMPARE(values.value(u"timeseditted"_s), QVariant(u"0"_s));
    QCOMPARE(values.value(u"Answers"_s), QVariant(fields.Answers));
}

void TestSheetReading::boxesNotFound()
{
    ScanItemTable table = ScanItemTable::fromRows(scanItemRows(layout()));
    // A white page of 850 × 1400 pixels, the size the printed sheet scans at, holding neither box.
    QImage white(850, 1400, QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(readSheet(white, table).status, SheetResult::AnchorNotFound);
    QCOMPARE(readSheet(white, table).statusText(), u"Anchor Box not found"_s);

    // The sheet's right edge cut off.
    QImage cut = renderFilledSheet(layout(), SheetMarks(layout().items.size()));
    // Whitening every column from x 780 rightwards keeps the anchor but removes the reference box.
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 780; x < cut.width(); ++x)
            cut.setPixel(x, y, qRgb(255, 255, 255));
    }
    const SheetResult result = readSheet(cut, table);
    QCOMPARE(result.status, SheetResult::ReferenceNotFound);
    QCOMPARE(result.statusText(), u"Reference Box not found"_s);
    QVERIFY(!table.item(1).origin.has_value()); // nothing read, nothing to write back
}

// A sheet lying too low on the glass: its last rows fall below the image. They are not read as blank.
void TestSheetReading::bubblesOffTheImage()
{
    RenderOptions low;
    // Moved 60 pixels down, the bottom answer rows fall past the 1400-pixel image. The first
    // bubble outside, at y 1406, stops the horizontal reader at ScanItem row 141, and finished
    // stays false.
    low.shift = QPointF(0, 60);
    const SheetResult result = readDrawn(marksFor(layout(), randomSheetFields(1)), low);
    QCOMPARE(result.status, SheetResult::Read);
    QVERIFY(!result.reading.ok());
    QVERIFY(!result.reading.finished);
    const SheetFault& fault = result.reading.faults.first();
    QCOMPARE(fault.reader, u"ExtractHorzNum"_s);
    QCOMPARE(fault.message(),
             u"ScanItem row 141 (Item 103): bubble 1 falls outside the image (at x 124, y 1406)"_s);
}

// Each row gives SQL that damages ScanItem after the layout is written, the leading fault
// messages, whether the reading runs to the end, and a field that must still read as drawn. A
// digit-column fault lets the reading finish, so Answers from the last rows is checked. Any other
// fault stops it, so only SSN from the first rows is checked.
void TestSheetReading::damagedScanItem_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("faults"); // the first ones, in order
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("name"); // a field read in spite of the faults
    QTest::newRow("empty r of a digit column")
        << QStringList{u"UPDATE ScanItem SET r = NULL WHERE rowid = 3"_s}
        << QStringList{u"ScanItem row 3 (SSN 3): r is empty"_s} << true << u"Answers"_s;
    QTest::newRow("text in DimY of a digit column")
        << QStringList{u"UPDATE ScanItem SET DimY = 'ten' WHERE rowid = 10"_s}
        << QStringList{u"ScanItem row 10 (Age 1): DimY holds \"ten\", not a number"_s} << true
        << u"Answers"_s;
    QTest::newRow("DimY past the image")
        << QStringList{u"UPDATE ScanItem SET DimY = 200 WHERE rowid = 1"_s}
        << QStringList{u"ScanItem row 1 (SSN 1): bubble 65 falls outside the image (at x 90, y 1398)"_s}
        << true << u"Answers"_s;
    QTest::newRow("text in DimX of a choice row")
        << QStringList{u"UPDATE ScanItem SET DimX = 'two' WHERE rowid = 12"_s}
        << QStringList{u"ScanItem row 12 (GENDER): DimX holds \"two\", not a number"_s} << false << u"SSN"_s;
    QTest::newRow("DimX beyond 16 bits")
        << QStringList{u"UPDATE ScanItem SET DimX = 70000 WHERE rowid = 13"_s}
        << QStringList{u"ScanItem row 13 (Race): DimX holds 70000, too large for the column"_s} << false
        << u"SSN"_s;
    QTest::newRow("no bubbles in a digit column")
        << QStringList{u"UPDATE ScanItem SET DimY = 0 WHERE rowid = 2"_s}
        << QStringList{u"ScanItem row 2 (SSN 2): DimY holds 0, not a count of bubbles"_s} << true
        << u"Answers"_s;
    QTest::newRow("a negative count of answers")
        << QStringList{u"UPDATE ScanItem SET DimX = -4 WHERE rowid = 150"_s}
        << QStringList{u"ScanItem row 150 (Item 112): DimX holds -4, not a count of bubbles"_s} << false
        << u"SSN"_s;
    QTest::newRow("no height to a row of answers")
        << QStringList{u"UPDATE ScanItem SET DimY = 0 WHERE rowid = 60"_s}
        << QStringList{u"ScanItem row 60 (Item 22): DimY holds 0, not a count of bubbles"_s} << false
        << u"SSN"_s;
    QTest::newRow("empty dx of the last answer")
        << QStringList{u"UPDATE ScanItem SET dx = NULL WHERE rowid = 199"_s}
        << QStringList{u"ScanItem row 199 (Item 161): dx is empty"_s} << false << u"SSN"_s;
    QTest::newRow("r beyond 16 bits")
        << QStringList{u"UPDATE ScanItem SET r = 1e6 WHERE rowid = 50"_s}
        << QStringList{u"ScanItem row 50 (Item 12): r and theta place the row beyond the 16-bit range"_s}
        << false << u"SSN"_s;
    // Without dy, every row faults; only the first two are listed. No field is checked, because
    // name is empty.
    QTest::newRow("no column dy") << QStringList{u"ALTER TABLE ScanItem DROP COLUMN dy"_s}
                                  << QStringList{u"ScanItem row 1 (SSN 1): ScanItem has no column dy"_s,
                                                 u"ScanItem row 2 (SSN 2): ScanItem has no column dy"_s}
                                  << false << QString();
    QTest::newRow("no column y")
        << QStringList{u"ALTER TABLE ScanItem DROP COLUMN y"_s}
        << QStringList{u"ScanItem row 1 (SSN 1): ScanItem has no column x or y to write the origin into"_s}
        << false << QString();
    // With every row past 150 deleted, the fault names the first missing row, 151, against the
    // sheet's 199 items.
    QTest::newRow("too few rows")
        << QStringList{u"DELETE FROM ScanItem WHERE rowid > 150"_s}
        << QStringList{u"ScanItem row 151: ScanItem holds only 150 rows, the sheet has 199 "
                       "items"_s}
        << false << u"SSN"_s;
    // Text holding a number, even with spaces around it, reads as that number, so this row adds no
    // fault.
    QTest::newRow("a number kept as text is a number")
        << QStringList{u"UPDATE ScanItem SET DimX = ' 2 ', r = CAST(r AS TEXT) WHERE rowid = 12"_s}
        << QStringList() << true << u"GENDER"_s;
    // Rows past the 199th are never read. The hundred-thousand-row case also checks that loading
    // stops at RowsRead.
    QTest::newRow("rows past the 199th are not read")
        << QStringList{u"INSERT INTO ScanItem (LocationName) VALUES ('spare')"_s} << QStringList() << true
        << u"Answers"_s;
    // Read row by row, all of them would take minutes.
    QTest::newRow("a hundred thousand rows past the 199th")
        << QStringList{u"INSERT INTO ScanItem (LocationName) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM n WHERE i < 100000) SELECT 'spare' FROM n"_s}
        << QStringList() << true << u"Answers"_s;
}

// A damaged row is named with what is wrong with it. A digit column is left out and the reading goes on; any
// other row stops it. The fields read are as drawn.
void TestSheetReading::damagedScanItem()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, faults);
    QFETCH(bool, finished);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KVD32B.MDB"_s);
    QString error;
    QVERIFY2(makeQuestionDatabase(path, statements, &error), qPrintable(error));
    Database database(u"damaged"_s);
    QVERIFY(database.open(path).ok());
    ScanItemTable table;
    QVERIFY(ScanItemTable::load(database, table).ok());
    // However many rows the table holds, loading keeps at most RowsRead of them.
    QVERIFY(table.rowCount() <= ScanItemTable::RowsRead);

    const SheetFields drawn = randomSheetFields(11);
    const SheetResult result = readDrawn(marksFor(layout(), drawn), table);
    QCOMPARE(result.status, SheetResult::Read);
    QStringList messages;
    for (const SheetFault& fault : result.reading.faults)
        messages.append(fault.message());
    // Only the leading messages are compared; more faults may follow them.
    QCOMPARE(messages.mid(0, faults.size()), faults);
    // ok() must hold exactly when no fault is expected.
    QCOMPARE(result.reading.ok(), faults.isEmpty());
    QCOMPARE(result.reading.finished, finished);
    if (!name.isEmpty())
        QCOMPARE(field(result.reading.fields, name), field(drawn, name));
}

// Every reading writes each row's origin from its r and theta into x and y, whatever they held; a row whose r
// is damaged keeps its x and y.
void TestSheetReading::stepBeyondRange_data()
{
    // Each row gives a 1-based ScanItem row, whether its dx or its dy is replaced, the new step,
    // the bubble offset read at and the fault description. With offset 0, the NaN and infinite
    // steps must still fault, since 0 × ∞ and 0 × NaN are both NaN. 20000 × 2 = 40000 passes the
    // qint16 maximum of 32767.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("dx"); // else dy
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("description");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const QString row = u"dy places the row beyond the 16-bit range"_s;
    const QString column = u"dx places the column beyond the 16-bit range"_s;
    QTest::newRow("NaN dy of an answer row") << 39 << false << nan << 0 << row;
    QTest::newRow("infinite dx of a digit column") << 1 << true << infinity << 0 << column;
    QTest::newRow("dy times the offset past 16 bits") << 39 << false << 20000.0 << 2 << row;
    QTest::newRow("dx times the offset past 16 bits") << 1 << true << 1e300 << 3 << column;
}

// A row or column moved by its step times the offset beyond the 16-bit range is a fault of the row, not a
// number rounded at random.
void TestSheetReading::stepBeyondRange()
{
    QFETCH(int, row);
    QFETCH(bool, dx);
    QFETCH(double, step);
    QFETCH(int, offset);
    QFETCH(QString, description);
    // Only the chosen row's step changes; every other row keeps the layout's values.
    QList<ScanItemRow> rows = scanItemRows(layout());
    (dx ? rows[row - 1].dx : rows[row - 1].dy) = step;
    ScanItemTable table = ScanItemTable::fromRows(rows);
    // A white page with its origin set at the anchor, so the extractors run without any box search
    // and see only blank paper.
    QImage paper(layout().page, QImage::Format_Grayscale8);
    paper.fill(255);
    ScanBitmap bitmap = PrepareScanBitmap(paper);
    bitmap.setOrigin(layout().anchor);
    QString field;
    SheetFault fault;
    // Rows before GENDER are the digit columns, read down by ExtractVertNum; the rest are read
    // across by ExtractHorzNum. Each call must fail, give the expected description and leave the
    // field empty.
    const bool read = row < SheetRows::GENDER
                          ? ExtractVertNum(bitmap, 0, table.item(row), offset, field, &fault)
                          : ExtractHorzNum(bitmap, 0, table.item(row), offset, field, 1, &fault);
    QVERIFY(!read);
    QCOMPARE(fault.description, description);
    QVERIFY(field.isEmpty());
}

void TestSheetReading::originsWrittenBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KVD32B.MDB"_s);
    QString error;
    // Every row's x and y are set to (0, -5) and row 5's r is emptied, so written values can be
    // told from old ones.
    QVERIFY2(makeQuestionDatabase(
                 path,
                 {u"UPDATE ScanItem SET x = 0, y = -5"_s, u"UPDATE ScanItem SET r = NULL WHERE rowid = 5"_s},
                 &error),
             qPrintable(error));
    {
        // The inner scope ends this connection before the file is opened again for the check.
        Database database(u"written-back"_s);
        QVERIFY(database.open(path).ok());
        ScanItemTable table;
        QVERIFY(ScanItemTable::load(database, table).ok());
        readDrawn(marksFor(layout(), randomSheetFields(2)), table);
        QVERIFY(table.saveOrigins(database).ok());
    }
    const QList<ScanItemRow> expected = scanItemRows(layout());
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
    db.setDatabaseName(path);
    QVERIFY(db.open());
    {
        // The query lives in its own scope, so it is gone before the connection closes.
        QSqlQuery query(u"SELECT x, y FROM ScanItem ORDER BY rowid"_s, db);
        for (int row = 1; row <= expected.size(); ++row) {
            QVERIFY(query.next());
            const QPoint written(query.value(0).toInt(), query.value(1).toInt());
            // Row 5, whose r is empty, keeps (0, -5); every other row holds the layout's x and y.
            QCOMPARE(written,
                     row == 5 ? QPoint(0, -5) : QPoint(expected.at(row - 1).x, expected.at(row - 1).y));
        }
    }
    // removeDatabase needs no QSqlDatabase handle still referring to the connection, hence the
    // close and the reset first.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"check"_s);
}

// Each row gives a turn in degrees and a shift in pixels, kept within what the geometry reads
// exactly.
void TestSheetReading::roundTrip_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("shift");
    QTest::newRow("square") << 0.0 << QPointF();
    QTest::newRow("turned 0.1 degree clockwise, shifted") << 0.1 << QPointF(12, -15);
    QTest::newRow("turned 0.1 degree anticlockwise, shifted") << -0.1 << QPointF(-20, 20);
    QTest::newRow("turned 0.25 degree clockwise") << 0.25 << QPointF(3, 2);
    QTest::newRow("turned 0.25 degree anticlockwise") << -0.25 << QPointF(-3, -2);
}

// Made-up clients drawn with pencil, noise and stray marks, turned and shifted as far as the geometry reads
// exactly, read back as drawn.
void TestSheetReading::roundTrip()
{
    QFETCH(double, rotation);
    QFETCH(QPointF, shift);
    // One table serves all eight readings, so each reading uses origins that the earlier readings
    // wrote back.
    ScanItemTable table = ScanItemTable::fromRows(scanItemRows(layout()));
    for (quint32 seed = 1; seed <= 8; ++seed) {
        // The client's seed mixes the loop seed with the turn, so each turn draws other clients:
        // seed 1 at 0.25 degrees gives 7919 + 250 = 8169.
        const SheetFields drawn = randomSheetFields(seed * 7919u + quint32(rotation * 1000));
        RenderOptions options;
        options.rotation = rotation;
        options.shift = shift;
        options.noise = 25;
        options.strayMarks = 40;
        options.seed = seed;
        const SheetResult result = readDrawn(marksFor(layout(), drawn), table, options);
        QVERIFY2(result.status == SheetResult::Read && result.reading.ok(), qPrintable(describe(result)));
        // The measured skew, in degrees, must lie within 0.1 of the turn drawn, and every field
        // must read exactly as drawn.
        QVERIFY2(std::abs(result.reference.theta - rotation) < 0.1,
                 qPrintable(u"skew %1"_s.arg(result.reference.theta)));
        QCOMPARE(result.reading.fields, drawn);
    }
}

// Each row sets one column of an otherwise complete client and gives the value one sheet field
// reads back, limited to what the bubbles can show. Letters and dashes drop out of the inmate
// number, and an 11-digit number keeps its first nine digits. A two-digit year takes the century
// dateRule gives, so 1905 reads as 2005. A life sentence reads as N, 12 arrests as 9, and an
// answer 3 among the true-or-false items, which has no bubble, as 0.
void TestSheetReading::clientOnTheSheet_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read");
    QTest::newRow("inmate number with letters") << u"SSN"_s << u"A-1234"_s << u"SSN"_s << u"1234NNNNN"_s;
    QTest::newRow("inmate number of 11 digits") << u"SSN"_s << u"12345678901"_s << u"SSN"_s << u"123456789"_s;
    QTest::newRow("age of one digit") << u"Age"_s << u"7"_s << u"Age"_s << u"07"_s;
    QTest::newRow("age not available") << u"Age"_s << u"N"_s << u"Age"_s << u"NN"_s;
    QTest::newRow("female") << u"GENDER"_s << u"2"_s << u"GENDER"_s << u"2"_s;
    QTest::newRow("ethnicity N/A") << u"Race"_s << u"0"_s << u"Race"_s << u"0"_s;
    QTest::newRow("born 1975") << u"DateOfBirth"_s << u"05/17/1975"_s << u"DateOfBirth"_s << u"05/17/1975"_s;
    QTest::newRow("born 1905 reads as 2005")
        << u"DateOfBirth"_s << u"02/03/1905"_s << u"DateOfBirth"_s << u"02/03/2005"_s;
    QTest::newRow("no date of birth") << u"DateOfBirth"_s << u"N"_s << u"DateOfBirth"_s << u"NN/NN/NNNN"_s;
    QTest::newRow("no first arrest") << u"AgeAtFirstArrest"_s << u"-1"_s << u"AgeAtFirstArrest"_s << u"NN"_s;
    QTest::newRow("life sentence") << u"MonthsLeftToServe"_s << u"LS"_s << u"MonthsLeftToServe"_s << u"N"_s;
    QTest::newRow("99 months") << u"MonthsLeftToServe"_s << u"99"_s << u"MonthsLeftToServe"_s << u"99"_s;
    QTest::newRow("7 months") << u"MonthsLeftToServe"_s << u"7"_s << u"MonthsLeftToServe"_s << u"7"_s;
    QTest::newRow("12 felony arrests as 9+") << u"FelonyArrests"_s << u"12"_s << u"FelonyArrests"_s << u"9"_s;
    QTest::newRow("escapes not available") << u"EscapeAttempts"_s << u"-1"_s << u"EscapeAttempts"_s << u"N"_s;
    QTest::newRow("answer 3 in the true-or-false part")
        << u"Answers"_s << u"3"_s + QString(160, u'1') << u"Answers"_s << u"0"_s + QString(160, u'1');
}

// A client of the client file drawn on the sheet and read back.
void TestSheetReading::clientOnTheSheet()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, name);
    // The column must name a client field; only that field differs from the complete client.
    const std::optional<Field> changed = ClientRecord::fieldByName(column);
    QVERIFY(changed.has_value());
    const ClientRecord client = kvdtest::completeClient(u"Pat Doe"_s, {{*changed, stored}});
    // The client becomes sheet fields, then marks, then a drawn sheet read against a fresh table.
    const SheetResult result = readDrawn(marksFor(layout(), sheetFieldsFor(client)));
    QVERIFY2(result.reading.ok(), qPrintable(describe(result)));
    QTEST(field(result.reading.fields, name), "read");
}

// QTEST_MAIN creates an application object before the tests run.
QTEST_MAIN(TestSheetReading)
#include "tst_sheetreading.moc"
