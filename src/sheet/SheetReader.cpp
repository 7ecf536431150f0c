#include "sheet/SheetReader.h"

#include "records/CourtValues.h"

#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// The anchor search window, in image coordinates, and the reference search window, relative to the anchor.
constexpr int AnchorLeft = 5;
constexpr int AnchorRight = 65;
constexpr int AnchorTop = 0;
constexpr int AnchorBottom = 112;
constexpr int ReferenceLeft = 741;
constexpr int ReferenceRight = 801;
constexpr int ReferenceTop = -88;
constexpr int ReferenceBottom = 112;

// Scans the window row by row, each row left to right, for the first black pixel seen after a white one
// whose box cell passes the box test.
bool findBox(const ScanBitmap& bitmap, int left, int right, int top, int bottom, SheetPoint& found)
{
    bool whiteSeen = false;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const quint32 pixel = bitmap.pixel(x, y);
            if (pixel == ScanBitmap::White) {
                whiteSeen = true;
            } else if (pixel == ScanBitmap::Black && whiteSeen &&
                       IsBoxMarked(bitmap, QPoint(x, y), BoxCellSide)) {
                found.x = static_cast<qint16>(x);
                found.y = static_cast<qint16>(y);
                XYToPolar(found);
                return true;
            }
        }
    }
    return false;
}

bool fail(SheetFault* fault, const char* reader, const ScanItem& item, const QString& description)
{
    if (fault)
        *fault = SheetFault{QLatin1String(reader), item.where(), description};
    return false;
}

bool take(const ScanItem& item, ScanColumn column, const char* reader, SheetFault* fault)
{
    if (item.problemOf(column).isEmpty())
        return true;
    return fail(fault, reader, item, item.problemOf(column));
}

// First step of every reader: the origin of the row from its r and theta, written into the row.
bool itemOrigin(ScanItem& item, const char* reader, SheetPoint& origin, SheetFault* fault)
{
    if (!take(item, ScanColumn::r, reader, fault) || !take(item, ScanColumn::theta, reader, fault))
        return false;
    origin.r = static_cast<float>(item.value(ScanColumn::r));
    origin.theta = static_cast<float>(item.value(ScanColumn::theta));
    if (!PolarToXY(origin))
        return fail(fault, reader, item, u"r and theta place the row beyond the 16-bit range"_s);
    if (!item.originProblem.isEmpty())
        return fail(fault, reader, item, item.originProblem);
    item.origin = std::pair{origin.x, origin.y};
    return true;
}

// The shift of the row or column `offset` steps along from the item's own, in whole pixels; false when it is
// not a number that fits 16 bits.
bool offsetShift(int offset, double step, int& shift)
{
    const double exact = offset * step;
    if (!std::isfinite(exact) || std::abs(exact) > 32767.0)
        return false;
    shift = qRound(exact);
    return true;
}

// The mark test of one bubble whose cell must lie in the image: a bubble off the image is no blank.
bool bubbleMarked(const ScanBitmap& bitmap, const ScanItem& item, const char* reader, int index, QPoint cell,
                  bool& marked, SheetFault* fault)
{
    constexpr int Border = 2;
    if (!bitmap.contains(
            QRect(cell + QPoint(Border, Border), QSize(BubbleSide - 2 * Border, BubbleSide - 2 * Border)))) {
        const QPoint inImage = cell + bitmap.origin();
        return fail(fault, reader, item,
                    u"bubble %1 falls outside the image (at x %2, y %3)"_s.arg(index + 1)
                        .arg(inImage.x())
                        .arg(inImage.y()));
    }
    marked = IsBoxMarked(bitmap, cell, BubbleSide);
    return true;
}

// The index of the one marked bubble of a row (a choice or counted row), -1 when none or several are marked.
bool readRow(const ScanBitmap& bitmap, float skew, ScanItem& item, int offset, const char* reader,
             int& single, SheetFault* fault)
{
    SheetPoint origin;
    if (!itemOrigin(item, reader, origin, fault) || !take(item, ScanColumn::DimX, reader, fault) ||
        !take(item, ScanColumn::dx, reader, fault) || !take(item, ScanColumn::dy, reader, fault))
        return false;
    if (!item.locationProblem.isEmpty())
        return fail(fault, reader, item, item.locationProblem);
    const bool history = isHistoryRow(item.locationName);
    const int count = int(item.value(ScanColumn::DimX));
    const double dx = item.value(ScanColumn::dx);
    int rowShift = 0;
    if (!offsetShift(offset, item.value(ScanColumn::dy), rowShift))
        return fail(fault, reader, item, u"dy places the row beyond the 16-bit range"_s);
    int marks = 0;
    single = -1;
    for (int i = 0; i < count; ++i) {
        int sx = 0;
        int sy = 0;
        if (!rowBubbleStep(dx, i, skew, history, sx, sy))
            return fail(fault, reader, item, u"dx places bubble %1 beyond the 16-bit range"_s.arg(i + 1));
        bool marked = false;
        if (!bubbleMarked(bitmap, item, reader, i, QPoint(origin.x + sx, origin.y + rowShift + sy), marked,
                          fault))
            return false;
        if (marked) {
            ++marks;
            single = i;
        }
    }
    if (marks != 1)
        single = -1;
    return true;
}

