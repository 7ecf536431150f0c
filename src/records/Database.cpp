/*
 * Reads and changes SQLite tables through a named Qt SQL connection, with a record cursor that
 * keeps no open result set. Database opens the file only if it already exists, holds an exclusive
 * lock on it, and refuses a damaged file. It also lists tables and opens a Recordset on one of
 * them. A Recordset remembers only its table, its columns, the name of the row id and the current
 * row id, and each move, read or write runs a fresh query keyed on that id. Changes are made with
 * edit() or addNew(), then setValue() calls, then update(). Any move or another edit() drops
 * changes that were not yet written. A DbError carries a kind that maps to a numeric code.
 */
#include "Database.h"

#include "PrintableValue.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace kvd {
namespace {

// Every "no current row" error uses this one text, so value, edit, update and deleteCurrent all
// report the case the same way.
const QString NoCurrentRecordText = QStringLiteral("No current record.");

// Double-quotes an identifier, doubling any quote inside, so that no name can end the quoted part early.
// (The driver's own escapeIdentifier leaves names containing '[' and ']' or starting with '"' as they are.)
QString quotedName(const QString& name)
{
    // For example, a"b becomes "a""b".
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// SQLite's text may quote names and values of a damaged or hostile file: escaped as such values are.
DbError failure(const QSqlError& error, DbError::Kind kind = DbError::Other)
{
    // The driver's own message is preferred; Qt's combined text is used only when it is empty.
    // Either is passed through printableValue with a limit of 300.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return DbError::make(kind, printableValue(text, 300));
}

DbError closedFailure()
{
    return DbError::make(DbError::Other, QStringLiteral("The database is not open."));
}

DbError unknownColumn(const QString& column)
{
    return DbError::make(DbError::Other, QStringLiteral("Item not found in this collection: %1").arg(column));
}

QSqlDatabase openConnection(const QString& name)
{
    // Passing false means the connection is looked up, not opened. An invalid handle comes back
    // unless it is open, so callers only need to test isValid().
    QSqlDatabase db = QSqlDatabase::database(name, false);
    return db.isOpen() ? db : QSqlDatabase();
}

// Runs a prepared statement with its values bound in order.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    // Values are bound by position, so their order must match the order of the ? marks in sql.
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

int DbError::code() const
{
    // Any kind not listed here, including Other, falls through to 3000.
    switch (kind) {
    case None:
        return 0;
    case FileNotFound:
        return 3024;
    case CannotOpen:
        return 3051;
    case NoCurrentRow:
        return 3021;
    case Other:
        break;
    }
    return 3000;
}

// ---- Recordset ------------------------------------------------------------------------------------------

QString Recordset::tableSql() const
{
    // Only table and column names go through quotedName. The row id name is spliced in unquoted
    // because openRecordset only ever picks it from three fixed names.
    return quotedName(m_table);
}

int Recordset::columnIndex(const QString& column) const
{
    // An exact match wins over a case-insensitive one. For example, with the columns "Name" and
    // "name", asking for "name" gives the second, and asking for "NAME" gives the first.
    const qsizetype exact = m_columns.indexOf(column);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int Recordset::rowCount() const
{
    // Returns 0 both for an empty table and when the store is closed or the query fails.
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return 0;
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT count(*) FROM %1").arg(tableSql())) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// Finds the neighbouring row by aggregate instead of holding a cursor: forward takes the smallest
// row id above the current one, backward the largest below it. For example, with rows 3, 7 and 9
// and the current row 7, forward gives 9. Without fromCurrent it gives the first or last row.
std::optional<qint64> Recordset::neighbourRowId(bool forward, bool fromCurrent)
{
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT %1(%2) FROM %3")
                      .arg(forward ? QStringLiteral("min") : QStringLiteral("max"), m_rowIdKey, tableSql());
    QVariantList values;
    if (fromCurrent) {
        sql += QStringLiteral(" WHERE %1 %2 ?")
                   .arg(m_rowIdKey, forward ? QStringLiteral(">") : QStringLiteral("<"));
        values.append(m_rowId);
    }
    QSqlQuery query(db);
    if (!run(query, sql, values) || !query.next()) {
        m_fault = failure(query.lastError());
        return std::nullopt;
    }
    // The aggregate is NULL when no row lies in that direction. This gives nullopt without setting
    // m_fault, and step reads it as the end.
    if (query.value(0).isNull())
        return std::nullopt;
    const qint64 rowId = query.value(0).toLongLong();
    // A sound table answers a row beyond the current one; anything else would walk back over rows met.
    if (fromCurrent && (forward ? rowId <= m_rowId : rowId >= m_rowId)) {
        m_fault =
            DbError::make(DbError::Other, QStringLiteral("The table %1 is damaged: row %2 came back after "
                                                         "row %3.")
                                              .arg(printableValue(m_table, 40))
                                              .arg(rowId)
                                              .arg(m_rowId));
        return std::nullopt;
    }
    return rowId;
}

bool Recordset::hasRows() const
{
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return false;
    QSqlQuery query(db);
    return run(query, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(tableSql())) && query.next();
}

// Once m_fault is set, no further query runs, and the cursor always lands after the last row, so
// atEnd() stops any loop. Without a fault, running out of rows leaves the cursor past the end in
// the direction moved.
void Recordset::step(bool forward, bool fromCurrent)
{
    cancelUpdate();
    const std::optional<qint64> rowId = m_fault.ok() ? neighbourRowId(forward, fromCurrent) : std::nullopt;
    if (rowId) {
        m_position = Position::OnRow;
        m_rowId = *rowId;
    } else {
        m_position = forward || !m_fault.ok() ? Position::AfterLast : Position::BeforeFirst;
    }
}

void Recordset::moveFirst()
{
    step(true, false);
}

void Recordset::moveLast()
{
    // An empty table leaves the cursor after the end, as moveFirst does.
    step(false, false);
    if (m_position == Position::BeforeFirst)
        m_position = Position::AfterLast;
}

// From Removed, the walk continues from the deleted row's id, which deleteCurrent leaves in
// m_rowId. Past the end, the cursor stays put and only pending changes are dropped.
void Recordset::moveNext()
{
    switch (m_position) {
    case Position::BeforeFirst:
        step(true, false);
        break;
    case Position::OnRow:
    case Position::Removed:
        step(true, true);
        break;
    case Position::AfterLast:
        cancelUpdate();
        break;
    }
}

// This mirrors moveNext: from the end it steps back to the last row, and before the first row it
// stays there.
void Recordset::movePrevious()
{
    switch (m_position) {
    case Position::AfterLast:
        step(false, false);
        break;
    case Position::OnRow:
    case Position::Removed:
        step(false, true);
        break;
    case Position::BeforeFirst:
        cancelUpdate();
        break;
    }
}

bool Recordset::atBegin() const
{
    // Also true on an empty table whatever the position, and whenever the store is closed or
    // faulted.
    return !m_open || !m_fault.ok() || m_position == Position::BeforeFirst || !hasRows();
}

bool Recordset::atEnd() const
{
    return !m_open || !m_fault.ok() || m_position == Position::AfterLast || !hasRows();
}

// Reads the column afresh from the table on each call, so a row deleted in the meantime gives
// NoCurrentRow. The checks run in this order: closed, unknown column, stored fault, then no
// current row.
QVariant Recordset::value(const QString& column, DbError* error) const
{
    DbError local;
    // A caller that passes no error pointer still gets the same checks; the result simply goes to
    // a local object.
    DbError& result = error ? *error : local;
    result = {};
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid()) {
        result = closedFailure();
        return {};
    }
    const int index = columnIndex(column);
    if (index < 0) {
        result = unknownColumn(column);
        return {};
    }
    if (!m_fault.ok()) {
        result = m_fault;
        return {};
    }
    if (m_position != Position::OnRow) {
        result = DbError::make(DbError::NoCurrentRow, NoCurrentRecordText);
        return {};
    }
    QSqlQuery query(db);
    // The query uses the stored spelling of the column, not the caller's.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(quotedName(m_columns.at(index)), tableSql(), m_rowIdKey);
    if (!run(query, sql, {m_rowId})) {
        result = failure(query.lastError());
        return {};
    }
    if (!query.next()) {
        result = DbError::make(DbError::NoCurrentRow, NoCurrentRecordText);
        return {};
    }
    return query.value(0);
}

// Confirms that the current row still exists before accepting changes for it. Changes already
// pending are dropped first.
DbError Recordset::edit()
{
    cancelUpdate();
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return closedFailure();
    if (!m_fault.ok())
        return m_fault;
    if (m_position != Position::OnRow)
        return DbError::make(DbError::NoCurrentRow, NoCurrentRecordText);
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(tableSql(), m_rowIdKey), {m_rowId}))
        return failure(query.lastError());
    if (!query.next())
        return DbError::make(DbError::NoCurrentRow, NoCurrentRecordText);
    m_pending = Pending::Edit;
    return {};
}

// Needs no current row; the cursor moves only when update() writes the new row.
DbError Recordset::addNew()
{
    cancelUpdate();
    if (!m_open || !openConnection(m_connection).isValid())
        return closedFailure();
    if (!m_fault.ok())
        return m_fault;
    m_pending = Pending::AddNew;
    return {};
}

// A column that does not exist is not reported here: only the first one is remembered, and
// update() fails with it. Setting a column again replaces its value but keeps its place, so A=1,
// B=2, A=3 gives the columns [A, B] with the values [3, 2].
void Recordset::setValue(const QString& column, const QVariant& value)
{
    if (m_pending == Pending::None)
        return;
    const int index = columnIndex(column);
    if (index < 0) {
        if (m_pendingFault.isEmpty())
            m_pendingFault = column;
        return;
    }
    const qsizetype slot = m_pendingColumns.indexOf(index);
    if (slot >= 0) {
        m_pendingValues[slot] = value;
    } else {
        m_pendingColumns.append(index);
        m_pendingValues.append(value);
    }
}

// Pending changes are cleared even when the write fails, so a retry needs edit() or addNew()
// again.
DbError Recordset::update()
{
    DbError result;
    if (m_pending == Pending::None)
        result = DbError::make(DbError::Other, QStringLiteral("Update without AddNew or Edit."));
    else if (!m_pendingFault.isEmpty())
        result = unknownColumn(m_pendingFault);
    else if (m_pending == Pending::Edit)
        result = writeEdit();
    else
        result = writeNewRow();
    cancelUpdate();
    return result;
}

// Assignments follow the order in which the columns were first set, and the row id is bound last.
// For example, A and B give UPDATE "T" SET "A" = ?, "B" = ? WHERE rowid = ? with [3, 2, id].
DbError Recordset::writeEdit()
{
    QSqlDatabase db = openConnection(m_connection);
    if (!db.isValid())
        return closedFailure();
    QStringList assignments;
    for (int index : std::as_const(m_pendingColumns))
        assignments.append(quotedName(m_columns.at(index)) + QStringLiteral(" = ?"));
    // With nothing to change the statement still tells whether the row is there.
    if (assignments.isEmpty())
        assignments.append(m_rowIdKey + QStringLiteral(" = ") + m_rowIdKey);
    QSqlQuery query(db);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(tableSql(), assignments.join(QStringLiteral(", ")), m_rowIdKey);
    if (!run(query, sql, m_pendingValues + QVariantList{m_rowId}))
        return failure(query.lastError());
    // No row changed means the row was removed after edit() checked it.
    if (query.numRowsAffected() == 0)
        return DbError::make(DbError::NoCurrentRow, NoCurrentRecordText);
    return {};
}

// With no values set, the row gets its default values. On success the cursor moves onto the new
// row, taken from the driver's last insert id.
DbError Recordset::writeNewRow()
{
    QSqlDatabase db = openConnection(m_connection);
    if (!db.isValid())
        return closedFailure();
    QString sql;
    if (m_pendingColumns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableSql());
    } else {
        QStringList names;
        QStringList marks;
        for (int index : std::as_const(m_pendingColumns)) {
            names.append(quotedName(m_columns.at(index)));
            marks.append(QStringLiteral("?"));
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tableSql(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    QSqlQuery query(db);
    if (!run(query, sql, m_pendingValues))
        return failure(query.lastError());
    m_position = Position::OnRow;
    m_rowId = query.lastInsertId().toLongLong();
    return {};
}

void Recordset::cancelUpdate()
{
    m_pending = Pending::None;
    m_pendingColumns.clear();
    m_pendingValues.clear();
    m_pendingFault.clear();
}

// The Removed position keeps the deleted row's id so that moves continue from its neighbours.
// value, edit and another delete then report NoCurrentRow because the cursor is not on a row.
DbError Recordset::deleteCurrent()
{
    cancelUpdate();
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return closedFailure();
    if (!m_fault.ok())
        return m_fault;
    if (m_position != Position::OnRow)
        return DbError::make(DbError::NoCurrentRow, NoCurrentRecordText);
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableSql(), m_rowIdKey), {m_rowId}))
        return failure(query.lastError());
    if (query.numRowsAffected() == 0)
        return DbError::make(DbError::NoCurrentRow, NoCurrentRecordText);
    m_position = Position::Removed;
    return {};
}

