/*
 * Turns a read sheet into a ClientTable row, and a staged ClientTable row into what the review
 * reads from it and writes back. The sheet values are gathered by column name and emitted in
 * clientTableColumns() order. The review side finds cells by name regardless of case, so neither
 * the row's column order nor the case of its names matters there. The change lists built at the
 * end name the review columns that addReviewColumns adds to a ClientTable lacking them.
 */
#include "sheet/ScannedClient.h"

#include "records/ClientStore.h"
#include "records/CourtValues.h"
#include "records/Schema.h"

#include <QHash>

#include <algorithm>

namespace kvd {

using namespace Qt::StringLiterals;

QList<std::pair<QString, QVariant>> clientTableValues(const SheetFields& fields, int clientNumber,
                                                      const QString& name, const QDate& today)
{
    // Each court count passes through CountToStored and is kept as the text of the resulting
    // number, so a count read as N is stored as "-1".
    const auto count = [](const QString& read) { return QVariant(QString::number(CountToStored(read))); };
    QHash<QString, QVariant> values{
        {u"DeleteFlag"_s, 0},
        {u"ClientNumber"_s, clientNumber},
        {u"Name"_s, name},
        {u"SSN"_s, fields.SSN},
        {u"Age"_s, fields.Age},
        {u"GENDER"_s, fields.GENDER},
        {u"Race"_s, fields.Race},
        {u"MaritalStatus"_s, fields.MaritalStatus},
        {u"DateOfBirth"_s, fields.DateOfBirth},
        {u"Education"_s, fields.Education},
        {u"AgeAtFirstArrest"_s, count(fields.AgeAtFirstArrest)},
        {u"MonthsLeftToServe"_s, count(fields.MonthsLeftToServe)},
        {u"TodayDate"_s, today.toString(u"MM/dd/yyyy"_s)},
        {u"timeseditted"_s, u"0"_s},
        {u"Answers"_s, fields.Answers},
    };
    // The history counts go in by position: count k of fields.history is stored under
    // historyColumns().at(k).
    for (size_t k = 0; k < fields.history.size(); ++k)
        values.insert(historyColumns().at(k), count(fields.history.at(k)));
    QList<std::pair<QString, QVariant>> row;
    // Walking clientTableColumns() fixes the row's order. A column with no entry in values gets a
    // null QVariant, which scannedClientRecord skips. QHash keys compare case-sensitively, so the
    // names above must match the table's exactly.
    for (const QString& column : clientTableColumns())
        row.append({column, values.value(column)});
    return row;
}

ClientRecord scannedClientRecord(const QList<std::pair<QString, QVariant>>& row)
{
    ClientRecord record;
    // The review-state columns are set to "0" here and skipped in the loop, so a row marked
    // finished or kept yields the same client record.
    record.set(Field::timeseditted, u"0"_s);
    record.set(Field::DeleteFlag, u"0"_s);
    for (const auto& [column, value] : row) {
        const std::optional<Field> field = ClientRecord::fieldByName(column);
        if (!field || *field == Field::timeseditted || *field == Field::DeleteFlag || value.isNull())
            continue;
        const QString text = value.toString();
        // Depends on the Field enum listing the court values contiguously from AgeAtFirstArrest to
        // MonthsLeftToServe. A court value wider than its field is left unset rather than
        // shortened, so "102" in a two-character field stays blank.
        const bool courtValue = *field >= Field::AgeAtFirstArrest && *field <= Field::MonthsLeftToServe;
        if (courtValue && text.size() > ClientRecord::layout(*field).width)
            continue;
        record.set(*field, text);
    }
    return record;
}

DbError addReviewColumns(Database& scannedDb)
{
    using Type = Database::ColumnType;
    const std::pair<QLatin1StringView, Type> columns[] = {{PrintReportColumn, Type::Integer},
                                                          {StoringRecordColumn, Type::Integer},
                                                          {StoringClientColumn, Type::Blob}};
    // Only missing columns are added. The first failure is returned, and the remaining columns are
    // not tried.
    for (const auto& [column, type] : columns) {
        if (const DbError error = scannedDb.addMissingColumn(u"ClientTable"_s, column, type); !error.ok())
            return error;
    }
    return {};
}

bool storedAsNoted(const ClientStore& store, const QVariant& record, const QVariant& client)
{
    bool isNumber = false;
    const int number = record.toInt(&isNumber);
    // A null or non-numeric record number, or one outside 1 to store.count(), gives false before
    // the store is consulted; a row without a note, or one noting record 0, is never "stored".
    if (record.isNull() || !isNumber || number < 1 || number > store.count())
        return false;
    return store.client(number).bytes() == client.toByteArray();
}

const QStringList& StagedRow::columns()
{
    // Built once on first use. A row missing any of these names, the review columns included, is
    // reported by missingColumn.
    static const QStringList names{u"DeleteFlag"_s,
                                   u"timeseditted"_s,
                                   u"ClientNumber"_s,
                                   u"Name"_s,
                                   QString(PrintReportColumn),
                                   QString(StoringRecordColumn),
                                   QString(StoringClientColumn)};
    return names;
}

namespace {

// The cell of column (compared regardless of case); null when the row has none.
const QVariant* findColumn(const QList<std::pair<QString, QVariant>>& row, const QString& column)
{
    // If a row holds a name twice in different case, the first matching cell wins.
    const auto cell = std::find_if(row.begin(), row.end(), [&column](const auto& each) {
        return each.first.compare(column, Qt::CaseInsensitive) == 0;
    });
    return cell == row.end() ? nullptr : &cell->second;
}

QVariant columnValue(const QList<std::pair<QString, QVariant>>& row, const QString& column)
{
    const QVariant* value = findColumn(row, column);
    // A missing column and a stored null both read as a null QVariant here.
    return value ? *value : QVariant();
}

double columnNumber(const QList<std::pair<QString, QVariant>>& row, const QString& column)
{
    return numericValue(columnValue(row, column).toString());
}

} // namespace

QString StagedRow::missingColumn(const QList<std::pair<QString, QVariant>>& row)
{
    for (const QString& column : columns()) {
        if (!findColumn(row, column))
            return column;
    }
    return {};
}

StagedRow StagedRow::fromColumns(const QList<std::pair<QString, QVariant>>& row)
{
    StagedRow staged;
    // Each flag is true only when the column's value is 1; 0, null or any other number reads as
    // false.
    staged.finished = columnNumber(row, u"DeleteFlag"_s) == 1;
    staged.kept = columnNumber(row, u"timeseditted"_s) == 1;
    // The int conversion truncates toward zero: 12.7 becomes 12.
    staged.clientNumber = int(columnNumber(row, u"ClientNumber"_s));
    staged.name = columnValue(row, u"Name"_s).toString();
    staged.reportAsked = columnNumber(row, PrintReportColumn) == 1;
    staged.storingRecord = columnValue(row, StoringRecordColumn);
    staged.storingClient = columnValue(row, StoringClientColumn);
    // The whole row is kept so client() can rebuild the record from it at any later time.
    staged.cells = row;
    return staged;
}

QList<std::pair<QString, QVariant>> StagedRow::markFinished()
{
    // DeleteFlag is written as the number 1, while markKept writes timeseditted as the text "1".
    return {{u"DeleteFlag"_s, 1}};
}

QList<std::pair<QString, QVariant>> StagedRow::markKept()
{
    return {{u"timeseditted"_s, u"1"_s}};
}

QList<std::pair<QString, QVariant>> StagedRow::noteStoring(int recordNumber, const ClientRecord& values)
{
    return {{StoringRecordColumn, recordNumber}, {StoringClientColumn, values.bytes()}};
}

QList<std::pair<QString, QVariant>> StagedRow::dropStoringNote()
{
    // Nulling both columns removes the note; storingRecord then reads null, which storedAsNoted
    // treats as no note.
    return {{StoringRecordColumn, QVariant()}, {StoringClientColumn, QVariant()}};
}

} // namespace kvd