void appendDigitColumns(const ScanBitmap& bitmap, float skew, ScanItemTable& table, int firstRow, int columns,
                        QString& field, SheetReading& reading)
{
    for (int row = firstRow; row < firstRow + columns && reading.finished; ++row) {
        if (row > table.rowCount()) {
            reading.faults.append(
                {u"ExtractVertNum"_s, u"row %1"_s.arg(row),
                 u"ScanItem holds only %1 rows, the sheet has %2 items"_s.arg(table.rowCount())
                     .arg(SheetRows::Count)});
            reading.finished = false;
            return;
        }
        SheetFault fault;
        if (!ExtractVertNum(bitmap, skew, table.item(row), 0, field, &fault))
            reading.faults.append(fault); // the column is left out and reading goes on
    }
}

// Runs a row reader that stops the reading when it fails.
template <typename Reader>
void readStopping(ScanItemTable& table, int row, const char* reader, SheetReading& reading, Reader read)
{
    if (!reading.finished)
        return;
    SheetFault fault;
    if (row > table.rowCount()) {
        fault = {QLatin1String(reader), u"row %1"_s.arg(row),
                 u"ScanItem holds only %1 rows, the sheet has %2 items"_s.arg(table.rowCount())
                     .arg(SheetRows::Count)};
    } else if (read(table.item(row), &fault)) {
        return;
    }
    reading.faults.append(fault);
    reading.finished = false;
}

} // namespace

const std::array<QLatin1StringView, 11>& historyColumns()
{
    static const std::array<QLatin1StringView, 11> columns{
        "FelonyArrests"_L1,     "TimeonProbation"_L1, "ProbationRevocations"_L1, "TimesonParole"_L1,
        "ParoleRevocations"_L1, "TimesArrested"_L1,   "YearsinJailorPrison"_L1,  "AlcoholArrests"_L1,
        "DrugArrests"_L1,       "DuiOrDwiArrests"_L1, "EscapeAttempts"_L1};
    return columns;
}

QString SheetFault::message() const
{
    return u"ScanItem %1: %2"_s.arg(where, description);
}

bool FindAnchorBox(const ScanBitmap& bitmap, SheetPoint& anchor)
{
    return findBox(bitmap, AnchorLeft, AnchorRight, AnchorTop, AnchorBottom, anchor);
}

bool FindReferenceBox(const ScanBitmap& bitmap, SheetPoint& reference)
{
    const QPoint anchor = bitmap.origin();
    return findBox(bitmap, ReferenceLeft, std::min(ReferenceRight, FrameWidth - anchor.x()),
                   std::max(ReferenceTop, -anchor.y()), ReferenceBottom, reference);
}

bool ExtractVertNum(const ScanBitmap& bitmap, float skew, ScanItem& item, int offset, QString& field,
                    SheetFault* fault)
{
    const char* reader = "ExtractVertNum";
    SheetPoint origin;
    if (!itemOrigin(item, reader, origin, fault) || !take(item, ScanColumn::DimY, reader, fault) ||
        !take(item, ScanColumn::dy, reader, fault) || !take(item, ScanColumn::dx, reader, fault))
        return false;
    const int count = int(item.value(ScanColumn::DimY));
    const double dy = item.value(ScanColumn::dy);
    int columnShift = 0;
    if (!offsetShift(offset, item.value(ScanColumn::dx), columnShift))
        return fail(fault, reader, item, u"dx places the column beyond the 16-bit range"_s);
    int marks = 0;
    int single = -1;
    for (int j = 0; j < count; ++j) {
        int sx = 0;
        int sy = 0;
        if (!columnBubbleStep(dy, j, skew, sx, sy))
            return fail(fault, reader, item, u"dy places bubble %1 beyond the 16-bit range"_s.arg(j + 1));
        bool marked = false;
        if (!bubbleMarked(bitmap, item, reader, j, QPoint(origin.x + columnShift + sx, origin.y + sy), marked,
                          fault))
            return false;
        if (marked) {
            ++marks;
            single = j;
        }
    }
    field += marks == 1 ? QString::number(single) : u"N"_s;
    return true;
}

bool ExtractHorzChoice(const ScanBitmap& bitmap, float skew, ScanItem& item, QString& field,
                       SheetFault* fault)
{
    int single = -1;
    if (!readRow(bitmap, skew, item, 0, "ExtractHorzChoice", single, fault))
        return false;
    if (single >= 0)
        field = QString::number(single + 1);
    else
        field += u'0';
    return true;
}

