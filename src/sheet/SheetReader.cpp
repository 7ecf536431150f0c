/*
 * Reads one scanned answer sheet into the texts of one client. readSheet prepares the bitmap and
 * tries up to four anchor candidates; for each, it moves the bitmap's origin to that anchor,
 * searches the reference window that this origin defines, and takes the first reference of the
 * same kind of box. registerSheet turns the box pair into skew and scale, and the mean darkness of
 * the two boxes becomes the tone. ReadAnswerSheet then places and weighs every ScanItem row
 * through placeItem and decides all rows together. Next, a SheetWalk appends each row's decision
 * to its field in row order and writes each row's layout origin back into the table. The Extract
 * readers do the same for one row, given only a skew.
 */
#include "sheet/SheetReader.h"

#include "records/CourtValues.h"
#include "sheet/PageImage.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// The anchor search window, in image coordinates, and the reference search window, relative to the anchor.
constexpr int AnchorLeft = 0;
constexpr int AnchorRight = 125;
constexpr int AnchorTop = 0;
constexpr int AnchorBottom = 160;
constexpr int ReferenceLeft = 741;
constexpr int ReferenceRight = 801;
constexpr int ReferenceTop = -88;
constexpr int ReferenceBottom = 112;
// How far (in pixels) the corners measured may lie from the boxes' pixels for a square sheet to count as one.
constexpr double SquareTolerance = 0.75;
// How many boxes found in a window are tried.
constexpr int BoxCandidates = 4;

// x and y are stored as 16-bit values and r and theta are derived from them, so the polar pair
// always matches the pixel.
void setPoint(SheetPoint& point, QPoint pixel)
{
    point.x = static_cast<qint16>(pixel.x());
    point.y = static_cast<qint16>(pixel.y());
    XYToPolar(point);
}

// Always returns false, so callers can write return fail(...); a null fault records nothing.
bool fail(SheetFault* fault, const char* reader, const ScanItem& item, const QString& description)
{
    if (fault)
        *fault = SheetFault{QLatin1String(reader), item.where(), description};
    return false;
}

// The column's problem text, when there is one, becomes the fault's description unchanged.
bool take(const ScanItem& item, ScanColumn column, const char* reader, SheetFault* fault)
{
    if (item.problemOf(column).isEmpty())
        return true;
    return fail(fault, reader, item, item.problemOf(column));
}

// The shift of the row or column `offset` steps along from the item's own, in whole pixels; false when it is
// not a number that fits 16 bits.
bool offsetShift(int offset, double step, int& shift)
{
    // For example, offset 3 with a step of 25.5 gives 76.5, which rounds to a shift of 77; a NaN
    // or infinite step is rejected.
    const double exact = offset * step;
    if (!std::isfinite(exact) || std::abs(exact) > 32767.0)
        return false;
    shift = qRound(exact);
    return true;
}

// A digit column steps down its bubbles, a choice or counted row across them.
enum class ItemKind { Column, Row };

