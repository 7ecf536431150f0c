/*
 * Turns an encoded scan into one value per sheet row and compares it with a simulated scan's
 * truth. readScan decodes the bytes, brings the image to page size and runs readSheet. It then
 * records either a refusal (a status other than Read, or every fault joined by "; ") or the row
 * values and the set of flagged rows, timing decoding and reading separately. scoreScan walks the
 * expected rows, sorts each into Right, WrongFlagged or SilentlyWrong, counts must-flag rows that
 * were flagged and read blank, and keeps the rows worth reporting.
 */
#include "ScanScoring.h"

#include "SheetRowValues.h"

#include "scanner/ScannerSource.h"
#include "sheet/DoubtfulItems.h"
#include "sheet/SheetReader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>

#include <cstdlib>

namespace kvdtest {
namespace {

using namespace Qt::StringLiterals;
namespace Rows = kvd::SheetRows;

// The whole-number groups of digit columns: a group left empty is one doubtful item at its first row.
struct Group
{
    int first;
    int count;
};
// Each group spans `count` consecutive rows from `first`; SSN, for example, covers nine rows.
constexpr Group Groups[] = {{Rows::SSN, 9},
                            {Rows::Age, 2},
                            {Rows::DateOfBirth, 6},
                            {Rows::Education, 2},
                            {Rows::AgeAtFirstArrest, 2},
                            {Rows::MonthsLeftToServe, 3}};

// Collects the row of every doubtful item, then widens it. An item that names a whole group and
// sits on that group's first row adds every row of the group; for example, such an item at
// Rows::Age adds Age and Age + 1.
QSet<int> flaggedRows(const QList<kvd::DoubtfulItem>& items)
{
    QSet<int> rows;
    for (const kvd::DoubtfulItem& item : items) {
        rows.insert(item.row);
        // A NoMark item whose name differs from the row's own item name is taken as naming the
        // group, not the single digit column.
        const bool wholeGroup =
            item.problem == kvd::DoubtfulItem::NoMark && item.name != kvd::sheetItemName(item.row, QString());
        for (const Group& group : Groups) {
            if (wholeGroup && item.row == group.first) {
                for (int row = group.first; row < group.first + group.count; ++row)
                    rows.insert(row);
            }
        }
    }
    // sheetRowValues repeats the one MonthsLeftToServe value on all three rows, so if any of them
    // is flagged, all three are; the loop stops at the first hit.
    for (int row = Rows::MonthsLeftToServe; row < Rows::MonthsLeftToServe + 3; ++row) {
        if (rows.contains(row)) {
            for (int other = Rows::MonthsLeftToServe; other < Rows::MonthsLeftToServe + 3; ++other)
                rows.insert(other);
            break;
        }
    }
    return rows;
}

double elapsedMs(const QElapsedTimer& timer)
{
    // Nanoseconds to fractional milliseconds: 2,500,000 ns gives 2.5.
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

ScanReadout readScan(const QByteArray& file, kvd::ScanItemTable& table)
{
    ScanReadout out;
    QElapsedTimer timer;
    timer.start();
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull()) {
        out.refusal = u"cannot decode the image: %1"_s.arg(reader.errorString());
        return out;
    }
    const QImage page = kvd::toPageImage(image);
    // decodeMs includes the conversion to the page image as well as decoding.
    out.decodeMs = elapsedMs(timer);

    // Restarted so that readMs covers only readSheet and the listing of doubtful items.
    timer.restart();
    const kvd::SheetResult result = kvd::readSheet(page, table);
    if (result.status != kvd::SheetResult::Read) {
        out.refusal = result.statusText();
    } else if (!result.reading.ok()) {
        QStringList faults;
        for (const kvd::SheetFault& fault : result.reading.faults)
            faults.append(fault.message());
        out.refusal = faults.join(u"; "_s);
    } else {
        // Values and flags are filled only for a full reading; a refused readout leaves both
        // empty.
        out.values = sheetRowValues(result.reading.fields);
        out.flagged = flaggedRows(kvd::doubtfulItems(result, table));
    }
    out.readMs = elapsedMs(timer);
    return out;
}

bool RowCheck::mustFlagMet() const
{
    // Only a row that is flagged and read as its blank value ("0" or "N") meets its must-flag.
    return flagged && read == blankRowValue(row);
}

QString RowCheck::errorKind() const
{
    const QString blank = blankRowValue(row);
    // Checked first: a value expected blank is an extra mark whatever was read.
    if (expected == blank)
        return u"extra mark"_s;
    if (read == blank)
        return u"mark missed"_s;
    bool expectedNumber = false;
    bool readNumber = false;
    const int e = expected.toInt(&expectedNumber);
    const int r = read.toInt(&readNumber);
    // toInt fails on "N" or on an empty value, so such values fall to "other bubble"; expected "3"
    // read "4" gives "off by one bubble".
    return expectedNumber && readNumber && std::abs(e - r) == 1 ? u"off by one bubble"_s : u"other bubble"_s;
}

QString RowCheck::describe() const
{
    return u"row %1 (%2): expected %3, read %4, %5; drawn: %6"_s.arg(row).arg(
        kvd::sheetItemName(row, QString()), expected, read.isEmpty() ? u"nothing"_s : read,
        flagged ? u"flagged"_s : u"not flagged"_s, note);
}

QString ScanScore::describeProblems(int most) const
{
    // A refusal replaces the list entirely.
    if (refused())
        return u"refused: "_s + refusal;
    QStringList lines;
    for (const RowCheck& check : problems.mid(0, most))
        lines.append(check.describe());
    // With most = 3 and five problems: three lines, then "... and 2 more".
    if (problems.size() > most)
        lines.append(u"... and %1 more"_s.arg(problems.size() - most));
    return lines.join(u'\n');
}

ScanScore scoreScan(const SimulatedScan& scan, const ScanReadout& readout)
{
    ScanScore score;
    score.refusal = readout.refusal;
    score.mustFlag = int(scan.mustFlag.size());
    // A refused readout keeps all row counts at zero; only mustFlag is set.
    if (readout.refused())
        return score;
    const QStringList expected = sheetRowValues(scan.expected);
    for (int row = 1; row <= expected.size(); ++row) {
        RowCheck check;
        check.row = row;
        check.expected = expected.at(row - 1);
        // value() gives an empty string past the end, so rows missing from a short reading count
        // as wrong.
        check.read = readout.values.value(row - 1);
        check.flagged = readout.flagged.contains(row);
        check.mustFlag = scan.mustFlag.contains(row);
        check.note = scan.notes.value(row - 1);
        // Outcome stays Right unless the value differs.
        if (check.read != check.expected)
            check.outcome = check.flagged ? RowCheck::WrongFlagged : RowCheck::SilentlyWrong;
        score.right += check.outcome == RowCheck::Right ? 1 : 0;
        score.wrongFlagged += check.outcome == RowCheck::WrongFlagged ? 1 : 0;
        score.silentlyWrong += check.outcome == RowCheck::SilentlyWrong ? 1 : 0;
        score.mustFlagMet += check.mustFlag && check.mustFlagMet() ? 1 : 0;
        // A must-flag row read right but not flagged is still a problem: for example, expected
        // blank, read blank, not flagged.
        if (check.outcome != RowCheck::Right || (check.mustFlag && !check.mustFlagMet()))
            score.problems.append(check);
    }
    return score;
}

} // namespace kvdtest
