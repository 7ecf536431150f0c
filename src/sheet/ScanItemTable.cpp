/*
 * Moves the ScanItem table between a database and the reader. load reads up to RowsRead rows into
 * ScanItem values, turning each numeric column into the number a reader would take and recording a
 * problem text per column instead of failing. fromRows builds the same values from rows a sheet
 * describes, and matches compares the two. createScanItemTable and writeScanItemTable replace the
 * table with given rows inside one SQLite transaction, and saveOrigins writes the origins held in
 * the items back into x and y of the stored rows, in order. Columns are found by name regardless
 * of case, and items are numbered from 1.
 */
#include "sheet/ScanItemTable.h"

#include "records/PrintableValue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cfloat>
#include <cmath>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// The six columns read as numbers, in the order load and matches walk them; x and y are never read
// back.
constexpr std::array<ScanColumn, 6> NumericColumns{ScanColumn::DimX,  ScanColumn::DimY, ScanColumn::r,
                                                   ScanColumn::theta, ScanColumn::dx,   ScanColumn::dy};

// Gives the stored column name of each ScanColumn; dy leaves the switch and is returned after it.
QString columnName(ScanColumn column)
{
    switch (column) {
    case ScanColumn::DimX:
        return QStringLiteral("DimX");
    case ScanColumn::DimY:
        return QStringLiteral("DimY");
    case ScanColumn::r:
        return QStringLiteral("r");
    case ScanColumn::theta:
        return QStringLiteral("theta");
    case ScanColumn::dx:
        return QStringLiteral("dx");
    case ScanColumn::dy:
        break;
    }
    return QStringLiteral("dy");
}

// Rounds to the nearest whole number with halves going to even: 2.5 stays 2 and 3.5 becomes 4. For
// -2.5 the floor is -3 and the fraction 0.5, and since -3 is odd the result is -2.
double roundHalfEven(double value)
{
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return whole;
}

// The number a reader takes from a stored value; an empty result with *problem set when there is none. Dim
// columns are 16-bit integers (rounded, halves to even), r and theta single precision.
std::optional<double> readerNumber(const QVariant& stored, ScanColumn column, QString* problem)
{
    const QString name = columnName(column);
    if (stored.isNull()) {
        *problem = name + QStringLiteral(" is empty");
        return std::nullopt;
    }
    double value = 0;
    bool ok = false;
    // Only integer, double and string values can be read. Any other type, such as a bool, leaves
    // ok false and is reported as not a number.
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        value = stored.toDouble(&ok);
        break;
    case QMetaType::QString: {
        // Spaces around the number are dropped, and a string of only spaces counts as empty rather
        // than as not a number.
        const QString text = stored.toString().trimmed();
        if (text.isEmpty()) {
            *problem = name + QStringLiteral(" is empty");
            return std::nullopt;
        }
        value = text.toDouble(&ok);
        break;
    }
    default:
        break;
    }
    if (!ok || !std::isfinite(value)) {
        *problem =
            QStringLiteral("%1 holds \"%2\", not a number").arg(name, printableValue(stored.toString(), 20));
        return std::nullopt;
    }
    // Dimensions are rounded before the range test, so 32767.4 passes as 32767, while 32767.5
    // rounds to 32768 and is too large.
    const bool dimension = column == ScanColumn::DimX || column == ScanColumn::DimY;
    if (dimension)
        value = roundHalfEven(value);
    // r and theta must fit in a float. dx and dy only need to be finite, which the test above has
    // already ensured.
    const double limit = dimension                                                  ? 32767.0
                         : (column == ScanColumn::r || column == ScanColumn::theta) ? double(FLT_MAX)
                                                                                    : DBL_MAX;
    if (value > limit || value < (dimension ? -32768.0 : -limit)) {
        *problem = QStringLiteral("%1 holds %2, too large for the column").arg(name, stored.toString());
        return std::nullopt;
    }
    // A row or column of no bubbles would read as blank whatever the sheet holds.
    if (dimension && value < 1) {
        *problem = QStringLiteral("%1 holds %2, not a count of bubbles").arg(name, QString::number(value));
        return std::nullopt;
    }
    return value;
}

bool hasColumn(const QStringList& columns, const QString& name)
{
    return columns.contains(name, Qt::CaseInsensitive);
}

} // namespace

