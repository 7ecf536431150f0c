/*
 * Clears the places besides the client file where names remain. scrambleStagedClients rewrites the
 * staged ClientTable inside one transaction, deleting rows already in the client store and
 * scrambling the rest. removeNameFiles deletes name-holding files from the program folder and
 * every file from the folder of sheets already read. The database work stops at its first error,
 * while file removal tries each file and collects the failures.
 */
#include "supervisor/NameTraces.h"

#include "core/SittingJournal.h"
#include "records/ClientStore.h"
#include "reports/ScoreAndPrint.h"
#include "sheet/ScannedClient.h"
#include "supervisor/DelNames.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>

#include <functional>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

const QString StagingTable = u"ClientTable"_s;

// The report file and the numbered copies (temp1, temp2, ...), the staged sheets' images, the journals of
// on-screen tests broken off (SITTING-<stamp>.JNL, or .BAD when set aside as damaged), in any letter case,
// and what an interrupted write of one of them may have left (".REPORT.PRN.xxxxxx", ".scan-3.bmp.xxxxxx").
bool holdsNames(const QString& fileName)
{
    // A copy left by a write is named "." + name + "." + six letters: the dot and the suffix come together.
    static const QRegularExpression copy(u"^\\.(.+)\\.[A-Za-z0-9]{6}$"_s);
    // The wrapper of a leftover copy is stripped first: ".temp2.x7Qa9z" is checked as "temp2", and
    // any other name as it stands.
    const QRegularExpressionMatch written = copy.match(fileName);
    const QString name = written.hasMatch() ? written.captured(1) : fileName;
    // The report name is escaped so its dot matches only a dot; the anchors keep "temp2.bak" from
    // matching.
    static const QRegularExpression pattern(u"^(%1|temp[0-9]+|raw-[0-9]+\\.bmp|scan-[0-9]+\\.bmp)$"_s.arg(
                                                QRegularExpression::escape(QString(ReportFileName))),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch() || isSittingJournalName(name);
}

void removeFiles(const QDir& folder, const std::function<bool(const QString&)>& wanted, QStringList& left)
{
    // Links are removed as links; subfolders are left alone.
    const auto entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Hidden files are listed too, which is how the dot-named copies are found; a file that
        // cannot be removed is kept by its native path and the rest are still tried.
        if (wanted(entry.fileName()) && !QFile::remove(entry.filePath()))
            left.append(QDir::toNativeSeparators(entry.filePath()));
    }
}

DbError scrambleRow(Recordset& rows, bool alsoIdNumbers, QRandomGenerator& random)
{
    // The first failing step of edit, reading Name or reading SSN returns its error before
    // anything is set.
    DbError error = rows.edit();
    if (!error.ok())
        return error;
    const QString name = rows.value(u"Name"_s, &error).toString();
    const QVariant number = error.ok() ? rows.value(u"SSN"_s, &error) : QVariant();
    if (!error.ok())
        return error;
    rows.setValue(u"Name"_s, scrambleText(name, random));
    // A null SSN stays null; a null name becomes an empty one.
    if (alsoIdNumbers && !number.isNull())
        rows.setValue(u"SSN"_s, scrambleText(number.toString(), random));
    // Storing notes copy the record with its name, so both note columns are cleared where the
    // table has them.
    if (rows.columns().contains(StoringRecordColumn, Qt::CaseInsensitive)) {
        rows.setValue(StoringRecordColumn, QVariant());
        rows.setValue(StoringClientColumn, QVariant());
    }
    return rows.update();
}

DbError scrambleAll(Database& scannedDb, const ClientStore& store, bool alsoIdNumbers,
                    QRandomGenerator& random)
{
    Recordset rows;
    DbError error = scannedDb.openRecordset(StagingTable, rows);
    const bool noted = rows.columns().contains(StoringRecordColumn, Qt::CaseInsensitive);
    for (; error.ok() && !rows.atEnd(); rows.moveNext()) {
        const QVariant flag = rows.value(u"DeleteFlag"_s, &error);
        if (!error.ok())
            break;
        // A row counts as already stored when its DeleteFlag is 1 or its note matches the store;
        // such a row is deleted, any other scrambled.
        bool stored = flag.toInt() == 1;
        if (!stored && noted) {
            const QVariant record = rows.value(StoringRecordColumn, &error);
            const QVariant client = error.ok() ? rows.value(StoringClientColumn, &error) : QVariant();
            stored = error.ok() && storedAsNoted(store, record, client);
        }
        if (error.ok())
            error = stored ? rows.deleteCurrent() : scrambleRow(rows, alsoIdNumbers, random);
    }
    // With no error in the loop, the recordset's own fault is returned.
    return error.ok() ? rows.fault() : error;
}

} // namespace

DbError scrambleStagedClients(Database& scannedDb, const ClientStore& store, bool alsoIdNumbers,
                              QRandomGenerator& random)
{
    // The named connection is fetched without being opened; the whole walk runs in its transaction
    // and is rolled back on any error.
    QSqlDatabase db = QSqlDatabase::database(scannedDb.connectionName(), false);
    if (!db.transaction())
        return DbError::make(DbError::Other, db.lastError().text());
    const DbError error = scrambleAll(scannedDb, store, alsoIdNumbers, random);
    if (!error.ok()) {
        db.rollback();
        return error;
    }
    if (!db.commit())
        return DbError::make(DbError::Other, db.lastError().text());
    return {};
}

QStringList removeNameFiles(const NamePlaces& places)
{
    QStringList left;
    if (!places.programFolder.isEmpty())
        removeFiles(QDir(places.programFolder), holdsNames, left);
    if (!places.sheetsReadFolder.isEmpty())
        removeFiles(
            QDir(places.sheetsReadFolder), [](const QString&) { return true; }, left);
    return left;
}

} // namespace kvd
