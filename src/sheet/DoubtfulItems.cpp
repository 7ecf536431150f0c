#include "sheet/DoubtfulItems.h"

#include "sheet/SheetGeometry.h"
#include "sheet/SheetReader.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// The column groups of the sheet's top, as printed above them. An inmate number is marked from its first
// column, so the columns after its last figure stay empty; the months are marked without leading zeros, so
// the columns before their first figure stay empty. Every other group is marked in full.
struct ColumnGroup
{
    int first;
    int count;
    const char* name;
    bool emptyAfterLastMark;
    bool emptyBeforeFirstMark;
};
constexpr ColumnGroup ColumnGroups[] = {
    {SheetRows::SSN, 9, "Inmate number", true, false},
    {SheetRows::Age, 2, "Age", false, false},
    {SheetRows::DateOfBirth, 6, "Date of birth", false, false},
    {SheetRows::Education, 2, "Years of school", false, false},
    {SheetRows::AgeAtFirstArrest, 2, "Age at 1st arrest", false, false},
    {SheetRows::MonthsLeftToServe, 3, "Months left to serve", false, true},
};

const ColumnGroup* groupOf(int row)
{
    for (const ColumnGroup& group : ColumnGroups) {
        if (row >= group.first && row < group.first + group.count)
            return &group;
    }
    return nullptr;
}

QString columnName(int row)
{
    const ColumnGroup* group = groupOf(row);
    return group ? u"%1 column %2"_s.arg(QLatin1String(group->name)).arg(row - group->first + 1) : QString();
}

// The marks read in every row, with the outline of its bubbles (no marks counted when it cannot be placed).
struct RowMarks
{
    bool placed = false;
    int marks = 0;
    QRect outline;
};

// The empty columns of a group that are doubtful: those its marking leaves empty are not, and a group left
// empty altogether is one item.
void appendColumnGroup(const ColumnGroup& group, const QList<RowMarks>& rows, QList<DoubtfulItem>& items)
{
    int firstMarked = -1;
    int lastMarked = -1;
    QRect outline;
    for (int k = 0; k < group.count; ++k) {
        const RowMarks& column = rows.at(group.first + k - 1);
        if (!column.placed)
            return;
        outline |= column.outline;
        if (column.marks > 0) {
            lastMarked = k;
            if (firstMarked < 0)
                firstMarked = k;
        }
    }
    if (firstMarked < 0) {
        items.append({group.first, QLatin1String(group.name), DoubtfulItem::NoMark, 0, outline});
        return;
    }
    for (int k = 0; k < group.count; ++k) {
        const int row = group.first + k;
        const RowMarks& column = rows.at(row - 1);
        const bool expectedEmpty =
            (group.emptyAfterLastMark && k > lastMarked) || (group.emptyBeforeFirstMark && k < firstMarked);
        if (column.marks == 1 || (column.marks == 0 && expectedEmpty))
            continue;
        items.append({row, columnName(row),
                      column.marks == 0 ? DoubtfulItem::NoMark : DoubtfulItem::SeveralMarks, column.marks,
                      column.outline});
    }
}

QString historyName(int k)
{
    static const char* const names[] = {
        "Felony arrests",     "Times on probation",    "Probation revocations",   "Times on parole",
        "Parole revocations", "Times arrested in all", "Years in jail or prison", "Alcohol arrests",
        "Drug arrests",       "DUI/DWI arrests",       "Escape attempts"};
    return QLatin1String(names[k]);
}

bool placeable(const ScanItem& item, bool column)
{
    const ScanColumn needed[] = {ScanColumn::r, ScanColumn::theta,
                                 column ? ScanColumn::DimY : ScanColumn::DimX,
                                 column ? ScanColumn::dy : ScanColumn::dx};
    for (ScanColumn c : needed) {
        if (!item.problemOf(c).isEmpty())
            return false;
    }
    return column || item.locationProblem.isEmpty();
}

// The cells of the item's bubbles relative to the origin, as its reader places them; none when the row
// cannot be placed.
std::optional<QList<QPoint>> bubbleCells(const ScanItem& item, float skew, bool column)
{
    if (!placeable(item, column))
        return std::nullopt;
    SheetPoint origin;
    origin.r = static_cast<float>(item.value(ScanColumn::r));
    origin.theta = static_cast<float>(item.value(ScanColumn::theta));
    if (!PolarToXY(origin))
        return std::nullopt;
    const int count = int(item.value(column ? ScanColumn::DimY : ScanColumn::DimX));
    const double step = item.value(column ? ScanColumn::dy : ScanColumn::dx);
    const bool history = !column && isHistoryRow(item.locationName);
    QList<QPoint> cells;
    for (int i = 0; i < count; ++i) {
        int sx = 0;
        int sy = 0;
        const bool placed =
            column ? columnBubbleStep(step, i, skew, sx, sy) : rowBubbleStep(step, i, skew, history, sx, sy);
        if (!placed)
            return std::nullopt;
        cells.append(QPoint(origin.x + sx, origin.y + sy));
    }
    return cells;
}