// The bubbles of a row placed on the sheet as it lies and weighed, with the row's own origin (the position
// of its r and theta, which the reading writes back into the row) in *layoutOrigin. False with the fault
// when the row cannot be placed: a damaged value, a position beyond 16 bits, a bubble off the image.
bool placeItem(const ScanBitmap& bitmap, const SheetRegistration& sheet, const ScanItem& item, ItemKind kind,
               int offset, const char* reader, ItemRead& read, QPoint& layoutOrigin, SheetFault* fault)
{
    // r and theta are checked before any other column, so a damaged position is reported ahead of
    // damaged counts or steps.
    if (!take(item, ScanColumn::r, reader, fault) || !take(item, ScanColumn::theta, reader, fault))
        return false;
    SheetPoint nominal;
    nominal.r = static_cast<float>(item.value(ScanColumn::r));
    nominal.theta = static_cast<float>(item.value(ScanColumn::theta));
    QPoint origin;
    // PolarToXY fills nominal.x and y, the square-sheet position that is written back into the
    // row; itemOrigin gives the origin on the sheet as it lies.
    if (!PolarToXY(nominal) || !itemOrigin(nominal.r, nominal.theta, sheet, origin))
        return fail(fault, reader, item, u"r and theta place the row beyond the 16-bit range"_s);
    // A problem stored against the row's origin fails the row only after r and theta have placed
    // it.
    if (!item.originProblem.isEmpty())
        return fail(fault, reader, item, item.originProblem);
    layoutOrigin = QPoint(nominal.x, nominal.y);

    // A column counts DimY bubbles stepping dy and is shifted by dx; a row counts DimX bubbles
    // stepping dx and is shifted by dy. The width column is checked for damage but not used to
    // place anything.
    const bool column = kind == ItemKind::Column;
    const ScanColumn countColumn = column ? ScanColumn::DimY : ScanColumn::DimX;
    const ScanColumn widthColumn = column ? ScanColumn::DimX : ScanColumn::DimY;
    const ScanColumn stepColumn = column ? ScanColumn::dy : ScanColumn::dx;
    const ScanColumn crossColumn = column ? ScanColumn::dx : ScanColumn::dy;
    if (!take(item, countColumn, reader, fault) || !take(item, widthColumn, reader, fault) ||
        !take(item, stepColumn, reader, fault) || !take(item, crossColumn, reader, fault))
        return false;
    // Only rows are failed on a location problem, because a row's locationName decides whether it
    // steps as a history row.
    if (!column && !item.locationProblem.isEmpty())
        return fail(fault, reader, item, item.locationProblem);
    int shift = 0;
    // The offset moves the whole item across its length: with offset 2 and a dx of 30, a column
    // moves 60 pixels right.
    if (!offsetShift(offset, item.value(crossColumn), shift))
        return fail(fault, reader, item,
                    column ? u"dx places the column beyond the 16-bit range"_s
                           : u"dy places the row beyond the 16-bit range"_s);
    const QPoint shifted = origin + (column ? QPoint(shift, 0) : QPoint(0, shift));
    const bool history = !column && isHistoryRow(item.locationName);
    const int count = int(item.value(countColumn));
    const double step = item.value(stepColumn);
    // The read is cleared first, so bubbles from an earlier use of it are not kept.
    read = ItemRead();
    for (int i = 0; i < count; ++i) {
        int sx = 0;
        int sy = 0;
        const bool stepped = column ? columnBubbleStep(step, i, sheet.skew, sx, sy, sheet.scale)
                                    : rowBubbleStep(step, i, sheet.skew, history, sx, sy, sheet.scale);
        if (!stepped)
            return fail(
                fault, reader, item,
                u"%1 places bubble %2 beyond the 16-bit range"_s.arg(column ? u"dy"_s : u"dx"_s).arg(i + 1));
        const QPoint cell = shifted + QPoint(sx, sy);
        // A bubble off the image is no blank.
        if (!bitmap.contains(QRect(cell + QPoint(SampledFirst, SampledFirst),
                                   QPoint(cell.x() + SampledLast, cell.y() + SampledLast)))) {
            // cell is relative to the anchor, so adding the bitmap origin reports the position in
            // image pixels.
            const QPoint inImage = cell + bitmap.origin();
            return fail(fault, reader, item,
                        u"bubble %1 falls outside the image (at x %2, y %3)"_s.arg(i + 1)
                            .arg(inImage.x())
                            .arg(inImage.y()));
        }
        read.bubbles.append(weighBubble(bitmap, cell));
    }
    // placed becomes true only after every bubble of the item lies inside the image and has been
    // weighed.
    read.placed = true;
    return true;
}

// The reader of each row of the sheet.
ItemKind kindOfRow(int row)
{
    // Rows 1 to 11 (SSN, Age) and 15 to 27 (date of birth to months) are digit columns; rows 12 to
    // 14 and from 28 onwards are rows. For example, row 20 is a column and row 13 is a row.
    return row < SheetRows::GENDER || (row >= SheetRows::DateOfBirth && row < SheetRows::History)
               ? ItemKind::Column
               : ItemKind::Row;
}

const char* readerOfRow(int row)
{
    if (kindOfRow(row) == ItemKind::Column)
        return "ExtractVertNum";
    // Only rows 12 to 14 are choice rows; the history and answer rows are counted rows.
    return row <= SheetRows::MaritalStatus ? "ExtractHorzChoice" : "ExtractHorzNum";
}

// What a placed and decided row contributes to its field.
void appendColumn(const ItemRead& read, QString& field)
{
    // For example, one mark on bubble 7 appends "7"; no mark or several marks append "N".
    field += read.decision == ItemRead::One ? QString::number(read.chosen) : u"N"_s;
}

void setChoice(const ItemRead& read, QString& field)
{
    // A single mark replaces the field (bubble index 2 gives "3"), while anything else appends "0"
    // to what the field held.
    if (read.decision == ItemRead::One)
        field = QString::number(read.chosen + 1);
    else
        field += u'0';
}

