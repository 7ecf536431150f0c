#pragma once

// The scan batch: the names of the clients, then one answer sheet after another from the scanner source, each
// read and staged as a ClientTable row, while a progress window tells how far the batch is.

#include "core/ScanSettings.h"
#include "records/Database.h"
#include "scanner/ScannerSource.h"

#include <QDate>
#include <QString>

class QWidget;

namespace kvd {

struct ScanBatchSetup
{
    ScannerSource& scanner;
    Database& scannedDb; // open; its ClientTable (emptied by the caller) receives one row per read sheet
    const Database& questionDb; // holds ScanItem, the layout of the answer sheet
    QString programFolder;      // raw-i.bmp and scan-i.bmp are written here
    ScanSettings settings;      // NumberInBatch, ScanPause and ScanPrint (kept with each row) are used
    QDate today;                // TodayDate of the rows
};

enum class ScanBatchOutcome {
    NamesCancelled, // a name prompt was cancelled: nothing scanned
    PauseCancelled, // Cancel at a sheet's prompt: the rows stored so far stay, no review
    Failed,         // the batch ended on an error of the program folder or a database: rows stay, no review
    Finished // every sheet handled, or the supervisor stopped, or the source ran out: the review follows
};

// Runs one batch of setup.settings.NumberInBatch sheets, modally over parent. Each page is acquired on a
// thread of its own while the progress window "Scanning Answer Sheets" stays responsive; its "Stop Scanning"
// button ends the batch once the sheet in hand is done. A sheet that cannot be scanned ("Twain Error"), or
// that the reader refuses ("Scan Error"), is reported with the client's name and the supervisor chooses:
// scan it again, skip the client, or stop scanning. Before the review follows, one box lists the clients
// whose sheets were not read, and why.
ScanBatchOutcome runScanBatch(QWidget* parent, const ScanBatchSetup& setup);

} // namespace kvd
