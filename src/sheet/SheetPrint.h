#pragma once

// Printing the blank answer sheet: the same painting makes the PDF for the printer and the paper of the
// filled sheets drawn for tests.

#include "sheet/SheetLayout.h"

#include <QByteArray>
#include <QColor>
#include <QString>

class QPainter;

namespace kvd {

// The colour of everything printed on the sheet except the two boxes and the black texts: a red whose black
// plane is far below the mark threshold, so that scanning sees only pencil marks and the boxes.
QColor dropOutColour();

// Paints the blank sheet in page pixels: the painter must map one unit to 1/100 inch.
void paintBlankSheet(QPainter& painter, const SheetLayout& layout);

// The blank sheet as a one-page PDF on legal paper (needs a QGuiApplication for the fonts). An empty result
// with *error set when the PDF cannot be made.
QByteArray answerSheetPdf(const SheetLayout& layout, QString* error);

} // namespace kvd
