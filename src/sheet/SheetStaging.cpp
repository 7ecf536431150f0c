/*
 * Turns one acquired sheet into a staged row. stage() writes the raw image, reads the sheet
 * against the layout from loadLayout(), and writes the prepared image. Only for a readable sheet
 * does it then store the layout's origins and add the ClientTable row. Each helper reports a
 * failure by filling the StagedSheet it was given and returning false, so stage() stops at the
 * first one. Flags keep once-per-batch work from repeating while still retrying it after a
 * failure.
 */
#include "sheet/SheetStaging.h"

#include "core/GeneratedFile.h"
#include "sheet/FilledSheet.h"
#include "sheet/ScannedClient.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QStringList>

#include <utility>

namespace kvd {

using namespace Qt::StringLiterals;

namespace {

// A ScanItem fault list of a badly damaged table can be long; the first lines say enough.
constexpr int FaultsShown = 5;

// Joins at most FaultsShown messages, one a line, and counts the rest: seven faults give five
// messages and a last line "and 2 more"; an empty list gives an empty string.
QString faultLines(const QList<SheetFault>& faults)
{
    QStringList lines;
    for (const SheetFault& fault : faults.mid(0, FaultsShown))
        lines.append(fault.message());
    if (faults.size() > FaultsShown)
        lines.append(u"and %1 more"_s.arg(faults.size() - FaultsShown));
    return lines.join(u'\n');
}

// Encodes into memory; on failure it sets *error and returns an empty array, which saveImage also
// treats as failure.
QByteArray encodeBmp(const QImage& image, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image)) {
        *error = writer.errorString();
        return {};
    }
    return bytes;
}

} // namespace

QString rawImageName(int sheet)
{
    return u"raw-%1.bmp"_s.arg(sheet);
}

QString preparedImageName(int sheet)
{
    return u"scan-%1.bmp"_s.arg(sheet);
}

// Stored is in neither group; the three write failures belong to batchFailed instead.
bool StagedSheet::sheetSkipped() const
{
    return status == AnchorNotFound || status == ReferenceNotFound || status == RowsUnreadable;
}

bool StagedSheet::batchFailed() const
{
    return status == ImageNotSaved || status == LayoutNotSaved || status == RowNotStored;
}

SheetStaging::SheetStaging(Database& scannedDb, const Database& questionDb, QString programFolder,
                           QDate today, bool printReports)
    : m_scannedDb(scannedDb), m_questionDb(questionDb), m_programFolder(std::move(programFolder)),
      m_today(today), m_printReports(printReports)
{
}

DbError SheetStaging::loadLayout()
{
    const DbError error = ScanItemTable::load(m_questionDb, m_layout);
    m_layoutLoaded = error.ok();
    return error;
}

StagedSheet SheetStaging::stage(const QImage& acquired, int sheet, const QString& name)
{
    StagedSheet outcome;
    // Both images are kept with 8 bits per pixel: the raw one with a palette of colours, the prepared one
    // grey.
    if (!saveImage(withPalette(acquired), rawImageName(sheet), outcome))
        return outcome;
    // The raw image was written first, so a sheet whose raw image cannot be kept is never read.
    const SheetResult result = readSheet(acquired, m_layout);
    // The prepared image is written before the status is checked, so a sheet skipped for its
    // anchor, reference or rows still leaves scan-i.bmp behind.
    if (!saveImage(result.bitmap.planeImage().convertToFormat(QImage::Format_Indexed8),
                   preparedImageName(sheet), outcome))
        return outcome;
    if (result.status == SheetResult::AnchorNotFound) {
        outcome.status = StagedSheet::AnchorNotFound;
        return outcome;
    }
    if (result.status == SheetResult::ReferenceNotFound) {
        outcome.status = StagedSheet::ReferenceNotFound;
        return outcome;
    }
    // Only a located sheet gets here; its row faults go into detail, shortened by faultLines.
    if (!result.reading.ok()) {
        outcome.status = StagedSheet::RowsUnreadable;
        outcome.detail = faultLines(result.reading.faults);
        return outcome;
    }
    outcome.fields = result.reading.fields;
    // The row is added only once the origins are stored; LayoutNotSaved leaves ClientTable
    // untouched.
    if (saveOrigins(outcome))
        addRow(outcome, sheet, name);
    return outcome;
}

bool SheetStaging::saveImage(const QImage& image, const QString& fileName, StagedSheet& outcome) const
{
    QString error;
    const QByteArray bytes = encodeBmp(image, &error);
    // Writing happens only when encoding gave bytes; either failure gives ImageNotSaved with
    // FileErrorNumber.
    if (!bytes.isEmpty() && writeGeneratedFile(QDir(m_programFolder).filePath(fileName), bytes, &error))
        return true;
    outcome.status = StagedSheet::ImageNotSaved;
    outcome.errorNumber = StagedSheet::FileErrorNumber;
    outcome.detail =
        u"%1 cannot be written to %2 (%3)"_s.arg(fileName, QDir::toNativeSeparators(m_programFolder), error);
    return false;
}

bool SheetStaging::saveOrigins(StagedSheet& outcome)
{
    // Written at most once per SheetStaging; after a failure the flag stays false and the next
    // read sheet tries again.
    if (m_originsSaved)
        return true;
    const DbError error = m_layout.saveOrigins(m_questionDb);
    if (!error.ok()) {
        outcome.status = StagedSheet::LayoutNotSaved;
        outcome.errorNumber = error.code();
        outcome.detail = u"The x and y of ScanItem cannot be written (%1)"_s.arg(error.detail);
        return false;
    }
    m_originsSaved = true;
    return true;
}

bool SheetStaging::addRow(StagedSheet& outcome, int sheet, const QString& name)
{
    DbError error;
    // Added once; a failure keeps the flag false for a retry on a later sheet and skips every
    // later step of this row.
    if (!m_reviewColumnsAdded) {
        error = addReviewColumns(m_scannedDb);
        m_reviewColumnsAdded = error.ok();
    }
    Recordset rows;
    // Each step runs only while error is ok, so the first failing step's error is the one
    // reported.
    if (error.ok())
        error = m_scannedDb.openRecordset(u"ClientTable"_s, rows);
    if (error.ok())
        error = rows.addNew();
    if (error.ok()) {
        for (const auto& [column, value] : clientTableValues(outcome.fields, sheet, name, m_today))
            rows.setValue(column, value);
        // Every row of the batch gets the same print flag, stored as 1 or 0.
        rows.setValue(PrintReportColumn, m_printReports ? 1 : 0);
        error = rows.update();
    }
    if (error.ok())
        return true;
    outcome.status = StagedSheet::RowNotStored;
    outcome.errorNumber = error.code();
    outcome.detail = u"The ClientTable row of sheet %1 cannot be written (%2)"_s.arg(sheet).arg(error.detail);
    return false;
}

} // namespace kvd
