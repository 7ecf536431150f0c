// Measures how well answer sheets are read from realistic scans. For each preset it simulates N sheets (seeds
// 1 to N), reads each file as the image folder hands it to the scan batch, and compares the reading with the
// truth row by row of ScanItem. It prints one line per preset, then what the silently wrong items were drawn
// as and how they were wrong, and why sheets were refused. Not a test; run it by hand:
//   measure_sheets [--count N] [--jobs J] [--dump DIR] preset...
// Presets: straight, turned:<degrees>, scaled:<factor>, office, hard. --dump writes the first three sheets of
// each preset (the file and a text of its truth and reading) into DIR.
#include "ScanScoring.h"
#include "SheetRowValues.h"

#include "sheet/DoubtfulItems.h"
#include "sheet/SheetLayout.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kvdtest;

namespace {

// With --dump, only seeds 1 to DumpedSheets are written by dump. Each preset therefore leaves at
// most three image files and three truth texts, whichever thread happened to simulate them.
constexpr int DumpedSheets = 3;

// Holds the totals for one preset. add fills it from every worker thread while holding measure's
// mutex. The sheet count and the simulate and decode times include refused sheets. The row counts,
// the by-note maps and the read times take only sheets that were read.
struct Tally
{
    int sheets = 0;
    int fullyRight = 0;
    int rows = 0;
    int right = 0;
    int wrongFlagged = 0;
    int silentlyWrong = 0;
    int mustFlag = 0;
    int mustFlagMet = 0;
    // Keyed by refusalKind, so refusals are grouped by kind rather than by their full text.
    QMap<QString, int> refusals;
    QMap<QString, int> rowsByNote;
    QMap<QString, int> silentByNote;
    QMap<QString, int> flaggedByNote; // wrong but flagged, a must-flag row aside
    QMap<QString, int> silentByKind;
    std::vector<double> simulateMs;
    std::vector<double> decodeMs;
    std::vector<double> readMs;