// Resets every field to its default by assignment; the table itself is not touched.
void Recordset::close()
{
    *this = Recordset();
}

// ---- Database -------------------------------------------------------------------------------------------

Database::Database(QString connectionName) : m_connection(std::move(connectionName)) {}

Database::~Database()
{
    // Closing here removes the named connection, so a later Database can reuse the same name.
    close();
}

bool Database::isOpen() const
{
    return m_open;
}

// Refuses a second open. The absolute path is turned into a URI so that its special characters are
// encoded before ?mode=rw is added. With a busy timeout of 0, a file locked by another process
// fails at once instead of waiting.
DbError Database::open(const QString& path)
{
    if (m_open)
        return DbError::make(DbError::Other, QStringLiteral("The database %1 is already open.").arg(m_path));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    DbError result;
    {
        // The handle lives in this inner scope so that it is gone before removeDatabase runs; Qt
        // warns when a connection is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        // mode=rw: a missing file is reported instead of being created.
        db.setDatabaseName(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) {
            // When the file exists, the failure is CannotOpen; only a missing file gives
            // FileNotFound.
            const bool exists = QFileInfo::exists(absolute);
            result = failure(db.lastError(), exists ? DbError::CannotOpen : DbError::FileNotFound);
        } else {
            result = takeExclusiveLock();
            if (result.ok())
                result = checkIntegrity();
        }
        if (!result.ok()) {
            // Every failure gets the native path of the file added to its text.
            result.detail = QStringLiteral("%1: %2").arg(result.detail, QDir::toNativeSeparators(absolute));
            db.close();
        }
    }
    if (!result.ok()) {
        QSqlDatabase::removeDatabase(m_connection);
        return result;
    }
    // The path is kept as given, not made absolute.
    m_path = path;
    m_open = true;
    return {};
}