// With base 1, bubble index 0 gives "1"; when there is no single mark, base 0 appends "N" and base
// 1 appends "0".
void appendCount(const ItemRead& read, QString& field, int base)
{
    if (read.decision == ItemRead::One)
        field += QString::number(base + read.chosen);
    else
        field += base == 0 ? u'N' : u'0';
}

// One row read on its own (the single readers).
bool readAlone(const ScanBitmap& bitmap, float skew, ScanItem& item, ItemKind kind, int offset,
               const char* reader, ItemRead& read, SheetFault* fault)
{
    // Only the anchor and skew are set; every other registration value keeps its default.
    SheetRegistration sheet;
    sheet.anchor = bitmap.origin();
    sheet.skew = skew;
    QPoint layoutOrigin;
    if (!placeItem(bitmap, sheet, item, kind, offset, reader, read, layoutOrigin, fault))
        return false;
    // The layout origin is written back only when every bubble was placed, before the decision is
    // made.
    item.origin = std::pair{qint16(layoutOrigin.x()), qint16(layoutOrigin.y())};
    decideAlone(read, SheetTone());
    return true;
}

// The rows of the sheet placed and weighed ahead of the walk: a row's result, or its fault.
struct PlacedRows
{
    // Each list is indexed by row minus one; an empty optional means the row was placed.
    QList<std::optional<SheetFault>> faults;
    QList<QPoint> layoutOrigins;
};

QString tooFewRows(const ScanItemTable& table)
{
    return u"ScanItem holds only %1 rows, the sheet has %2 items"_s.arg(table.rowCount())
        .arg(SheetRows::Count);
}

// The walk over the rows in order: each row's value goes into its field; a fault of a digit column leaves the
// column out, any other stops the reading.
class SheetWalk
{
public:
    SheetWalk(ScanItemTable& table, const PlacedRows& placed, SheetReading& reading)
        : m_table(table), m_placed(placed), m_reading(reading)
    {
    }

    void columns(int firstRow, int count, QString& field)
    {
        // The loop stops at the first fault that ends the reading, so later columns add nothing to
        // the field.
        for (int row = firstRow; row < firstRow + count && m_reading.finished; ++row) {
            if (const ItemRead* read = take(row, true))
                appendColumn(*read, field);
        }
    }
    void choice(int row, QString& field)
    {
        if (const ItemRead* read = take(row, false))
            setChoice(*read, field);
    }
    void counted(int row, QString& field, int base)
    {
        if (const ItemRead* read = take(row, false))
            appendCount(*read, field, base);
    }

private:
    // The row's reading, its origin written back; null (and the fault noted) when it has none.
    const ItemRead* take(int row, bool goesOn)
    {
        // After a stop, later rows are neither recorded nor written back into the table.
        if (!m_reading.finished)
            return nullptr;
        // Rows beyond the table's end were never placed, because ReadAnswerSheet only sizes the
        // lists up to rowCount.
        if (row > m_table.rowCount()) {
            m_reading.faults.append(
                {QLatin1String(readerOfRow(row)), u"row %1"_s.arg(row), tooFewRows(m_table)});
            m_reading.finished = false;
            return nullptr;
        }
        if (const std::optional<SheetFault>& fault = m_placed.faults.at(row - 1)) {
            m_reading.faults.append(*fault);
            // goesOn is true only for digit columns: their fault is noted, the column adds nothing
            // and the walk continues; for choice and counted rows, the walk stops.
            m_reading.finished = goesOn;
            return nullptr;
        }
        const QPoint origin = m_placed.layoutOrigins.at(row - 1);
        // The origin reaches the table only for rows that the walk arrives at without a fault.
        m_table.item(row).origin = std::pair{qint16(origin.x()), qint16(origin.y())};
        return &m_reading.items.at(row - 1);
    }

    ScanItemTable& m_table;
    const PlacedRows& m_placed;
    SheetReading& m_reading;
};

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

QRect anchorWindow()
{
    return QRect(QPoint(AnchorLeft, AnchorTop), QPoint(AnchorRight, AnchorBottom));
}

QRect referenceWindow(const ScanBitmap& bitmap)
{
    const QPoint anchor = bitmap.origin();
    // The window is clipped to the image: with the anchor at y 40, its top becomes max(-88, -40),
    // which is image row 0. Its right edge stops at FrameWidth minus the anchor's x.
    return QRect(QPoint(ReferenceLeft, std::max(ReferenceTop, -anchor.y())),
                 QPoint(std::min(ReferenceRight, FrameWidth - anchor.x()), ReferenceBottom));
}

std::optional<FoundBox> findAnchorBox(const ScanBitmap& bitmap)
{
    return findBox(bitmap, anchorWindow());
}