    // Sums the counts of every kind, which equals the number of refused sheets added. For example,
    // {"Anchor Box not found": 2, "a row not read": 1} gives 3.
    int refused() const
    {
        int count = 0;
        for (int n : refusals)
            count += n;
        return count;
    }
};

// "Anchor Box not found"; a row that could not be read, by its reader alone.
QString refusalKind(const QString& refusal)
{
    // Every refusal starting with "ScanItem" falls into one kind. Any other refusal keeps its text
    // before the first colon, so "Anchor Box not found: …" counts under "Anchor Box not found". A
    // refusal without a colon is kept whole.
    return refusal.startsWith(u"ScanItem"_s) ? u"a row not read"_s : refusal.section(u':', 0, 0);
}

// Must be called with measure's lock held, since several threads share one Tally.
void add(Tally& tally, const SimulatedScan& scan, const ScanReadout& readout, const ScanScore& score,
         double simulateMs)
{
    ++tally.sheets;
    tally.simulateMs.push_back(simulateMs);
    tally.decodeMs.push_back(readout.decodeMs);
    // A refused sheet stops here, after its simulate and decode times. Its rows never enter rows,
    // so the item percentages of printLine are taken over the rows of sheets read.
    if (score.refused()) {
        ++tally.refusals[refusalKind(score.refusal)];
        return;
    }
    tally.readMs.push_back(readout.readMs);
    tally.fullyRight += score.fullyRight() ? 1 : 0;
    tally.rows += int(scan.notes.size());
    tally.right += score.right;
    tally.wrongFlagged += score.wrongFlagged;
    tally.silentlyWrong += score.silentlyWrong;
    tally.mustFlag += score.mustFlag;
    tally.mustFlagMet += score.mustFlagMet;
    for (const QString& note : scan.notes)
        ++tally.rowsByNote[note];
    for (const RowCheck& check : score.problems) {
        if (check.outcome == RowCheck::SilentlyWrong) {
            ++tally.silentByNote[check.note];
            ++tally.silentByKind[check.errorKind()];
        } else if (check.outcome == RowCheck::WrongFlagged && !check.mustFlag) {
            ++tally.flaggedByNote[check.note];
        }
    }
}

// Writes one tab-separated line per ScanItem row of the expected values. readout.values.value(row
// - 1) gives an empty string where the reading holds fewer values, as on a refused sheet.
QString truthText(const SimulatedScan& scan, const ScanReadout& readout, const ScanScore& score)
{
    QStringList lines{describeConditions(scan.conditions)};
    lines.append(readout.refused() ? u"refused: "_s + readout.refusal : u"read"_s);
    const QStringList expected = sheetRowValues(scan.expected);
    lines.append(u"row\titem\texpected\tread\tflagged\tdrawn"_s);
    for (int row = 1; row <= expected.size(); ++row) {
        lines.append(u"%1\t%2\t%3\t%4\t%5\t%6"_s.arg(row).arg(
            kvd::sheetItemName(row, QString()), expected.at(row - 1), readout.values.value(row - 1),
            readout.flagged.contains(row) ? u"yes"_s : u""_s,
            scan.notes.value(row - 1) + (scan.mustFlag.contains(row) ? u" (must be flagged)"_s : QString())));
    }
    lines.append(u"problems:"_s);
    lines.append(score.describeProblems(200));
    return lines.join(u'\n') + u'\n';
}

void dump(const QString& folder, const SimulatedScan& scan, const ScanReadout& readout,
          const ScanScore& score)
{
    // Colons in a preset become underscores, so preset turned:2 with seed 1 gives the base
    // turned_2-1, followed by the scan's own format as extension.
    const QString base = QDir(folder).filePath(
        u"%1-%2"_s.arg(QString(scan.conditions.preset).replace(u':', u'_')).arg(scan.conditions.seed));
    QFile image(base + u'.' + QString::fromLatin1(scan.format));
    QFile text(base + u".txt"_s);
    if (!image.open(QIODevice::WriteOnly) || !text.open(QIODevice::WriteOnly))
        qFatal("cannot write into %s", qPrintable(folder));
    image.write(scan.file);
    text.write(truthText(scan, readout, score).toUtf8());
}

// Each of the jobs threads builds its own ScanItemTable and draws seeds from one atomic counter,
// so every seed from 1 to count is simulated exactly once, whatever the thread count. Tally
// entries arrive in finishing order, which the medians do not depend on.
Tally measure(const QString& preset, int count, int jobs, const QString& dumpFolder)
{
    Tally tally;
    std::mutex lock;
    std::atomic<int> next{1};
    const auto work = [&] {
        kvd::ScanItemTable table = kvd::ScanItemTable::fromRows(kvd::scanItemRows(kvd::answerSheetLayout()));
        // next++ yields the old value. With count 3 and two threads, seeds 1, 2 and 3 are handed
        // out, and the values 4 and 5 end the two loops.
        for (int seed = next++; seed <= count; seed = next++) {
            QElapsedTimer timer;
            timer.start();
            const SimulatedScan scan = simulateScan(scanPreset(preset, quint32(seed)));
            const double simulateMs = double(timer.nsecsElapsed()) / 1e6;
            const ScanReadout readout = readScan(scan.file, table);
            const ScanScore score = scoreScan(scan, readout);
            if (!dumpFolder.isEmpty() && seed <= DumpedSheets)
                dump(dumpFolder, scan, readout, score);
            // The lock is taken only after simulating, reading, scoring and dumping, so only the
            // tally update is serialized.
            const std::lock_guard<std::mutex> guard(lock);
            add(tally, scan, readout, score, simulateMs);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    return tally;
}

// For an even count this takes the upper middle: four values give the third in sorted order. It
// returns 0 for no values, as for readMs when every sheet was refused.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percent(int part, int whole)
{
    // Returns 0 for an empty whole, so a preset whose sheets were all refused prints 0 rather than
    // dividing by zero.
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

void printHeader()
{
    // The column widths match the format of printLine, including the "%6.1f%%" fields that fill
    // seven characters, so the two header lines stand above their values.
    std::printf("%-14s %6s %7s %7s %8s %8s %8s %9s %8s %8s %8s\n", "preset", "sheets", "refused", "fully",
                "items", "wrong,", "silently", "must-flag", "simulate", "decode", "read");
    std::printf("%-14s %6s %7s %7s %8s %8s %8s %9s %8s %8s %8s\n", "", "", "", "right", "right", "flagged",
                "wrong", "flagged", "ms", "ms", "ms");
}

void printLine(const QString& preset, const Tally& t)
{
    // Prints "-" when no row had to be flagged, so the column never shows 0 of 0 as a percentage.
    const QString mustFlag =
        t.mustFlag > 0 ? u"%1%"_s.arg(percent(t.mustFlagMet, t.mustFlag), 0, 'f', 1) : u"-"_s;
    std::printf("%-14s %6d %7d %6.1f%% %7.2f%% %7.2f%% %7.2f%% %9s %8.1f %8.1f %8.1f\n", qPrintable(preset),
                t.sheets, t.refused(), percent(t.fullyRight, t.sheets), percent(t.right, t.rows),
                percent(t.wrongFlagged, t.rows), percent(t.silentlyWrong, t.rows), qPrintable(mustFlag),
                median(t.simulateMs), median(t.decodeMs), median(t.readMs));
}

// "hatched 120 of 5012 (2.39 %)", the most frequent first.
void printByNote(const char* what, const QMap<QString, int>& byNote, const Tally& t)
{
    // Pairs are stored count first, so sorting with greater<> puts the most frequent notes first,
    // breaking ties by note in reverse order. Only the first 15 are printed, each against the rows
    // drawn that way on sheets read.
    QList<std::pair<int, QString>> notes;
    for (auto it = byNote.begin(); it != byNote.end(); ++it)
        notes.append({it.value(), it.key()});
    std::sort(notes.begin(), notes.end(), std::greater<>());
    std::printf("%s\n", what);
    for (const auto& [count, note] : notes.mid(0, 15)) {
        const int rows = t.rowsByNote.value(note);
        std::printf("  %-45s %6d of %7d (%.2f %%)\n", qPrintable(note), count, rows, percent(count, rows));
    }
}

void printBreakdown(const QString& preset, const Tally& t)
{
    // Refusals are listed in key order of the map, that is, alphabetically by kind.
    if (t.refused() > 0) {
        QStringList parts;
        for (auto it = t.refusals.begin(); it != t.refusals.end(); ++it)
            parts.append(u"%1 %2"_s.arg(it.key()).arg(it.value()));
        std::printf("%s: refused: %s\n", qPrintable(preset), qPrintable(parts.join(u", "_s)));
    }
    if (!t.flaggedByNote.isEmpty())
        printByNote(qPrintable(preset + u": flagged items (not made ambiguous) by what was drawn:"_s),
                    t.flaggedByNote, t);
    // The silent notes and kinds are printed only when the preset had some silently wrong item.
    if (t.silentlyWrong == 0)
        return;
    printByNote(qPrintable(preset + u": silently wrong items by what was drawn:"_s), t.silentByNote, t);
    QStringList kinds;
    for (auto it = t.silentByKind.begin(); it != t.silentByKind.end(); ++it)
        kinds.append(u"%1 %2"_s.arg(it.key()).arg(it.value()));
    std::printf("%s: silently wrong items by kind: %s\n", qPrintable(preset),
                qPrintable(kinds.join(u", "_s)));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the sheets are printed with fonts
    QCommandLineParser parser;
    parser.setApplicationDescription(u"How well answer sheets are read from realistic scans."_s);
    parser.addHelpOption();
    parser.addOption({u"count"_s, u"Sheets per preset (seeds 1 to N)."_s, u"N"_s, u"50"_s});
    // hardware_concurrency may return 0, hence the floor of one thread in the default.
    parser.addOption({u"jobs"_s, u"Threads."_s, u"J"_s,
                      QString::number(std::max(1u, std::thread::hardware_concurrency()))});
    parser.addOption(
        {u"dump"_s, u"Write the first sheets of each preset and their truth into DIR."_s, u"DIR"_s});
    parser.addPositionalArgument(u"preset"_s, u"straight, turned:<degrees>, scaled:<factor>, office, hard"_s);
    parser.process(app);
    // A value that is not a number reads as 0 through toInt and is raised to 1, as is any negative
    // value.
    const int count = std::max(1, parser.value(u"count"_s).toInt());
    const int jobs = std::max(1, parser.value(u"jobs"_s).toInt());
    const QString dumpFolder = parser.value(u"dump"_s);
    const QStringList presets = parser.positionalArguments();
    // showHelp exits with code 2. An unknown preset also returns 2, and both happen before any
    // sheet is simulated.
    if (presets.isEmpty())
        parser.showHelp(2);
    for (const QString& preset : presets) {
        if (!isScanPreset(preset)) {
            std::fprintf(stderr, "unknown preset %s\n", qPrintable(preset));
            return 2;
        }
    }
    // The folder is made before any thread starts, so dump can only fail on opening its files.
    if (!dumpFolder.isEmpty() && !QDir().mkpath(dumpFolder))
        qFatal("cannot make %s", qPrintable(dumpFolder));

    std::printf("%d sheets per preset, %d threads; items counted on the sheets read (199 each); times are "
                "medians per sheet\n",
                count, jobs);
    printHeader();
    // Tallies are kept so that every breakdown prints after all summary lines. Each summary line
    // is flushed as its preset finishes.
    QList<std::pair<QString, Tally>> tallies;
    for (const QString& preset : presets) {
        tallies.append({preset, measure(preset, count, jobs, dumpFolder)});
        printLine(preset, tallies.last().second);
        std::fflush(stdout);
    }
    std::printf("\n");
    for (const auto& [preset, tally] : tallies)
        printBreakdown(preset, tally);
    return 0;
}
