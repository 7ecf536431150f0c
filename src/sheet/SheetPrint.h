#pragma once

// Printing the blank answer sheet: the same painting makes the PDF for the printer and the paper of the
// filled sheets drawn for tests.

#include "sheet/SheetLayout.h"

#include <QByteArray>
#include <QColor>
#include <QString>

class QPainter;

namespace kvd {

// The colour of the bubbles, the figures in them and the write-in boxes: a light red that reads as paper in
// a colour scan (its largest component gives a black plane of 5) and in a grey one (grey 202, plane 53),
// far below the mark threshold of 76, so that the reading sees only pencil and the two boxes.
QColor dropOutColour();

// Paints the blank sheet in page pixels: the painter must map one unit to 1/100 inch.
void paintBlankSheet(QPainter& painter, const SheetLayout& layout);

// The blank sheet as a one-page PDF on legal paper (needs a QGuiApplication for the fonts). An empty result
// with *error set when the PDF cannot be made.
QByteArray answerSheetPdf(const SheetLayout& layout, QString* error);

} // namespace kvd
