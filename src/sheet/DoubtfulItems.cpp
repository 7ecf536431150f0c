/*
 * Lists the items of a read answer sheet that a person should check: rows with no mark, several
 * marks or an unclear one. doubtfulItems first copies each row's reading into a RowMarks, with its
 * outline shifted by the sheet's anchor and widened by a margin. It then goes row by row: the rows
 * of the top's column groups are judged together, one group at a time, through appendColumnGroup,
 * and the others one by one. checkSheetImage runs the whole path from an image file (load,
 * readSheet on a copy of the table, then doubtfulItems) and fills in a problem text when a step
 * fails. doubtfulItemsText and DoubtfulItem::description turn the list into one line of text.
 */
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
    // Row number of the group's first column; rows are numbered from 1, so its RowMarks sits at
    // index first - 1.
    int first;
    int count;
    const char* name;
    bool emptyAfterLastMark;
    bool emptyBeforeFirstMark;
};
// groupOf returns the first entry here whose range holds a row.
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
        // A group covers rows first to first + count - 1; for example, Age covers its first row
        // and the next one.
        if (row >= group.first && row < group.first + group.count)
            return &group;
    }
    return nullptr;
}

QString columnName(int row)
{
    const ColumnGroup* group = groupOf(row);
    // For example, the third column of the date of birth gives "Date of birth column 3"; a row in
    // no group gives an empty string.
    return group ? u"%1 column %2"_s.arg(QLatin1String(group->name)).arg(row - group->first + 1) : QString();
}

// How a row reads: no mark, one, several (with their number) or unclear.
struct RowMarks
{
    // Whether the reading located this row. An unplaced row is never reported, and one unplaced
    // column drops its whole group.
    bool placed = false;
    ItemRead::Decision decision = ItemRead::None;
    // The read count for Several, 1 for One and 0 otherwise.
    int marks = 0;
    QRect outline;

    bool empty() const { return decision == ItemRead::None; }
};

// One also falls through to NoMark, but callers skip rows read as One before asking.
DoubtfulItem::Problem problemOf(const RowMarks& row)
{
    switch (row.decision) {
    case ItemRead::Several:
        return DoubtfulItem::SeveralMarks;
    case ItemRead::Unclear:
        return DoubtfulItem::UnclearMark;
    case ItemRead::None:
    case ItemRead::One:
        break;
    }
    return DoubtfulItem::NoMark;
}