std::optional<FoundBox> findReferenceBox(const ScanBitmap& bitmap)
{
    return findBox(bitmap, referenceWindow(bitmap));
}

bool FindAnchorBox(const ScanBitmap& bitmap, SheetPoint& anchor)
{
    const std::optional<FoundBox> box = findAnchorBox(bitmap);
    if (box)
        setPoint(anchor, box->pixel);
    return box.has_value();
}

bool FindReferenceBox(const ScanBitmap& bitmap, SheetPoint& reference)
{
    const std::optional<FoundBox> box = findReferenceBox(bitmap);
    if (box)
        setPoint(reference, box->pixel);
    return box.has_value();
}

SheetRegistration registerSheet(const FoundBox& anchor, const FoundBox& reference, double nominalDistance)
{
    // The anchor was found in image coordinates, the reference relative to the anchor's pixel.
    SheetRegistration sheet;
    sheet.anchor = anchor.pixel;
    // The anchor's corner is made relative to its own pixel, so between runs from the anchor's
    // corner to the reference's corner in the anchor's frame.
    const QPointF between = reference.corner + QPointF(anchor.pixel) - anchor.corner;
    const QPointF pixels(reference.pixel);
    // The sheet counts as square only if the reference pixel is exactly (771, 0) and both corner
    // offsets are within 0.75. For example, between (771.3, 0.4) qualifies, and skew and scale
    // keep their defaults.
    const bool square = reference.pixel == QPoint(qRound(nominalDistance), 0) &&
                        std::abs(between.x() - pixels.x()) <= SquareTolerance &&
                        std::abs(between.y() - pixels.y()) <= SquareTolerance;
    if (square)
        return sheet;
    // For example, between (771, 13.5) gives a skew of about 1.0 degree and a scale of about
    // 1.00015.
    sheet.skew = static_cast<float>(std::atan2(between.y(), between.x()) * 180.0 / 3.14159265358979);
    sheet.scale = static_cast<float>(std::hypot(between.x(), between.y()) / nominalDistance);
    return sheet;
}

bool ExtractVertNum(const ScanBitmap& bitmap, float skew, ScanItem& item, int offset, QString& field,
                    SheetFault* fault)
{
    ItemRead read;
    if (!readAlone(bitmap, skew, item, ItemKind::Column, offset, "ExtractVertNum", read, fault))
        return false;
    appendColumn(read, field);
    return true;
}

bool ExtractHorzChoice(const ScanBitmap& bitmap, float skew, ScanItem& item, QString& field,
                       SheetFault* fault)
{
    ItemRead read;
    if (!readAlone(bitmap, skew, item, ItemKind::Row, 0, "ExtractHorzChoice", read, fault))
        return false;
    setChoice(read, field);
    return true;
}

bool ExtractHorzNum(const ScanBitmap& bitmap, float skew, ScanItem& item, int offset, QString& field,
                    int base, SheetFault* fault)
{
    ItemRead read;
    if (!readAlone(bitmap, skew, item, ItemKind::Row, offset, "ExtractHorzNum", read, fault))
        return false;
    appendCount(read, field, base);
    return true;
}

QString completeDateOfBirth(const QString& read)
{
    // "07/04/65" becomes "07/04/1965"; years 00 to 10 take "20", so "01/02/09" becomes
    // "01/02/2009". Any N, anywhere, makes the century "NN": "0N/12/45" becomes "0N/12/NN45".
    const QString start = read.left(6);
    const QString year = read.right(2);
    if (read.contains(u'N'))
        return start + u"NN"_s + year;
    return start + (numericValue(year) <= 10 ? u"20"_s : u"19"_s) + year;
}

QString completeMonthsLeftToServe(const QString& read)
{
    // The text is uppercased first, so "nnn" also becomes "N". Otherwise the N's are dropped:
    // "N12" and "1N2" both become "12". An empty text stays empty.
    QString months = read.toUpper();
    if (!months.isEmpty() && months.count(u'N') == months.size())
        return u"N"_s;
    months.remove(u'N');
    return months;
}

