#pragma once

// The items of a scanned sheet that the supervisor should look at on the paper: those whose bubbles read as
// blank, as more than one mark, or as a mark that cannot be told from a smudge, where one mark is expected.
// Taken from the reading itself, so an item listed here is exactly one the reading turned into a blank ("N",
// "0").

#include "sheet/ScanItemTable.h"
#include "sheet/SheetReader.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace kvd {

struct DoubtfulItem
{
    enum Problem { NoMark, SeveralMarks, UnclearMark };

    int row = 0;  // ScanItem row, 1 for the first
    QString name; // as the supervisor finds it on the sheet: "statement 12", "Sex", "Age column 1"
    Problem problem = NoMark;
    int marks = 0;
    QRect outline; // around the item's bubbles, in image coordinates

    // "statement 12 (no mark)", "statement 40 (two marks)", "Sex (unclear mark)"
    QString description() const;

    bool operator==(const DoubtfulItem&) const = default;
};

// The item name of a ScanItem row by its place on the sheet; the LocationName for a row beyond the sheet's.
QString sheetItemName(int row, const QString& locationName);

// Every row of the reading, first to last, whose bubbles hold no mark, more than one, or an unclear one, with
// its outline in the image whose anchor is at `anchor`. Rows that could not be placed (a damaged ScanItem
// row, bubbles off the image) are left out: the reading reports those. In the columns of a number, the empty
// columns its marking leaves empty (after an inmate number's last figure, before the months' first) are not
// doubtful, and a number left empty altogether is one item ("Age").
QList<DoubtfulItem> doubtfulItems(const SheetReading& reading, QPoint anchor, const ScanItemTable& table);
// The same for a sheet read whole.
QList<DoubtfulItem> doubtfulItems(const SheetResult& sheet, const ScanItemTable& table);

// "Check: statement 12 (no mark), Sex (no mark)"; "Nothing to check: every item holds one mark." for none.
QString doubtfulItemsText(const QList<DoubtfulItem>& items);

// A prepared sheet image opened for checking: the image as stored and its doubtful items, or why there are
// none to show.
struct SheetCheck
{
    QImage image;    // null when the file cannot be read
    QString problem; // empty when the sheet was located
    QList<DoubtfulItem> items;
    QPoint anchor;  // when located: the anchor box's top corner, in image coordinates
    float skew = 0; // when located: the sheet's skew in degrees, as the reference box gives it

    bool located() const { return problem.isEmpty(); }
};
SheetCheck checkSheetImage(const QString& path, const ScanItemTable& table);

} // namespace kvd