// The column names in the order the CREATE TABLE in createScanItemTable declares them and its
// INSERT binds them.
QStringList scanItemColumns()
{
    return {QStringLiteral("LocationName"),
            QStringLiteral("DimX"),
            QStringLiteral("DimY"),
            QStringLiteral("r"),
            QStringLiteral("theta"),
            QStringLiteral("x"),
            QStringLiteral("y"),
            QStringLiteral("dx"),
            QStringLiteral("dy")};
}

// Names an item for messages by its 1-based row, adding the location name as printableValue
// renders it when there is one.
QString ScanItem::where() const
{
    if (locationName.isEmpty())
        return QStringLiteral("row %1").arg(row);
    return QStringLiteral("row %1 (%2)").arg(QString::number(row), printableValue(locationName, 30));
}

// Replaces any existing ScanItem table with a new one and inserts one row per entry through a
// single prepared statement, binding its nine values by position. It stops at the first failure
// and puts the message in *error; rows inserted before that stay unless the caller rolls back, as
// writeScanItemTable does.
bool createScanItemTable(QSqlDatabase& db, const QList<ScanItemRow>& rows, QString* error)
{
    QSqlQuery query(db);
    const QStringList statements{
        QStringLiteral("DROP TABLE IF EXISTS ScanItem"),
        QStringLiteral("CREATE TABLE ScanItem (LocationName TEXT, DimX INTEGER, DimY INTEGER, r REAL, "
                       "theta REAL, x INTEGER, y INTEGER, dx REAL, dy REAL)")};
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            *error = QStringLiteral("cannot create the table ScanItem (%1)").arg(query.lastError().text());
            return false;
        }
    }
    if (!query.prepare(QStringLiteral("INSERT INTO ScanItem VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        *error = QStringLiteral("cannot fill the table ScanItem (%1)").arg(query.lastError().text());
        return false;
    }
    for (const ScanItemRow& row : rows) {
        // DimX, DimY, x and y are stored as integers, and r and theta are widened to double.
        const QVariantList values{
            row.LocationName, int(row.DimX), int(row.DimY), double(row.r), double(row.theta),
            int(row.x),       int(row.y),    row.dx,        row.dy};
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec()) {
            *error = QStringLiteral("cannot store a row of ScanItem (%1)").arg(query.lastError().text());
            return false;
        }
    }
    return true;
}

