/*
 * Builds simulated scans from a preset name and a seed. scanPreset fills ScanConditions, drawing
 * the office and hard knobs from their own generator. simulateScan plans pencil marks for random
 * sheet fields from the same seed and places the sheet, easing the rotation until it fits. It then
 * prints, pencils and scans the sheet, encodes the result, and records each row's truth, note and
 * must-flag status. Every part draws from a generator derived from the pair (seed, stream), so the
 * bytes depend only on the conditions.
 */
#include "ScanSimulator.h"

#include "SheetRowValues.h"
#include "scansim/MarkPlan.h"
#include "scansim/Pencil.h"
#include "scansim/ScanImage.h"

#include "sheet/FilledSheet.h"

#include <cmath>
#include <random>

namespace kvdtest {
namespace {

using namespace Qt::StringLiterals;

// Independent random streams for the parts of a sheet, so that changing one part leaves the others as they
// were.
enum class Stream : quint32 { Knobs = 1, Marks, Print, Pencil, Scanner };

std::mt19937 streamOf(quint32 seed, Stream stream)
{
    // The same seed and stream always give the same sequence; different streams give unrelated
    // ones.
    std::seed_seq sequence{seed, quint32(stream)};
    return std::mt19937(sequence);
}

quint32 seedOf(quint32 seed, Stream stream)
{
    // The first number of the stream, for the functions that take a seed rather than a generator.
    return streamOf(seed, stream)();
}

// "turned:2.5" -> 2.5 when the name has that prefix and a number in [low, high].
std::optional<double> presetNumber(const QString& name, const QString& prefix, double low, double high)
{
    // The colon is part of the test, so "turnedx" is no match.
    if (!name.startsWith(prefix + u':'))
        return std::nullopt;
    bool ok = false;
    // "scaled:1.05" gives 1.05; "scaled:1.5" (outside the range) and "turned:" (not a number) give
    // nullopt.
    const double value = name.mid(prefix.size() + 1).toDouble(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// uniform draws from [low, high), between from [low, high] inclusive; chance(p) is true with
// probability p.
struct Knobs
{
    std::mt19937 random;

    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double p) { return uniform(0, 1) < p; }
};

// Every call draws from the one generator in turn, so reordering or adding a draw changes every
// later knob for a given seed.
void office(ScanConditions& c, Knobs& k)
{
    c.toner = k.between(10, 30);
    c.printBlur = k.uniform(0.2, 0.4);
    c.paperWhite = k.between(238, 252);
    c.illumination = k.uniform(0, 3);
    c.grain = k.uniform(0.5, 1.5);
    c.styleWeights = {0.20, 0.60, 0.12, 0.05, 0.03};
    c.erasureBesideMark = 0.03;
    c.loneErasure = 0.005;
    c.ticks = 0.01;
    c.strayLines = k.between(0, 3);
    c.straySpecks = k.between(3, 12);
    c.rotation = k.uniform(-1, 1);
    c.rotateAboutCentre = k.chance(0.5);
    // Drawn into a local first because C++ leaves the order of argument evaluation unspecified;
    // drawing both inside the QPointF call could swap x and y between compilers.
    const double shiftX = k.uniform(-8, 8);
    c.shift = QPointF(shiftX, k.uniform(-8, 8));
    // between(0, 2) indexes the three resolutions.
    c.dpi = std::array{150, 200, 300}[size_t(k.between(0, 2))];
    c.blur = k.uniform(0.4, 0.9);
    c.noise = k.uniform(1, 3);
    c.brightness = k.uniform(-5, 5);
    c.contrast = k.uniform(0.95, 1.05);
    c.gamma = k.uniform(0.9, 1.1);
    c.grey = k.chance(0.2);
    c.background = k.between(245, 255);
    c.format = "jpg";
    c.jpegQuality = k.between(80, 95);
}

void hard(ScanConditions& c, Knobs& k)
{
    c.printScaleX = k.uniform(0.98, 1.02);
    // Y stays within 0.004 of X, clamped: X 1.019 plus 0.003 gives 1.022, kept at 1.02.
    c.printScaleY = std::clamp(c.printScaleX + k.uniform(-0.004, 0.004), 0.98, 1.02);
    c.printScaleAboutCentre = k.chance(0.5);
    c.toner = k.between(10, 45);
    c.printBlur = k.uniform(0.3, 0.7);
    c.monoPrinted = k.chance(0.35);
    // The && skips the draw on sheets that are not mono-printed, so the number of draws, and every
    // later knob, depends on monoPrinted.
    c.halftone = c.monoPrinted && k.chance(0.5);
    c.paperWhite = k.between(228, 250);
    c.illumination = k.uniform(2, 6);
    c.grain = k.uniform(1, 3);
    c.styleWeights = {0.08, 0.35, 0.35, 0.12, 0.10};
    c.erasureBesideMark = 0.08;
    c.loneErasure = 0.02;
    c.ticks = 0.04;
    c.strayLines = k.between(4, 10);
    c.straySpecks = k.between(15, 40);
    c.ambiguousRows = k.between(2, 4);
    c.rotation = k.uniform(-3, 3);
    c.rotateAboutCentre = k.chance(0.5);
    const double shiftX = k.uniform(-40, 40);
    c.shift = QPointF(shiftX, k.uniform(-40, 40));
    c.dpi = std::array{100, 150, 200, 300}[size_t(k.between(0, 3))];
    c.blur = k.uniform(0.8, 1.5);
    c.noise = k.uniform(2, 6);
    // Even the darkest of these leaves the greyest paper near 200: a scanner's exposure goes no further.
    c.brightness = k.uniform(-10, 15);
    c.contrast = k.uniform(0.9, 1.1);
    c.gamma = k.uniform(0.85, 1.2);
    c.grey = k.chance(0.4);
    // Only the chosen branch draws: a dark feeder backing of 20–60 about three times in ten,
    // otherwise a white lid.
    c.background = k.chance(0.3) ? k.between(20, 60) : k.between(240, 255);
    c.format = "jpg";
    c.jpegQuality = k.between(50, 80);
}

QChar rowCharacter(const kvd::SheetItem& item, int bubble)
{
    // An empty row (bubble < 0) gives 'N' for digit and history rows and '0' for the others. A
    // bubble gives its own digit on digit rows and its position plus one elsewhere: bubble 2 on an
    // answer row gives '3'.
    const bool digits =
        item.kind == kvd::SheetItemKind::DigitColumn || item.kind == kvd::SheetItemKind::HistoryRow;
    if (bubble < 0)
        return digits ? u'N' : u'0';
    return QChar(u'0' + bubble + (digits ? 0 : 1));
}

} // namespace

QString markStyleName(MarkStyle style)
{
    switch (style) {
    case MarkStyle::Dark:
        return u"dark"_s;
    case MarkStyle::Normal:
        return u"normal"_s;
    case MarkStyle::Hatched:
        return u"hatched"_s;
    case MarkStyle::Partial:
        return u"partial"_s;
    case MarkStyle::Overfilled:
        // Falls through to the final return, which also covers any value outside the enum.
        break;
    }
    return u"overfilled"_s;
}

bool isScanPreset(const QString& name)
{
    // "turned:9" and "scaled:1.2" are not presets; the ranges match those in scanPreset.
    return name == "straight"_L1 || name == "office"_L1 || name == "hard"_L1 ||
           presetNumber(name, u"turned"_s, -5, 5) || presetNumber(name, u"scaled"_s, 0.9, 1.1);
}

// "straight" and any unknown name leave the defaults, with only preset and seed set.
ScanConditions scanPreset(const QString& name, quint32 seed)
{
    ScanConditions c;
    c.preset = name;
    c.seed = seed;
    Knobs knobs{streamOf(seed, Stream::Knobs)};
    if (name == "office"_L1) {
        office(c, knobs);
    } else if (name == "hard"_L1) {
        hard(c, knobs);
    } else if (const std::optional<double> angle = presetNumber(name, u"turned"_s, -5, 5)) {
        c.rotation = *angle;
    } else if (const std::optional<double> factor = presetNumber(name, u"scaled"_s, 0.9, 1.1)) {
        c.printScaleX = c.printScaleY = *factor;
        // Scaled scans are saved losslessly as BMP.
        c.format = "bmp";
    }
    return c;
}

QString describeConditions(const ScanConditions& c)
{
    const auto pivot = [](bool centre) { return centre ? u"centre"_s : u"top-left"_s; };
    QStringList parts;
    parts << u"%1 seed %2"_s.arg(c.preset).arg(c.seed)
          << u"%1 dpi %2 %3%4"_s.arg(c.dpi).arg(c.grey ? u"grey"_s : u"colour"_s,
                                                QString::fromLatin1(c.format),
                                                c.format == "jpg" ? u" q%1"_s.arg(c.jpegQuality) : QString())
          << u"turned %1 deg about %2"_s.arg(c.rotation, 0, 'f', 2).arg(pivot(c.rotateAboutCentre))
          << u"shift %1, %2"_s.arg(c.shift.x(), 0, 'f', 1).arg(c.shift.y(), 0, 'f', 1)
          << u"printed at %1 x %2 about %3"_s.arg(c.printScaleX, 0, 'f', 4)
                 .arg(c.printScaleY, 0, 'f', 4)
                 .arg(pivot(c.printScaleAboutCentre))
          << (c.monoPrinted ? (c.halftone ? u"mono halftone"_s : u"mono"_s) : u"colour print"_s)
          << u"toner %1, paper %2, light +-%3"_s.arg(c.toner).arg(c.paperWhite).arg(c.illumination, 0, 'f', 1)
          << u"blur %1, noise %2"_s.arg(c.blur, 0, 'f', 2).arg(c.noise, 0, 'f', 1)
          << u"brightness %1, contrast %2, gamma %3"_s.arg(c.brightness, 0, 'f', 1)
                 .arg(c.contrast, 0, 'f', 2)
                 .arg(c.gamma, 0, 'f', 2)
          << u"background %1"_s.arg(c.background)
          << u"%1 ambiguous rows, %2 stray lines, %3 specks"_s.arg(c.ambiguousRows)
                 .arg(c.strayLines)
                 .arg(c.straySpecks);
    return parts.join(u"; "_s);
}

SimulatedScan simulateScan(const ScanConditions& conditions)
{
    const kvd::SheetLayout& layout = kvd::answerSheetLayout();
    const quint32 seed = conditions.seed;
    std::mt19937 marks = streamOf(seed, Stream::Marks);
    std::mt19937 pencil = streamOf(seed, Stream::Pencil);
    // The client's answers come from the same seed, so the seed fixes both the answers and the
    // drawing.
    QList<scansim::RowPlan> plan =
        scansim::planMarks(layout, kvd::marksFor(layout, kvd::randomSheetFields(seed)), conditions, marks);

    // A sheet turned so far that it cannot lie whole on the scan is turned a little less: a sheet whose
    // boxes or bubbles are off the page is no fair case.
    ScanConditions used = conditions;
    scansim::Placement placement = scansim::placeSheet(layout, used);
    // Each try cuts the rotation by a tenth: 3° becomes 2.7°, then 2.43°, stopping once the sheet
    // fits or the angle is at most 0.05°.
    while (!placement.fits && std::abs(used.rotation) > 0.05) {
        used.rotation *= 0.9;
        placement = scansim::placeSheet(layout, used);
    }
    QImage image = scansim::printedSheet(layout, used, placement, seedOf(seed, Stream::Print));
    scansim::drawPencil(image, placement.printed, layout, plan, used, pencil);
    image = scansim::scannerOutput(std::move(image), used, seedOf(seed, Stream::Scanner));

    SimulatedScan scan;
    scan.conditions = used;
    // The placement may move the sheet to keep it on the scan; the shift actually used is the one
    // reported.
    scan.conditions.shift = placement.shift;
    scan.format = used.format;
    scan.file = scansim::encodeScan(image, used);
    QString characters;
    // Plan entry k belongs to layout item k and ScanItem row k + 1.
    for (int k = 0; k < plan.size(); ++k) {
        characters += rowCharacter(layout.items.at(k), plan.at(k).truth);
        scan.notes.append(plan.at(k).note);
        if (plan.at(k).mustFlag)
            scan.mustFlag.append(k + 1);
    }
    scan.expected = sheetFieldsFromColumns(characters);
    return scan;
}

} // namespace kvdtest
