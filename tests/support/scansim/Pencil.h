#pragma once

// Pencil on the printed sheet: the planned fills and erasures, ticks beside bubbles, and stray lines and
// specks that keep off the bubbles and the boxes. Graphite is drawn stroke by stroke with varying pressure
// into a small tile, the paper's tooth showing through, and laid over the scan by darkening what lies below.

#include "scansim/MarkPlan.h"

#include <QImage>
#include <QTransform>

#include <random>

namespace kvdtest::scansim {

// Draws the plan's rows (adding "+tick" and "+stray line" to the notes of the rows they land beside) and the
// stray pencil of the conditions. toScan maps page pixels of the print to scan pixels.
void drawPencil(QImage& scan, const QTransform& toScan, const kvd::SheetLayout& layout, QList<RowPlan>& rows,
                const ScanConditions& conditions, std::mt19937& random);

} // namespace kvdtest::scansim