bool ExtractHorzNum(const ScanBitmap& bitmap, float skew, ScanItem& item, int offset, QString& field,
                    int base, SheetFault* fault)
{
    int single = -1;
    if (!readRow(bitmap, skew, item, offset, "ExtractHorzNum", single, fault))
        return false;
    if (single >= 0)
        field += QString::number(base + single);
    else
        field += base == 0 ? u'N' : u'0';
    return true;
}

QString completeDateOfBirth(const QString& read)
{
    const QString start = read.left(6);
    const QString year = read.right(2);
    if (read.contains(u'N'))
        return start + u"NN"_s + year;
    return start + (numericValue(year) <= 10 ? u"20"_s : u"19"_s) + year;
}

QString completeMonthsLeftToServe(const QString& read)
{
    QString months = read.toUpper();
    if (!months.isEmpty() && months.count(u'N') == months.size())
        return u"N"_s;
    months.remove(u'N');
    return months;
}

SheetReading ReadAnswerSheet(const ScanBitmap& bitmap, float skew, ScanItemTable& table)
{
    SheetReading reading;
    SheetFields& f = reading.fields;
    const auto choice = [&](int row, QString& field) {
        readStopping(table, row, "ExtractHorzChoice", reading, [&](ScanItem& item, SheetFault* fault) {
            return ExtractHorzChoice(bitmap, skew, item, field, fault);
        });
    };
    const auto counted = [&](int row, QString& field, int base) {
        readStopping(table, row, "ExtractHorzNum", reading, [&](ScanItem& item, SheetFault* fault) {
            return ExtractHorzNum(bitmap, skew, item, 0, field, base, fault);
        });
    };

    appendDigitColumns(bitmap, skew, table, SheetRows::SSN, 9, f.SSN, reading);
    appendDigitColumns(bitmap, skew, table, SheetRows::Age, 2, f.Age, reading);
    choice(SheetRows::GENDER, f.GENDER);
    choice(SheetRows::Race, f.Race);
    choice(SheetRows::MaritalStatus, f.MaritalStatus);
    for (int part = 0; part < 3; ++part) {
        if (part > 0)
            f.DateOfBirth += u'/';
        appendDigitColumns(bitmap, skew, table, SheetRows::DateOfBirth + 2 * part, 2, f.DateOfBirth, reading);
    }
    appendDigitColumns(bitmap, skew, table, SheetRows::Education, 2, f.Education, reading);
    appendDigitColumns(bitmap, skew, table, SheetRows::AgeAtFirstArrest, 2, f.AgeAtFirstArrest, reading);
    QString months;
    appendDigitColumns(bitmap, skew, table, SheetRows::MonthsLeftToServe, 3, months, reading);
    for (int k = 0; k < int(f.history.size()); ++k)
        counted(SheetRows::History + k, f.history[size_t(k)], 0);
    for (int row = SheetRows::Answers; row <= SheetRows::Count && reading.finished; ++row)
        counted(row, f.Answers, 1);

    f.DateOfBirth = completeDateOfBirth(f.DateOfBirth);
    f.MonthsLeftToServe = completeMonthsLeftToServe(months);
    return reading;
}

QString SheetResult::statusText() const
{
    switch (status) {
    case AnchorNotFound:
        return u"Anchor Box not found"_s;
    case ReferenceNotFound:
        return u"Reference Box not found"_s;
    case Read:
        break;
    }
    return QString();
}

SheetResult readSheet(const QImage& acquired, ScanItemTable& table)
{
    SheetResult result;
    result.bitmap = PrepareScanBitmap(acquired);
    if (!FindAnchorBox(result.bitmap, result.anchor)) {
        result.status = SheetResult::AnchorNotFound;
        return result;
    }
    result.bitmap.setOrigin(QPoint(result.anchor.x, result.anchor.y));
    if (!FindReferenceBox(result.bitmap, result.reference)) {
        result.status = SheetResult::ReferenceNotFound;
        return result;
    }
    result.reading = ReadAnswerSheet(result.bitmap, result.reference.theta, table);
    return result;
}

QImage loadSheetImage(const QString& path, QString* error)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        *error = u"cannot read the image (%1)"_s.arg(reader.errorString());
    return image;
}

SheetFileResult readSheetFile(const QString& path, ScanItemTable& table)
{
    SheetFileResult result;
    const QImage image = loadSheetImage(path, &result.error);
    if (image.isNull())
        return result;
    const SheetResult sheet = readSheet(image, table);
    if (sheet.status != SheetResult::Read) {
        result.error = sheet.statusText();
    } else if (!sheet.reading.ok()) {
        QStringList faults;
        for (const SheetFault& fault : sheet.reading.faults)
            faults.append(fault.message());
        result.error = faults.join(u"; "_s);
    } else {
        result.fields = sheet.reading.fields;
    }
    return result;
}

} // namespace kvd
