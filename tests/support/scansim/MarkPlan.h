#pragma once

// What the pencil puts into each item of a simulated sheet, and the truth that follows from it. Darkness here
// is the share of the light a drawing takes from the paper over its bubble (0 blank paper, 1 black), worked
// out from how it is drawn: the plan keeps every case it does not mean to be ambiguous clearly decidable.

#include "ScanSimulator.h"

#include "sheet/FilledSheet.h"

#include <QList>
#include <QString>

#include <random>

namespace kvdtest::scansim {

struct Drawing
{
    enum Kind { Fill, Erasure };
    Kind kind = Fill;
    int bubble = 0;
    MarkStyle style = MarkStyle::Normal; // of a fill
    int grey = 90;                       // graphite of a fill, the smear of an erasure
    double coverage = 1;                 // share of the filled area the strokes cover
    double area = 1;                     // share of the bubble filled (a partial fill)
    int specks = 0;                      // dark residue left by an erasure
    int halo = 255;                      // the rubbed paper around an erasure's smear
};

struct RowPlan
{
    QList<Drawing> drawings;
    int truth = -1; // the bubble a sound reading takes, -1 for none
    bool mustFlag = false;
    bool tick = false; // a tick beside one of its bubbles
    QString note;
};

// The lightest darkness of a mark that counts, the darkest of an erasure alone in its row, and how much
// darker than an erasure beside it a mark must be to be clear.
constexpr double LightestMark = 0.16;
constexpr double DarkestLoneErasure = 0.09;

double darkness(const Drawing& drawing);

// The drawings of every item for the marks of a client's sheet.
QList<RowPlan> planMarks(const kvd::SheetLayout& layout, const kvd::SheetMarks& intended,
                         const ScanConditions& conditions, std::mt19937& random);

// The share of paper left between graphite strokes, by style: light marks show more of the paper's tooth.
double toothOf(MarkStyle style);

} // namespace kvdtest::scansim