bool writeScanItemTable(const QString& databasePath, const QList<ScanItemRow>& rows, QString* error)
{
    // The UUID gives the connection a name that clashes with no other open connection. The inner
    // block destroys db before removeDatabase runs, because Qt warns and keeps the connection in
    // use while a QSqlDatabase for it still exists.
    const QString connection =
        QStringLiteral("kvd-scanitem-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath);
        if (!db.open()) {
            *error = QStringLiteral("cannot open %1 (%2)").arg(databasePath, db.lastError().text());
        } else {
            // Either the whole table is replaced or, on any failure, the transaction is rolled
            // back and the file keeps its previous table.
            ok = db.transaction() && createScanItemTable(db, rows, error);
            if (ok)
                ok = db.commit();
            else
                db.rollback();
            // A failed transaction or commit sets no message of its own, so the driver's last
            // error is used; a message already set by createScanItemTable is kept.
            if (!ok && error->isEmpty())
                *error = QStringLiteral("cannot write %1 (%2)").arg(databasePath, db.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Clears out first, so a failed load leaves no stale items. A missing column is not an error: each
// item records it as a problem for that column, whereas a field that cannot be read returns the
// error at once. Reading stops after RowsRead rows, so a table of RowsRead or more rows loads as
// exactly RowsRead.
DbError ScanItemTable::load(const Database& database, ScanItemTable& out)
{
    out = ScanItemTable();
    Recordset rows;
    DbError error = database.openRecordset(QStringLiteral("ScanItem"), rows);
    if (!error.ok())
        return error;
    const QStringList columns = rows.columns();
    const bool hasLocation = hasColumn(columns, QStringLiteral("LocationName"));
    const bool hasOrigin = hasColumn(columns, QStringLiteral("x")) && hasColumn(columns, QStringLiteral("y"));
    for (rows.moveFirst(); !rows.atEnd() && out.rowCount() < RowsRead; rows.moveNext()) {
        ScanItem item;
        item.row = out.rowCount() + 1;
        if (hasLocation) {
            const QVariant name = rows.value(QStringLiteral("LocationName"), &error);
            if (!error.ok())
                return error;
            item.locationName = name.toString();
        } else {
            item.locationProblem = QStringLiteral("ScanItem has no column LocationName");
        }
        if (!hasOrigin)
            item.originProblem = QStringLiteral("ScanItem has no column x or y to write the origin into");
        for (ScanColumn column : NumericColumns) {
            const size_t index = size_t(column);
            if (!hasColumn(columns, columnName(column))) {
                item.problem[index] = QStringLiteral("ScanItem has no column ") + columnName(column);
                continue;
            }
            const QVariant stored = rows.value(columnName(column), &error);
            if (!error.ok())
                return error;
            // When the reader cannot take the value, number keeps its default and readerNumber
            // sets the problem text.
            if (const std::optional<double> number = readerNumber(stored, column, &item.problem[index]))
                item.number[index] = *number;
        }
        out.m_items.append(item);
    }
    // Errors met while moving through the recordset are reported once, at the end.
    return rows.fault();
}

// Items built from rows carry no problems, so they stand for what a correctly filled table would
// load as.
ScanItemTable ScanItemTable::fromRows(const QList<ScanItemRow>& rows)
{
    ScanItemTable table;
    for (const ScanItemRow& row : rows) {
        ScanItem item;
        item.row = table.rowCount() + 1;
        item.locationName = row.LocationName;
        item.number = {double(row.DimX), double(row.DimY), double(row.r), double(row.theta), row.dx, row.dy};
        table.m_items.append(item);
    }
    return table;
}

bool ScanItemTable::matches(const QList<ScanItemRow>& rows, QString* difference) const
{
    if (rowCount() != rows.size()) {
        // load never reads past RowsRead rows, so a count of RowsRead may stand for more rows in
        // the table.
        const QString held =
            rowCount() >= RowsRead ? u"more than %1"_s.arg(RowsRead - 1) : QString::number(rowCount());
        *difference = u"ScanItem holds %1 rows, the sheet has %2 items"_s.arg(held).arg(rows.size());
        return false;
    }
    const ScanItemTable expected = fromRows(rows);
    for (int row = 1; row <= rowCount(); ++row) {
        const ScanItem& have = item(row);
        const ScanItem& want = expected.item(row);
        for (ScanColumn column : NumericColumns) {
            // r and theta are stored in single precision, so both sides are rounded to float
            // before comparing. A difference that lies beyond float precision therefore still
            // counts as a match.
            const bool single = column == ScanColumn::r || column == ScanColumn::theta;
            const double value = have.value(column);
            const bool same =
                single ? float(value) == float(want.value(column)) : value == want.value(column);
            // A column with a problem differs even when its number happens to match.
            if (!have.problemOf(column).isEmpty() || !same) {
                *difference = u"ScanItem %1: %2 differs"_s.arg(have.where(), columnName(column));
                return false;
            }
        }
        if (have.locationName != want.locationName || !have.locationProblem.isEmpty()) {
            *difference = u"ScanItem %1: LocationName differs"_s.arg(have.where());
            return false;
        }
    }
    return true;
}

// Pairs items with the stored rows in order, writing x and y only for items that hold an origin
// and moving past the others; items beyond the last stored row are not written. All updates share
// one transaction on the database's own connection, fetched without opening it, and any failed
// edit or update rolls them all back.
DbError ScanItemTable::saveOrigins(const Database& database) const
{
    Recordset rows;
    DbError error = database.openRecordset(QStringLiteral("ScanItem"), rows);
    if (!error.ok())
        return error;
    QSqlDatabase db = QSqlDatabase::database(database.connectionName(), false);
    if (!db.transaction())
        return DbError::make(DbError::Other, db.lastError().text());
    rows.moveFirst();
    for (const ScanItem& item : m_items) {
        if (rows.atEnd())
            break;
        if (item.origin) {
            error = rows.edit();
            if (error.ok()) {
                rows.setValue(QStringLiteral("x"), int(item.origin->first));
                rows.setValue(QStringLiteral("y"), int(item.origin->second));
                error = rows.update();
            }
            if (!error.ok()) {
                db.rollback();
                return error;
            }
        }
        rows.moveNext();
    }
    if (!db.commit())
        return DbError::make(DbError::Other, db.lastError().text());
    return {};
}

} // namespace kvd
