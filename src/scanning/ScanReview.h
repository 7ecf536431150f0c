#pragma once

// The review of scanned clients: each client staged in ClientTable by a scan batch is shown in the normal
// entry windows, pre-filled with what its answer sheet gave, and joins the client file only once the
// supervisor has confirmed it there.

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace kvd {

class ClientStore;
class Database;

// Empties ClientTable, so a scanning run starts without staged clients. A failure shows "Error N:<text> 5"
// (OK only, no title of its own); a missing current row is no failure. False on failure.
bool ClearScannedClients(QWidget* parent, Database& scannedDb);

struct ScanReviewSetup
{
    ClientStore& store;
    Database& scannedDb;        // open; ClientTable holds the staged rows
    const Database& questionDb; // the response grid's question table and the ScanItem layout
    QString programFolder;      // where scan-N.bmp of the last batch lies
    QDate today;
    // Prints the reports of these clients, in this (ascending) order. Called only when some client whose row
    // asks for its report was stored: each staged row keeps the ScanPrint of
    // the batch that staged it, so a review taken up after a restart prints what that batch asked for.
    std::function<void(const QList<int>& slots)> printSlots;
};

// Walks the staged rows: asks once whether rows kept from an abandoned review are to be reviewed too, reviews
// each row in client information, court history and the response grid (with the sheet image beside them),
// marks completed and deleted rows, keeps abandoned ones if asked, stops when the client file is full or the
// supervisor cancels the rest, prints the reports of the reviewed clients whose rows ask for them, and
// removes the finished rows. A client stored by a review that stopped before marking its row is not stored
// again. A database failure shows "Error N:<text> 3" and ends the review. Returns the record number of the
// last client stored, 0 when none was.
int ReviewScannedClients(QWidget* parent, const ScanReviewSetup& setup);

} // namespace kvd