// Holds the lock from now on: the exclusive locking mode keeps the lock of the first write transaction,
// and an empty exclusive transaction takes it. Reading the schema then proves the file is a database.
// What a change removes leaves no copy behind: deleted content is overwritten with zeros, and the rollback
// journal, which in the exclusive locking mode would otherwise keep the pages a transaction changed, is cut
// to nothing when the transaction ends.
DbError Database::takeExclusiveLock()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The locking mode has to be set before BEGIN EXCLUSIVE, so that the lock taken there is kept
    // after COMMIT.
    const QStringList statements{QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"),
                                 QStringLiteral("PRAGMA secure_delete = ON"),
                                 QStringLiteral("PRAGMA journal_mode = TRUNCATE"),
                                 QStringLiteral("BEGIN EXCLUSIVE"),
                                 QStringLiteral("COMMIT"),
                                 QStringLiteral("SELECT count(*) FROM sqlite_master")};
    for (const QString& statement : statements) {
        if (!query.exec(statement))
            return failure(query.lastError(), DbError::CannotOpen);
        // Each statement is reset before the next one runs on the same query object.
        query.finish();
    }
    return {};
}

// A damaged file can answer a walk with rows out of order or over again; refuse it before anything reads it.
DbError Database::checkIntegrity()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Asks for at most three problems; a sound file answers with the single row "ok".
    if (!query.exec(QStringLiteral("PRAGMA quick_check(3)")))
        return failure(query.lastError());
    QStringList problems;
    while (query.next())
        problems.append(query.value(0).toString());
    query.finish();
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    // Drops the marker SQLite puts before the problems and joins the lines with "; ". For example,
    // two problems come out as "a; b".
    QString found = problems.join(u'\n').remove(QStringLiteral("*** in database main ***")).trimmed();
    found.replace(u'\n', QStringLiteral("; "));
    return DbError::make(DbError::Other,
                         QStringLiteral("The database file is damaged (%1)").arg(printableValue(found, 300)));
}

