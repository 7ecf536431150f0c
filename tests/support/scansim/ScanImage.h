#pragma once

// The physical chain of a simulated scan outside the pencil: where the printed page lands on the scan, the
// print and paper as the scanner sees them, the scanner's optics and sensor, and the file.

#include "ScanSimulator.h"

#include "sheet/SheetLayout.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QTransform>

#include <array>

namespace kvdtest::scansim {

// A fast random sequence for per-pixel texture and noise, seeded from the sheet's generator.
class PixelNoise
{
public:
    explicit PixelNoise(quint32 seed) : m_state(seed | 1u) {}

    quint32 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [0, 1).
    float uniform() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    // Standard normal.
    float normal();

private:
    quint32 m_state;
};

// Where the page lands on the scan.
struct Placement
{
    QTransform printed; // page pixels to scan pixels: the print, scaled by the printer, on the laid paper
    QTransform paper;   // paper (page pixels, unscaled) to scan pixels
    QSize size;         // of the scan, in pixels
    QPointF shift;      // page pixels, as used
    bool fits = true;   // false when no shift keeps everything inside the scan
};

// The placement the conditions ask for, with the shift moved as little as needed to keep both boxes and
// every bubble a few pixels inside the scan (as far as it can: see fits).
Placement placeSheet(const kvd::SheetLayout& layout, const ScanConditions& conditions);

// The printed blank sheet on its paper and, beyond the paper, the scanner's background, in scan pixels.
QImage printedSheet(const kvd::SheetLayout& layout, const ScanConditions& conditions,
                    const Placement& placement, quint32 seed);

// The scanner's optics and sensor on the lit page: grey conversion when asked, blur (with the print's own),
// uneven light, noise, brightness, contrast and gamma.
QImage scannerOutput(QImage image, const ScanConditions& conditions, quint32 seed);

// The image as the file a scans folder would hold.
QByteArray encodeScan(const QImage& image, const ScanConditions& conditions);

} // namespace kvdtest::scansim
