#pragma once

// Filled answer sheets drawn as a scanner would deliver them, for tests and demonstrations: the blank sheet
// of the layout with pencil marks, turned and shifted a little on the scanner glass, with noise and faint
// stray marks if asked.

#include "records/ClientRecord.h"
#include "sheet/SheetLayout.h"
#include "sheet/SheetReader.h"

#include <QImage>
#include <QList>
#include <QPointF>

namespace kvd {

// The marked bubbles (0-based) of every item, in ScanItem order.
using SheetMarks = QList<QList<int>>;

// The marks that read back as the texts given: a digit marks that bubble of its column or row, a choice code
// c >= 1 marks bubble c - 1, an answer d >= 1 bubble d - 1; "N", "0" and characters that fit no bubble leave
// the item empty. The months are marked right-aligned in their three columns.
SheetMarks marksFor(const SheetLayout& layout, const SheetFields& fields);

// The texts a client of the client file gives on the sheet: the first nine digits of the inmate number;
// numbers right-aligned with leading zeros in their columns (age, education, age at first arrest), the
// months without; court-history counts above 9 as 9 (the sheet's 9+); a date of birth other than a valid
// mm/dd/yyyy, and every "not available" value, as empty columns.
SheetFields sheetFieldsFor(const ClientRecord& client);

// The texts of a client made up from a seed, for tests and demonstrations: every column and row marked at
// random or left empty, each field as the sheet reads it.
SheetFields randomSheetFields(quint32 seed);

struct RenderOptions
{
    double rotation = 0; // degrees, clockwise, about the page centre
    QPointF shift;       // pixels
    int noise = 0; // largest change of a colour channel by pixel noise, 0 to 40 keeps paper and marks apart
    int strayMarks = 0; // faint pencil strokes and specks that must not read as marks
    quint32 seed = 1;   // the same seed draws the same sheet
};

// The filled sheet as a colour image of 850 x 1400 pixels at 100 dots per inch.
QImage renderFilledSheet(const SheetLayout& layout, const SheetMarks& marks,
                         const RenderOptions& options = {});

// The image with 8 bits per pixel and a palette of colours (each component to the nearest of 6 levels), as
// the scan batch keeps its raw images.
QImage withPalette(const QImage& image);

} // namespace kvd
