#pragma once

// The ClientTable row a read sheet becomes, and the client that row stands for in the entry windows.

#include "records/ClientRecord.h"
#include "records/Database.h"
#include "sheet/SheetReader.h"

#include <QDate>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace kvd {

class ClientStore;

// Column name and value, in ClientTable's column order: DeleteFlag 0 and ClientNumber (numbers), then texts:
// the name, the fields as read, the age at first arrest, the months (after the blank-column rule) and the
// eleven court-history counts through CountToStored ("-1" for N), today as mm/dd/yyyy and timeseditted "0".
QList<std::pair<QString, QVariant>> clientTableValues(const SheetFields& fields, int clientNumber,
                                                      const QString& name, const QDate& today);

// The client a staged ClientTable row stands for, as the entry windows are to show it: each column that names
// a record field (SSN the inmate number) as its text, so the choice codes stay the list positions the sheet
// gave and the court values the stored numbers ("-1" for not available). DeleteFlag and timeseditted are the
// row's review state, not the client's: the record keeps them "0". Columns of no field (ClientNumber) and
// null values are left out. Texts longer than their field are cut, except a court-history number that does
// not fit (102 months left to serve in a field of two): cut, it would be another number, so it is left
// blank and the court history window asks the supervisor for it.
ClientRecord scannedClientRecord(const QList<std::pair<QString, QVariant>>& row);

// The columns ClientTable holds beyond the client's, for the review. A scndclnt.mdb of an older program gains
// them when it is next written or reviewed; its rows then hold null in them, which reads as 0 and no note.
// - PrintReport: 1 when the batch that staged the row was to print the reports of its clients after their
//   review (ScanPrint at the time of the batch), else 0.
// - StoringRecord, StoringClient: the note the review writes right before it writes the row's client into the
//   client file: the record number and the record's 253 bytes. The row is marked finished after the write;
//   a note found on a row not marked finished tells that the program stopped in between.
inline constexpr QLatin1StringView PrintReportColumn{"PrintReport"};
inline constexpr QLatin1StringView StoringRecordColumn{"StoringRecord"};
inline constexpr QLatin1StringView StoringClientColumn{"StoringClient"};
DbError addReviewColumns(Database& scannedDb);

// True when the client of a storing note is in the client file as the store holds it: record `record` (one
// that exists) has exactly the noted bytes. False for a row without a note.
bool storedAsNoted(const ClientStore& store, const QVariant& record, const QVariant& client);

// A ClientTable row as the review reads and changes it. The row's review state lives in two columns of the
// client's: DeleteFlag 1 marks a row finished (its client stored, or the row deleted), timeseditted 1 a row
// whose review was cancelled and kept for a later one.
struct StagedRow
{
    bool finished = false;
    bool kept = false;
    int clientNumber = 0;                      // ClientNumber: the sheet's number in its batch
    QString name;                              // Name as stored
    bool reportAsked = false;                  // PrintReport 1
    QVariant storingRecord;                    // StoringRecord: null without a storing note
    QVariant storingClient;                    // StoringClient
    QList<std::pair<QString, QVariant>> cells; // the row as read, column by column

    // The client the row stands for (scannedClientRecord()).
    ClientRecord client() const { return scannedClientRecord(cells); }

    // The columns a review reads, which a row must have.
    static const QStringList& columns();
    // The first of columns() that row lacks (compared regardless of case); empty when it has them all.
    static QString missingColumn(const QList<std::pair<QString, QVariant>>& row);
    // The row read from its columns; a number column reads as numericValue() of its text.
    static StagedRow fromColumns(const QList<std::pair<QString, QVariant>>& row);

    // The column values each change of a row writes.
    static QList<std::pair<QString, QVariant>> markFinished();
    static QList<std::pair<QString, QVariant>> markKept();
    static QList<std::pair<QString, QVariant>> noteStoring(int recordNumber, const ClientRecord& values);
    static QList<std::pair<QString, QVariant>> dropStoringNote();
};

} // namespace kvd