// The empty columns of a group that are doubtful: those its marking leaves empty are not, and a group left
// empty altogether is one item.
void appendColumnGroup(const ColumnGroup& group, const QList<RowMarks>& rows, QList<DoubtfulItem>& items)
{
    // Column indices within the group, or -1 while no marked column has been seen.
    int firstMarked = -1;
    int lastMarked = -1;
    QRect outline;
    for (int k = 0; k < group.count; ++k) {
        const RowMarks& column = rows.at(group.first + k - 1);
        if (!column.placed)
            return;
        // The union of all the columns' outlines frames the group when it is reported as empty.
        outline |= column.outline;
        if (!column.empty()) {
            lastMarked = k;
            if (firstMarked < 0)
                firstMarked = k;
        }
    }
    // No column is marked, so the result is a single NoMark item named for the group, at its first
    // row, with 0 marks.
    if (firstMarked < 0) {
        items.append({group.first, QLatin1String(group.name), DoubtfulItem::NoMark, 0, outline});
        return;
    }
    for (int k = 0; k < group.count; ++k) {
        const int row = group.first + k;
        const RowMarks& column = rows.at(row - 1);
        // For example, if the 9-column inmate number is marked in columns 0 to 5 (lastMarked 5),
        // then empty columns 6 to 8 are expected. If months left to serve is marked only in column
        // 2 (firstMarked 2), then columns 0 and 1 are expected.
        const bool expectedEmpty =
            (group.emptyAfterLastMark && k > lastMarked) || (group.emptyBeforeFirstMark && k < firstMarked);
        // Empty columns between marks, and any column with several or unclear marks, are reported.
        if (column.decision == ItemRead::One || (column.empty() && expectedEmpty))
            continue;
        items.append({row, columnName(row), problemOf(column), column.marks, column.outline});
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

QString markCount(int marks)
{
    static const char* const words[] = {"no mark",     "one mark",   "two marks", "three marks",
                                        "four marks",  "five marks", "six marks", "seven marks",
                                        "eight marks", "nine marks", "ten marks"};
    // Counts 0 to 10 are spelled out; any other count, such as 12, reads "12 marks".
    if (marks >= 0 && marks < int(std::size(words)))
        return QLatin1String(words[marks]);
    return u"%1 marks"_s.arg(marks);
}

} // namespace

QString DoubtfulItem::description() const
{
    // For example, "statement 7 (two marks)". An unclear item reads "(unclear mark)" whatever its
    // count.
    return u"%1 (%2)"_s.arg(name, problem == UnclearMark ? u"unclear mark"_s : markCount(marks));
}

QString sheetItemName(int row, const QString& locationName)
{
    // Statements are numbered from the first answer row, so row Answers reads "statement 1".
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
    // A row named nowhere above takes the name the caller passes.
    return locationName;
}

QList<DoubtfulItem> doubtfulItems(const SheetReading& reading, QPoint anchor, const ScanItemTable& table)
{
    constexpr int Margin = 3;
    // Rows are limited to those the reading holds, up to the sheet's Count.
    const int rowCount = int(std::min<qsizetype>(reading.items.size(), SheetRows::Count));
    QList<RowMarks> rows(rowCount);
    for (int row = 1; row <= rowCount; ++row) {
        const ItemRead& read = reading.items.at(row - 1);
        RowMarks& marks = rows[row - 1];
        marks.placed = read.placed;
        marks.decision = read.decision;
        marks.marks = read.decision == ItemRead::Several ? read.marks
                      : read.decision == ItemRead::One   ? 1
                                                         : 0;
        // Each outline is shifted by the anchor and then widened by Margin (3 pixels) on every
        // side.
        marks.outline = read.outline().translated(anchor).adjusted(-Margin, -Margin, Margin, Margin);
    }

    QList<DoubtfulItem> items;
    for (int row = 1; row <= rowCount; ++row) {
        if (const ColumnGroup* group = groupOf(row)) {
            // A group is judged once, at its first row, and only when all its columns fall within
            // rowCount. Its other rows are skipped.
            if (row == group->first && row + group->count - 1 <= rowCount)
                appendColumnGroup(*group, rows, items);
            continue;
        }
        const RowMarks& read = rows.at(row - 1);
        // Any placed row that holds anything other than exactly one mark is reported.
        if (!read.placed || read.decision == ItemRead::One)
            continue;
        items.append({row, sheetItemName(row, table.item(row).locationName), problemOf(read), read.marks,
                      read.outline});
    }
    return items;
}

QList<DoubtfulItem> doubtfulItems(const SheetResult& sheet, const ScanItemTable& table)
{
    // A sheet that was not read yields no items.
    if (sheet.status != SheetResult::Read)
        return {};
    return doubtfulItems(sheet.reading, sheet.registration.anchor, table);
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
    ScanItemTable rows = table; // the reading writes the rows' origins, which are not kept from here
    // readSheet writes into the copy; doubtfulItems below reads only the location names from the
    // caller's table.
    const SheetResult sheet = readSheet(check.image, rows);
    if (sheet.status != SheetResult::Read) {
        check.problem = u"The answer sheet cannot be located in %1: %2."_s.arg(fileName, sheet.statusText());
        return check;
    }
    check.anchor = sheet.registration.anchor;
    check.skew = sheet.registration.skew;
    check.items = doubtfulItems(sheet, table);
    return check;
}

} // namespace kvd
