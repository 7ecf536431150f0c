#pragma once

// A simulated scan read as the program reads a sheet from its image folder, and the reading compared with the
// truth row by row of ScanItem: right, wrong but listed for the supervisor to check, or silently wrong.

#include "ScanSimulator.h"

#include "sheet/ScanItemTable.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kvdtest {

// The reading of one scan file.
struct ScanReadout
{
    QString refusal; // why no values: the image not decoded, a box not found, a row not read; empty if read
    QStringList values; // per ScanItem row, as sheetRowValues gives them
    QSet<int> flagged;  // rows the supervisor is asked to check
    double decodeMs = 0;
    double readMs = 0;

    bool refused() const { return !refusal.isEmpty(); }
};

// The one place where a scan file becomes the reader's answer: decoded as the image folder decodes it,
// brought to the page size, read, and its doubtful items listed (an item of a whole number group covers its
// rows; a months row flagged flags all three, as they are one value).
ScanReadout readScan(const QByteArray& file, kvd::ScanItemTable& table);

struct RowCheck
{
    enum Outcome { Right, WrongFlagged, SilentlyWrong };

    int row = 0;
    QString expected;
    QString read;
    bool flagged = false;
    bool mustFlag = false;
    QString note; // what was drawn
    Outcome outcome = Right;

    // A must-flag row flagged and read blank.
    bool mustFlagMet() const;
    // How a wrong value is wrong: "off by one bubble", "mark missed", "extra mark", "other bubble".
    QString errorKind() const;
    // "row 57 (statement 19): expected 3, read 0, flagged; drawn: hatched+erasure"
    QString describe() const;
};

struct ScanScore
{
    QString refusal;
    int right = 0;
    int wrongFlagged = 0;
    int silentlyWrong = 0;
    int mustFlag = 0;
    int mustFlagMet = 0;
    QList<RowCheck> problems; // rows read wrong, and must-flag rows not flagged with the blank value

    bool refused() const { return !refusal.isEmpty(); }
    bool fullyRight() const { return !refused() && problems.isEmpty(); }
    // The first `most` problems, one a line.
    QString describeProblems(int most) const;
};

ScanScore scoreScan(const SimulatedScan& scan, const ScanReadout& readout);

} // namespace kvdtest
