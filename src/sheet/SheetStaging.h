#pragma once

// One acquired sheet of a scan batch, from the image to its staged ClientTable row: both images kept in the
// program folder, the sheet read with the ScanItem layout, and the row added to the scanned-client database.

#include "records/Database.h"
#include "sheet/ScanItemTable.h"
#include "sheet/SheetReader.h"

#include <QDate>
#include <QImage>
#include <QString>

namespace kvd {

// The images a batch keeps of sheet i in the program folder: "raw-3.bmp" as acquired, "scan-3.bmp" black and
// white as it was read. Every batch overwrites those of the last one.
QString rawImageName(int sheet);
QString preparedImageName(int sheet);

// What became of one sheet.
struct StagedSheet
{
    enum Status {
        Stored,            // read; its row is in ClientTable
        AnchorNotFound,    // the sheet could not be located: no row
        ReferenceNotFound, // as AnchorNotFound
        RowsUnreadable,    // ScanItem rows that could not be read on this sheet (see detail): no row
        ImageNotSaved,     // raw-i.bmp or scan-i.bmp could not be written: nothing read, no row
        LayoutNotSaved,    // the origins of the ScanItem rows could not be written: no row
        RowNotStored,      // the ClientTable row could not be written
    };
    Status status = Stored;
    QString detail;      // the faults of the rows (one a line), or what could not be written and why
    int errorNumber = 0; // for the three failures: the database's error number, or FileErrorNumber
    SheetFields fields;  // what was read, when Stored

    // A fault of this sheet alone: the batch goes on with the next one.
    bool sheetSkipped() const;
    // A fault of the program folder or the databases, which every further sheet would meet as well.
    bool batchFailed() const;

    // The classic run-time number of a file that cannot be written ("Path/File access error").
    static constexpr int FileErrorNumber = 75;
};

// Stages the sheets of one batch. The ScanItem layout is read once, before the first sheet; the origins its
// reading writes into the x and y columns are stored after the first sheet that was read (every later sheet
// writes the same ones: they come from r and theta alone). Every row keeps whether the reports of the batch's
// clients are to be printed after their review (ScanPrint), so that a review taken up later prints them too.
class SheetStaging
{
public:
    SheetStaging(Database& scannedDb, const Database& questionDb, QString programFolder, QDate today,
                 bool printReports);

    DbError loadLayout();
    bool layoutLoaded() const { return m_layoutLoaded; }

    // Saves the raw image, reads the sheet, saves the prepared image and adds the row of sheet i
    // (ClientNumber i, Name name). The layout must be loaded.
    StagedSheet stage(const QImage& acquired, int sheet, const QString& name);

private:
    bool saveImage(const QImage& image, const QString& fileName, StagedSheet& outcome) const;
    bool saveOrigins(StagedSheet& outcome);
    bool addRow(StagedSheet& outcome, int sheet, const QString& name);

    Database& m_scannedDb;
    const Database& m_questionDb;
    QString m_programFolder;
    QDate m_today;
    bool m_printReports;
    ScanItemTable m_layout;
    bool m_layoutLoaded = false;
    bool m_originsSaved = false;
    bool m_reviewColumnsAdded = false;
};

} // namespace kvd