QString markCount(int marks)
{
    static const char* const words[] = {"no mark",     "one mark",   "two marks", "three marks",
                                        "four marks",  "five marks", "six marks", "seven marks",
                                        "eight marks", "nine marks", "ten marks"};
    if (marks >= 0 && marks < int(std::size(words)))
        return QLatin1String(words[marks]);
    return u"%1 marks"_s.arg(marks);
}

} // namespace

QString DoubtfulItem::description() const
{
    return u"%1 (%2)"_s.arg(name, markCount(marks));
}

QString sheetItemName(int row, const QString& locationName)
{
    if (row >= SheetRows::Answers && row <= SheetRows::Count)
        return u"statement %1"_s.arg(row - SheetRows::Answers + 1);
    if (row >= SheetRows::History && row < SheetRows::Answers)
        return historyName(row - SheetRows::History);
    if (row == SheetRows::GENDER)
        return u"Sex"_s;
    if (row == SheetRows::Race)
        return u"Ethnicity"_s;
    if (row == SheetRows::MaritalStatus)
        return u"Marital status"_s;
    if (groupOf(row))
        return columnName(row);
    return locationName;
}

QList<DoubtfulItem> doubtfulItems(const ScanBitmap& bitmap, float skew, const ScanItemTable& table)
{
    constexpr int Border = 2;
    constexpr int Margin = 3;
    const int rowCount = std::min(table.rowCount(), SheetRows::Count);
    QList<RowMarks> rows(rowCount);
    for (int row = 1; row <= rowCount; ++row) {
        const std::optional<QList<QPoint>> cells =
            bubbleCells(table.item(row), skew, groupOf(row) != nullptr);
        if (!cells)
            continue;
        RowMarks& read = rows[row - 1];
        read.placed = true;
        for (const QPoint& cell : *cells) {
            const QRect bubble(cell, QSize(BubbleSide, BubbleSide));
            if (!bitmap.contains(bubble.adjusted(Border, Border, -Border, -Border))) {
                read.placed = false;
                break;
            }
            read.marks += IsBoxMarked(bitmap, cell, BubbleSide) ? 1 : 0;
            read.outline |= bubble;
        }
        read.outline = read.outline.translated(bitmap.origin()).adjusted(-Margin, -Margin, Margin, Margin);
    }

    QList<DoubtfulItem> items;
    for (int row = 1; row <= rowCount; ++row) {
        if (const ColumnGroup* group = groupOf(row)) {
            if (row == group->first && row + group->count - 1 <= rowCount)
                appendColumnGroup(*group, rows, items);
            continue;
        }
        const RowMarks& read = rows.at(row - 1);
        if (!read.placed || read.marks == 1)
            continue;
        items.append({row, sheetItemName(row, table.item(row).locationName),
                      read.marks == 0 ? DoubtfulItem::NoMark : DoubtfulItem::SeveralMarks, read.marks,
                      read.outline});
    }
    return items;
}

QString doubtfulItemsText(const QList<DoubtfulItem>& items)
{
    if (items.isEmpty())
        return u"Nothing to check: every item holds one mark."_s;
    QStringList parts;
    for (const DoubtfulItem& item : items)
        parts.append(item.description());
    return u"Check: "_s + parts.join(u", "_s);
}

SheetCheck checkSheetImage(const QString& path, const ScanItemTable& table)
{
    SheetCheck check;
    const QString fileName = QFileInfo(path).fileName();
    QString error;
    check.image = loadSheetImage(path, &error);
    if (check.image.isNull()) {
        check.problem = u"The scanned image %1 cannot be shown: %2."_s.arg(fileName, error);
        return check;
    }
    ScanBitmap bitmap = PrepareScanBitmap(check.image);
    SheetPoint anchor;
    SheetPoint reference;
    if (!FindAnchorBox(bitmap, anchor)) {
        check.problem = u"The answer sheet cannot be located in %1: Anchor Box not found."_s.arg(fileName);
        return check;
    }
    bitmap.setOrigin(QPoint(anchor.x, anchor.y));
    if (!FindReferenceBox(bitmap, reference)) {
        check.problem = u"The answer sheet cannot be located in %1: Reference Box not found."_s.arg(fileName);
        return check;
    }
    check.anchor = bitmap.origin();
    check.skew = reference.theta;
    check.items = doubtfulItems(bitmap, reference.theta, table);
    return check;
}

} // namespace kvd