SheetReading ReadAnswerSheet(const ScanBitmap& bitmap, const SheetRegistration& sheet, const SheetTone& tone,
                             ScanItemTable& table)
{
    SheetReading reading;
    // Rows beyond the table are not placed; the walk reports them when it reaches them.
    const int rows = std::min(table.rowCount(), SheetRows::Count);
    reading.items.resize(rows);
    PlacedRows placed;
    placed.faults.resize(rows);
    placed.layoutOrigins.resize(rows);
    // Every row is placed before any is read, whatever faults arise, so decideItems sees the whole
    // sheet at once; faults are only acted on during the walk.
    for (int row = 1; row <= rows; ++row) {
        SheetFault fault;
        if (!placeItem(bitmap, sheet, table.item(row), kindOfRow(row), 0, readerOfRow(row),
                       reading.items[row - 1], placed.layoutOrigins[row - 1], &fault))
            placed.faults[row - 1] = fault;
    }
    decideItems(reading.items, tone);

    SheetFields& f = reading.fields;
    SheetWalk walk(table, placed, reading);
    walk.columns(SheetRows::SSN, 9, f.SSN);
    walk.columns(SheetRows::Age, 2, f.Age);
    walk.choice(SheetRows::GENDER, f.GENDER);
    walk.choice(SheetRows::Race, f.Race);
    walk.choice(SheetRows::MaritalStatus, f.MaritalStatus);
    // The three pairs of columns are joined by '/', giving "07/04/65" before the century is added.
    for (int part = 0; part < 3; ++part) {
        if (part > 0)
            f.DateOfBirth += u'/';
        walk.columns(SheetRows::DateOfBirth + 2 * part, 2, f.DateOfBirth);
    }
    walk.columns(SheetRows::Education, 2, f.Education);
    walk.columns(SheetRows::AgeAtFirstArrest, 2, f.AgeAtFirstArrest);
    QString months;
    // The three month columns are collected in a local text and pass through the blank-column rule
    // below.
    walk.columns(SheetRows::MonthsLeftToServe, 3, months);
    for (int k = 0; k < int(f.history.size()); ++k)
        walk.counted(SheetRows::History + k, f.history[size_t(k)], 0);
    // The loop also stops once the reading is unfinished, although take would return nothing for
    // those rows anyway.
    for (int row = SheetRows::Answers; row <= SheetRows::Count && reading.finished; ++row)
        walk.counted(row, f.Answers, 1);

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
    // An empty text is returned for Read.
    return QString();
}

SheetResult readSheet(const QImage& acquired, ScanItemTable& table)
{
    SheetResult result;
    result.bitmap = PrepareScanBitmap(acquired);
    // A blot in the anchor's window that passes for a box (a heavy pencil blot) is told from the anchor by
    // the reference box its place leads to.
    const QList<FoundBox> anchors = findBoxes(result.bitmap, anchorWindow(), BoxCandidates);
    if (anchors.isEmpty()) {
        result.status = SheetResult::AnchorNotFound;
        return result;
    }
    // The origin is moved to each candidate before its reference search, because referenceWindow
    // and findBoxes work relative to it.
    for (const FoundBox& anchor : anchors) {
        result.bitmap.setOrigin(anchor.pixel);
        for (const FoundBox& reference :
             findBoxes(result.bitmap, referenceWindow(result.bitmap), BoxCandidates)) {
            if (!sameKindOfBox(anchor, reference))
                continue;
            setPoint(result.anchor, anchor.pixel);
            setPoint(result.reference, reference.pixel);
            result.registration = registerSheet(anchor, reference);
            result.tone.black = (anchor.darkness + reference.darkness) / 2;
            result.reading = ReadAnswerSheet(result.bitmap, result.registration, result.tone, table);
            // The first matching pair is read and kept, even if its reading has faults; other
            // candidates are not tried.
            return result;
        }
    }
    // When no pair matches, the result keeps the first anchor candidate, both as its point and as
    // the bitmap's origin.
    setPoint(result.anchor, anchors.first().pixel);
    result.bitmap.setOrigin(anchors.first().pixel);
    result.status = SheetResult::ReferenceNotFound;
    return result;
}

QImage loadSheetImage(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            u"cannot read the image (%1)"_s.arg(file.exists() ? file.errorString() : u"File not found"_s);
        return QImage();
    }
    QString problem;
    const QImage image = decodeImage(file.readAll(), &problem);
    if (image.isNull())
        *error = u"cannot read the image (%1)"_s.arg(problem);
    return image;
}

SheetFileResult readSheetFile(const QString& path, ScanItemTable& table)
{
    SheetFileResult result;
    QImage image = loadSheetImage(path, &result.error);
    if (image.isNull())
        return result;
    // Brought to 100 dots per inch as the scanned sheets of an image folder are.
    if (image.width() != PageWidth) {
        result.error = notAWholePage(image.size());
        if (!result.error.isEmpty())
            return result;
        image = toPageImage(image);
    }
    const SheetResult sheet = readSheet(image, table);
    // A box that was not found is reported first, then every row fault joined by "; "; fields are
    // filled only when the reading has no faults.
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