void Database::close()
{
    // Does nothing when the database is not open. Otherwise the connection is closed and removed
    // by name, so open() can add it again.
    if (!m_open)
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
    m_path.clear();
}

QStringList Database::tableNames() const
{
    QStringList names;
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return names;
    QSqlQuery query(db);
    // ESCAPE makes the underscore literal; otherwise it would match any character and also hide
    // user tables such as "sqliteX…". The tables come back in the order of their rows in
    // sqlite_master.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        return names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

QString Database::storedTableName(const QString& table) const
{
    // An exact name wins; otherwise the first case-insensitive match is used. The result is empty
    // when no table matches.
    const QStringList names = tableNames();
    if (names.contains(table))
        return table;
    for (const QString& name : names) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

DbError Database::openRecordset(const QString& table, Recordset& out) const
{
    // out is closed first, so any failure below leaves it closed.
    out.close();
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return closedFailure();
    const QString stored = storedTableName(table);
    if (stored.isEmpty())
        return DbError::make(DbError::Other, QStringLiteral("No table named '%1'.").arg(table));

    QSqlQuery query(db);
    // Columns are kept in their declared order, using their stored spelling.
    if (!run(query, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {stored}))
        return failure(query.lastError());
    QStringList columns;
    while (query.next())
        columns.append(query.value(0).toString());

    // A column may take one of the row id's names; use a name it leaves free.
    QString rowIdKey;
    // For example, a table with a column named "rowid" is walked by "_rowid_".
    for (const QString& candidate :
         {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
        if (!columns.contains(candidate, Qt::CaseInsensitive)) {
            rowIdKey = candidate;
            break;
        }
    }
    if (rowIdKey.isEmpty())
        return DbError::make(DbError::Other, QStringLiteral("Table '%1' has no usable row id.").arg(stored));
    // Tables without a row id cannot keep a stored order; refuse them here rather than later.
    if (!run(query, QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(rowIdKey, quotedName(stored))))
        return failure(query.lastError());

    // out is filled only after every check has passed. moveFirst then puts it on the first row, or
    // past the end for an empty table.
    out.m_open = true;
    out.m_connection = m_connection;
    out.m_table = stored;
    out.m_rowIdKey = rowIdKey;
    out.m_columns = columns;
    out.moveFirst();
    return {};
}

// Works straight on the table, not through a Recordset. An open Recordset on it then reports
// NoCurrentRow, because its row id is no longer there.
DbError Database::deleteAllRows(const QString& table)
{
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return closedFailure();
    const QString stored = storedTableName(table);
    if (stored.isEmpty())
        return DbError::make(DbError::Other, QStringLiteral("No table named '%1'.").arg(table));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("DELETE FROM %1").arg(quotedName(stored))))
        return failure(query.lastError());
    return {};
}

DbError Database::addMissingColumn(const QString& table, const QString& column, ColumnType type)
{
    QSqlDatabase db = openConnection(m_connection);
    if (!m_open || !db.isValid())
        return closedFailure();
    const QString stored = storedTableName(table);
    if (stored.isEmpty())
        return DbError::make(DbError::Other, QStringLiteral("No table named '%1'.").arg(table));
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {stored}))
        return failure(query.lastError());
    // A column already present under any letter case counts as done, so calling this again changes
    // nothing.
    while (query.next()) {
        if (query.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
            return {};
    }
    // Any type other than Integer or Text is added as BLOB.
    const QString typeName = type == ColumnType::Integer ? QStringLiteral("INTEGER")
                             : type == ColumnType::Text  ? QStringLiteral("TEXT")
                                                         : QStringLiteral("BLOB");
    if (!query.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(quotedName(stored), quotedName(column), typeName)))
        return failure(query.lastError());
    return {};
}

} // namespace kvd
