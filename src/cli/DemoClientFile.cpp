/*
 * Turns a demonstration TSV into client records and appends them to a client store that is still
 * empty. readDemoClients reads the table and maps each header cell to a record field through
 * fieldColumns. It refuses tables with more rows than ClientStore::MaxClients, then converts row
 * by row through clientFromRow, stopping at the first bad cell. writeDemoDataDisk loads the store
 * of the data folder and appends only when it holds no client yet.
 */
#include "cli/DemoClientFile.h"

#include "cli/ContentFiles.h"
#include "core/Clock.h"
#include "records/ClientStore.h"
#include "records/PrintableValue.h"

#include <QDir>

#include <memory>

namespace kvdcli {

namespace {

// The column of each record field, in record order.
std::optional<QList<int>> fieldColumns(const TsvTable& table, QString* error)
{
    const QList<kvd::FieldLayout>& fields = kvd::ClientRecord::fields();
    // This list is indexed by the field's enum value, and its later check by position in fields(),
    // so the two orders must match. An entry of -1 means no column yet.
    QList<int> columns(fields.size(), -1);
    for (int column = 0; column < table.header.size(); ++column) {
        const std::optional<kvd::Field> field = kvd::ClientRecord::fieldByName(table.header.at(column));
        // A header naming a field already mapped, such as "Name" twice, is refused along with
        // unknown names.
        if (!field || columns.at(int(*field)) >= 0) {
            *error = QStringLiteral("%1: unknown or repeated column \"%2\"")
                         .arg(nativePath(table.path), kvd::printableValue(table.header.at(column)));
            return std::nullopt;
        }
        columns[int(*field)] = column;
    }
    // Every field needs a column; extra columns cannot exist, because each one had to map to a
    // field.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (columns.at(i) < 0) {
            *error = QStringLiteral("%1 has no column %2").arg(nativePath(table.path), fields.at(i).name);
            return std::nullopt;
        }
    }
    return columns;
}

std::optional<kvd::ClientRecord> clientFromRow(const TsvTable& table, int row, const QList<int>& columns,
                                               QString* error)
{
    kvd::ClientRecord record;
    const QList<kvd::FieldLayout>& fields = kvd::ClientRecord::fields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const kvd::FieldLayout& layout = fields.at(i);
        const QString value = table.rows.at(row).at(columns.at(i));
        // The Windows-1252 check comes before the width check, so an unencodable value is reported
        // by its characters.
        const QString bad = describeUnencodable(value);
        if (!bad.isEmpty()) {
            *error = QStringLiteral("%1: %2 holds %3, which Windows-1252 cannot hold")
                         .arg(table.where(row), layout.name, bad);
            return std::nullopt;
        }
        // Width counts UTF-16 code units: with a width of 10, an 11-character value is refused.
        if (value.size() > layout.width) {
            *error = QStringLiteral("%1: %2 \"%3\" is longer than its %4 characters")
                         .arg(table.where(row), layout.name, kvd::printableValue(value),
                              QString::number(layout.width));
            return std::nullopt;
        }
        record.set(layout.field, value);
    }
    return record;
}

} // namespace

std::optional<QList<kvd::ClientRecord>> readDemoClients(const QString& path, QString* error)
{
    const std::optional<TsvTable> table = readTsv(path, error);
    if (!table)
        return std::nullopt;
    const std::optional<QList<int>> columns = fieldColumns(*table, error);
    if (!columns)
        return std::nullopt;
    // The count is checked before any row is converted, so an oversized table is refused even if
    // its rows are valid.
    if (table->rows.size() > kvd::ClientStore::MaxClients) {
        *error = QStringLiteral("%1 holds %2 clients, a client file holds at most %3")
                     .arg(nativePath(path), QString::number(table->rows.size()),
                          QString::number(kvd::ClientStore::MaxClients));
        return std::nullopt;
    }
    QList<kvd::ClientRecord> clients;
    for (int row = 0; row < table->rows.size(); ++row) {
        const std::optional<kvd::ClientRecord> client = clientFromRow(*table, row, *columns, error);
        if (!client)
            return std::nullopt;
        clients.append(*client);
    }
    return clients;
}

bool writeDemoDataDisk(const QString& dataDir, const QList<kvd::ClientRecord>& clients, int* written,
                       QString* error)
{
    *written = 0;
    if (!QDir().mkpath(dataDir)) {
        *error = QStringLiteral("cannot create the folder %1").arg(nativePath(dataDir));
        return false;
    }
    kvd::ClientStore store;
    kvd::StorageError failure = store.LoadClients(dataDir);
    if (!failure.ok()) {
        *error =
            QStringLiteral("cannot read the client file in %1 (%2)").arg(nativePath(dataDir), failure.detail);
        return false;
    }
    // Existing clients are never added to or replaced; this returns success with nothing written.
    if (store.count() > 0)
        return true;
    for (const kvd::ClientRecord& client : clients) {
        failure = store.appendClient(client);
        if (!failure.ok()) {
            *error = QStringLiteral("cannot write %1 (%2)")
                         .arg(nativePath(store.clientFilePath()), failure.detail);
            return false;
        }
        ++*written;
    }
    return true;
}

} // namespace kvdcli
