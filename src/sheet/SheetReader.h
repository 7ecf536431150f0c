#pragma once

// Reading one scanned answer sheet: locating it by its anchor and reference boxes and reading the marks of
// its 199 items, as the ScanItem table places them, into the texts of one client.

#include "sheet/BoxSearch.h"
#include "sheet/MarkReading.h"
#include "sheet/ScanBitmap.h"
#include "sheet/ScanItemTable.h"
#include "sheet/SheetGeometry.h"

#include <QImage>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kvd {

// The number of ScanItem rows a sheet is read from, and where each field's rows begin (1-based).
namespace SheetRows {
constexpr int SSN = 1;                // 9 digit columns
constexpr int Age = 10;               // 2 digit columns
constexpr int GENDER = 12;            // choice row
constexpr int Race = 13;              // choice row
constexpr int MaritalStatus = 14;     // choice row
constexpr int DateOfBirth = 15;       // 6 digit columns: month, day, two-digit year
constexpr int Education = 21;         // 2 digit columns
constexpr int AgeAtFirstArrest = 23;  // 2 digit columns
constexpr int MonthsLeftToServe = 25; // 3 digit columns
constexpr int History = 28;           // 11 counted rows, base 0
constexpr int Answers = 39;           // 161 counted rows, base 1
constexpr int Count = 199;
} // namespace SheetRows

// The court-history columns of ClientTable in the order of their rows on the sheet.
const std::array<QLatin1StringView, 11>& historyColumns();

// The texts read from a sheet, after the date and months rules.
struct SheetFields
{
    QString SSN;                     // nine characters, a digit or N each
    QString Age;                     // two characters
    QString GENDER;                  // "0" (no single mark) or the 1-based position of the mark
    QString Race;                    // as GENDER
    QString MaritalStatus;           // as GENDER
    QString DateOfBirth;             // ten characters: 07/04/1965, 01/02/2009, 0N/12/NN45
    QString Education;               // two characters
    QString AgeAtFirstArrest;        // two characters, as read
    QString MonthsLeftToServe;       // after the blank-column rule: "N", "12", "102"
    std::array<QString, 11> history; // one character each: a digit or N
    QString Answers;                 // 161 characters: 1 to 4, or 0 for no answer

    bool operator==(const SheetFields&) const = default;
};

// A row that could not be read: a damaged ScanItem row, or bubbles that fall outside the image.
struct SheetFault
{
    QString reader; // ExtractVertNum, ExtractHorzChoice or ExtractHorzNum
    QString where;  // "row 12 (GENDER)"
    QString description;

    // "ScanItem row 12 (GENDER): DimX is empty"
    QString message() const;
};

struct SheetReading
{
    SheetFields fields;
    // A fault of ExtractVertNum leaves its column out and reading goes on; a fault of the other readers
    // stops the reading, and `finished` is false.
    QList<SheetFault> faults;
    bool finished = true;
    // What the bubbles of each ScanItem row (the first one at index 0) held, up to the sheet's last row.
    QList<ItemRead> items;

    bool ok() const { return faults.isEmpty(); }
};

// The searches. FindAnchorBox reads in image coordinates (the origin not yet moved) and sets `anchor` to
// the box's pixel (the top-left pixel of a square box, the top pixel of a box turned 45 degrees), with its r
// and theta; FindReferenceBox reads relative to the anchor, at the bitmap's origin, and sets `reference`
// relative to it. The anchor is looked for from x 0 to 125 and y 0 to 160 of the image, so that a sheet
// shifted or turned on the scanner is found; the reference from 741 to 801 pixels right of the anchor (or
// the right edge of the 850-pixel page) and from 88 above it (or the top of the image) to 112 below it.
bool FindAnchorBox(const ScanBitmap& bitmap, SheetPoint& anchor);
bool FindReferenceBox(const ScanBitmap& bitmap, SheetPoint& reference);
std::optional<FoundBox> findAnchorBox(const ScanBitmap& bitmap);
std::optional<FoundBox> findReferenceBox(const ScanBitmap& bitmap);

// The distance from the anchor box to the reference box on the program's answer sheet at 100 dots per inch.
inline constexpr double NominalBoxDistance = 771;

// How the sheet lies, from its two boxes: the anchor's pixel is the origin; the line between the corners of
// the boxes gives the skew and, against the nominal distance, the scale. A sheet whose reference box stands
// exactly level with the anchor at the nominal distance (and whose corners agree) lies square at its printed
// size: skew 0 and scale 1.
SheetRegistration registerSheet(const FoundBox& anchor, const FoundBox& reference,
                                double nominalDistance = NominalBoxDistance);

// The readers of one ScanItem row on their own, with the origin at the anchor, on a sheet lying square and
// at its printed size but for the skew given; a bubble is weighed against white paper (see decideAlone).
// Each first writes the row's origin (the position of its r and theta) into the row and then reads its
// bubbles from that origin, turned with the skew. They return false with *fault set when the row cannot be
// read; the field is then unchanged.
// A digit column of DimY bubbles: appends the index of the one marked bubble, or "N".
bool ExtractVertNum(const ScanBitmap& bitmap, float skew, ScanItem& item, int offset, QString& field,
                    SheetFault* fault);
// A choice row of DimX bubbles: sets the field to the 1-based position of the one marked bubble, or appends
// "0".
bool ExtractHorzChoice(const ScanBitmap& bitmap, float skew, ScanItem& item, QString& field,
                       SheetFault* fault);
// A counted row of DimX bubbles: appends base + the index of the one marked bubble; else "N" for base 0 and
// "0" for base 1.
bool ExtractHorzNum(const ScanBitmap& bitmap, float skew, ScanItem& item, int offset, QString& field,
                    int base, SheetFault* fault);

// The walk over the 199 rows, first to last, and the two field rules. The origin must be at the anchor. Every
// row's bubbles are placed on the sheet as it lies and weighed first, each item decided against the paper
// around it, and the rows are then read in order.
SheetReading ReadAnswerSheet(const ScanBitmap& bitmap, const SheetRegistration& sheet, const SheetTone& tone,
                             ScanItemTable& table);

// The field rules on their own: the century of the date of birth, and the blank columns of the months.
QString completeDateOfBirth(const QString& read);
QString completeMonthsLeftToServe(const QString& read);

// One sheet from the acquired image to its texts: preparation, anchor, origin, reference, reading.
struct SheetResult
{
    enum Status { Read, AnchorNotFound, ReferenceNotFound };
    Status status = Read;
    ScanBitmap bitmap; // the prepared image, its origin at the anchor once the anchor was found
    SheetPoint anchor;
    SheetPoint reference;
    SheetRegistration registration; // once both boxes were found
    SheetTone tone;
    SheetReading reading; // when Read

    // "Anchor Box not found", "Reference Box not found"; empty when Read.
    QString statusText() const;
};
SheetResult readSheet(const QImage& acquired, ScanItemTable& table);

// A scanned sheet from an image file (BMP, PNG, PNM and the other formats Qt reads; colour, grey or
// indexed): a null image with *error set ("cannot read the image (File not found)") when there is none.
QImage loadSheetImage(const QString& path, QString* error);

// One image file read as a sheet: its values, or why there are none: an unreadable file, an image that is no
// whole page, a box not found, or the faults of its rows. An image of another width than the page's is
// scaled to it first, as the scanned sheets of an image folder are.
struct SheetFileResult
{
    QString error;
    SheetFields fields;

    bool ok() const { return error.isEmpty(); }
};
SheetFileResult readSheetFile(const QString& path, ScanItemTable& table);

} // namespace kvd
