#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace kvd {

// The outcome of a database operation. The program tells apart only a file that cannot be found or opened and
// a missing current row; everything else is Other, with the driver's text in `detail`.
struct DbError
{
    enum Kind { None, FileNotFound, CannotOpen, NoCurrentRow, Other };

    Kind kind = None;
    QString detail; // the driver's text (or ours when the check is ours), for "Error N: ..." messages

    bool ok() const { return kind == None; }

    // The classic engine numbers shown in "Error N:" messages: FileNotFound 3024, CannotOpen 3051,
    // NoCurrentRow 3021, Other 3000 (a generic database failure; the detail says which), None 0.
    int code() const;

    static DbError make(Kind kind, const QString& detail) { return DbError{kind, detail}; }
};

// The rows of one table in stored (insertion, rowid) order with a cursor, like a table-type recordset.
//
// The recordset is a live view on its table: every move and read asks the database, so rows changed, added or
// removed through another recordset or Database::deleteAllRows are seen at once. It is a value type; copies
// share the table but each has its own cursor and pending change.
//
// Cursor: after opening, the first row is current (an empty table is at begin and at end at once). moveNext
// past the last row leaves the cursor after the end, movePrevious before the first row leaves it before the
// beginning; further moves in that direction keep it there. Any move drops a pending edit or new row.
//
// Every move goes strictly forward (or backward) in row id order, so a walk never meets a row twice. A table
// whose rows come back out of order (a damaged file) or cannot be read ends the walk: the recordset is then
// at both ends for good, and fault() and every read and change name the damage.
class Recordset
{
public:
    bool isOpen() const { return m_open; }
    int rowCount() const;                             // 0 when closed or on failure
    QStringList columns() const { return m_columns; } // stored names, in table order

    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    bool atBegin() const; // before the first row, or the table has no rows
    bool atEnd() const;   // after the last row, or the table has no rows
    // What stopped a walk: the table is damaged or could not be read. None while the walk is sound.
    DbError fault() const { return m_fault; }

    // The stored value of a column of the current row (text, integer, real or null as stored). The column
    // name is matched case-insensitively. NoCurrentRow before the first / after the last row and after
    // deleteCurrent; Other for an unknown column. Pending changes are not visible before update().
    QVariant value(const QString& column, DbError* error = nullptr) const;

    DbError edit();   // begin changing the current row; NoCurrentRow when there is none
    DbError addNew(); // begin a new row
    // Sets a column of the pending edit or new row; ignored when neither was begun. An unknown column makes
    // the following update() fail with Other.
    void setValue(const QString& column, const QVariant& value);
    // Writes the pending change in one statement and ends it (also when it fails; the row is then unchanged).
    // A new row is appended after the last row and becomes the current row. Other when nothing was begun.
    DbError update();
    void cancelUpdate(); // drops the pending edit or new row

    // Removes the current row. Afterwards there is no current row; moveNext reaches the row after the removed
    // one (or the end), movePrevious the row before it (or the beginning).
    DbError deleteCurrent();
    void close();

private:
    friend class Database;
    enum class Position { BeforeFirst, OnRow, Removed, AfterLast };
    enum class Pending { None, Edit, AddNew };

    int columnIndex(const QString& column) const;
    QString tableSql() const;
    // The smallest (or largest) row id after (or before) the current row, or of the whole table. Sets
    // m_fault when the table cannot be read.
    std::optional<qint64> neighbourRowId(bool forward, bool fromCurrent);
    bool hasRows() const;
    void step(bool forward, bool fromCurrent);
    DbError writeEdit();
    DbError writeNewRow();

    bool m_open = false;
    QString m_connection;
    QString m_table;    // stored name
    QString m_rowIdKey; // the row identifier name that no column hides
    QStringList m_columns;
    Position m_position = Position::BeforeFirst;
    qint64 m_rowId = 0;
    Pending m_pending = Pending::None;
    QList<int> m_pendingColumns;
    QVariantList m_pendingValues;
    QString m_pendingFault; // unknown column named in setValue
    DbError m_fault;
};

// One SQLite database file used for the whole run. The file is opened read-write and exclusively: it must
// exist (it is never created here), and the lock is taken at once, so another process can neither read nor
// write the file while it is open here, and an open of a file held elsewhere fails at once with CannotOpen.
class Database
{
public:
    explicit Database(QString connectionName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Missing file or folder -> FileNotFound; locked elsewhere, not a database, no permission -> CannotOpen.
    // A file that fails SQLite's quick check (damaged pages, rows out of order) -> Other, naming the damage.
    // Other when this object is already open.
    DbError open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QString connectionName() const { return m_connection; }

    QStringList tableNames() const; // user tables in creation order, stored names

    // Table names are matched case-insensitively; an unknown table gives Other and leaves `out` closed.
    DbError openRecordset(const QString& table, Recordset& out) const;
    // Removes every row of the table in one statement.
    DbError deleteAllRows(const QString& table);

    // Adds a column to a table that lacks it (names matched case-insensitively); the rows already there hold
    // null in it. Nothing happens when the table has the column. Recordsets opened before do not see it.
    enum class ColumnType { Integer, Text, Blob };
    DbError addMissingColumn(const QString& table, const QString& column, ColumnType type);

private:
    QString storedTableName(const QString& table) const;
    DbError takeExclusiveLock();
    DbError checkIntegrity();

    QString m_connection;
    QString m_path;
    bool m_open = false;
};

} // namespace kvd
