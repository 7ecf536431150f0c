#pragma once

// Scans of the program's answer sheet as a real office makes them, with the truth known: a made-up client's
// sheet printed (scaled a little, grey toner, the drop-out colour in colour or as grey), filled in with a
// pencil the way people fill bubbles (dark, normal, light hatched, partial, overfilled; erasures, ticks
// beside bubbles, stray lines and specks), laid on a scanner (turned, shifted), scanned (resolution, blur,
// noise, brightness, colour or grey) and saved as a scans folder holds it (PNG, BMP, JPEG).
//
// The truth comes from what was drawn, never from reading the drawing: a sound reading gives `expected`.
// Rows made ambiguous on purpose (two marks of like darkness, a light mark beside a heavy erasure) are
// expected blank and must be flagged for the supervisor. The same conditions give the same bytes.

#include "sheet/SheetReader.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>

namespace kvdtest {

// How a bubble is filled in.
enum class MarkStyle {
    Dark,       // a full fill of dark graphite
    Normal,     // overlapping strokes, most of the bubble covered
    Hatched,    // light parallel or zig-zag strokes with gaps between them
    Partial,    // normal strokes over an off-centre part of the bubble
    Overfilled, // normal strokes spilling past the ring
};
constexpr int MarkStyleCount = 5;
QString markStyleName(MarkStyle style);

struct ScanConditions
{
    QString preset;
    quint32 seed = 1; // also picks the client's answers

    // Printing: the page scaled by the printer about its top-left corner or its centre, toner, the drop-out
    // colour in colour or (a mono printer) as its grey, solid or as a fine dot screen.
    double printScaleX = 1;
    double printScaleY = 1;
    bool printScaleAboutCentre = true;
    int toner = 20;       // grey of the black print
    double printBlur = 0; // Gaussian sigma, page pixels
    bool monoPrinted = false;
    bool halftone = false; // only at 200 dpi and more

    // Paper.
    int paperWhite = 250;
    double illumination = 0; // levels the scanner's light varies by, up and down across the page
    double grain = 0;        // sigma of the paper's grain, levels

    // Pencil: the weight of each MarkStyle for a mark, and how often the other things happen.
    std::array<double, MarkStyleCount> styleWeights{1, 0, 0, 0, 0};
    double erasureBesideMark = 0; // chance a marked row also holds a former mark rubbed out
    double loneErasure = 0;       // chance an empty row holds a mark rubbed out
    double ticks = 0;             // chance a row holds a tick or check mark beside one of its bubbles
    int strayLines = 0;
    int straySpecks = 0;
    int ambiguousRows = 0;

    // Scanner.
    double rotation = 0; // degrees, clockwise
    bool rotateAboutCentre = true;
    QPointF shift;         // page pixels; moved as little as needed to keep the boxes and bubbles on the scan
    int dpi = 100;         // 100, 150, 200 or 300
    double blur = 0;       // Gaussian sigma, scan pixels
    double noise = 0;      // sigma, levels
    double brightness = 0; // levels
    double contrast = 1;   // about mid-grey
    double gamma = 1;      // applied last
    bool grey = false;     // a grey scan instead of a colour one
    int background = 250;  // what the scanner sees beyond the paper: a white lid or a dark feeder backing
    QByteArray format = "png";
    int jpegQuality = 90;
};

// The presets by name: "straight", "turned:<degrees>", "scaled:<factor>", "office", "hard". The knobs of
// office and hard are drawn from the seed.
bool isScanPreset(const QString& name);
ScanConditions scanPreset(const QString& name, quint32 seed);

// The knobs on one line, for reports.
QString describeConditions(const ScanConditions& conditions);

struct SimulatedScan
{
    QByteArray file;           // the encoded image, as a scans folder would hold it
    QByteArray format;         // "png", "jpg", "bmp"
    kvd::SheetFields expected; // what a sound reading gives (blank values for ambiguous rows)
    QList<int> mustFlag;       // ScanItem rows (1-based) made ambiguous on purpose
    QStringList notes;         // per row, what was drawn: "hatched+erasure", "blank+tick"
    ScanConditions conditions; // as used: the shift after keeping the sheet on the scan
};

SimulatedScan simulateScan(const ScanConditions& conditions);

} // namespace kvdtest
