/*
 * Builds a SQLite question database from tables read out of tab-separated text files. English and
 * Spanish tables are language tables with the fixed question-table columns: ID is stored as
 * INTEGER and every other column as TEXT, and checkLanguageTable tests their shape. Any other
 * table keeps its own header, with column types inferred from its cells. writeQuestionDatabase
 * hands a building path to writeBuiltFile. fillDatabase then creates and fills every table in one
 * transaction, plus the ScanItem table when rows for it are given.
 */
#include "cli/QuestionTables.h"

#include "records/ClientRecord.h"
#include "records/PrintableValue.h"
#include "records/Schema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace kvdcli {

namespace {

bool isQuestionText(const QString& column)
{
    return column != QLatin1String("ID");
}

bool isInteger(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// A column of a table other than a language table is INTEGER or REAL when every filled cell reads as one.
QString inferredType(const TsvTable& table, int column)
{
    // Both flags start true, so a column whose cells are all empty becomes INTEGER. Cells "3" and
    // "2.5" give REAL, as does "1e3", which does not read as an integer. "3" with "n/a" gives
    // TEXT.
    bool integers = true;
    bool reals = true;
    for (const QStringList& row : table.rows) {
        const QString cell = row.at(column).trimmed();
        if (cell.isEmpty())
            continue;
        bool ok = false;
        cell.toDouble(&ok);
        integers = integers && isInteger(cell);
        reals = reals && ok;
    }
    return integers ? QStringLiteral("INTEGER") : reals ? QStringLiteral("REAL") : QStringLiteral("TEXT");
}

struct ColumnPlan
{
    QString name;
    QString type;
    int source; // column of the tsv table
};

QList<ColumnPlan> columnPlan(const TsvTable& table)
{
    QList<ColumnPlan> plan;
    if (isLanguageTable(table.name())) {
        for (const QString& column : kvd::questionTableColumns()) {
            // source is table.column(column), which is -1 when the file lacks the column. A
            // language table must therefore have every required column before it is planned.
            plan.append({column, isQuestionText(column) ? QStringLiteral("TEXT") : QStringLiteral("INTEGER"),
                         table.column(column)});
        }
    } else {
        // Other tables keep the file's column order and its trimmed header names.
        for (int i = 0; i < table.header.size(); ++i)
            plan.append({table.header.at(i).trimmed(), inferredType(table, i), i});
    }
    return plan;
}

QVariant cellValue(const QString& cell, const QString& type)
{
    // An empty cell is stored as NULL whatever the column type. Text cells are stored untrimmed,
    // while numbers are read from the trimmed cell.
    if (cell.isEmpty())
        return QVariant();
    if (type == QLatin1String("INTEGER"))
        return cell.trimmed().toLongLong();
    if (type == QLatin1String("REAL"))
        return cell.trimmed().toDouble();
    return cell;
}

bool fillTable(QSqlDatabase& db, const TsvTable& table, QString* error)
{
    const QList<ColumnPlan> plan = columnPlan(table);
    // Names are double-quoted with embedded quotes doubled, e.g. a"b becomes "a""b", so any header
    // text becomes a valid SQL identifier.
    const auto quoted = [](QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    QStringList definitions;
    QStringList names;
    QStringList marks;
    for (const ColumnPlan& column : plan) {
        definitions.append(quoted(column.name) + u' ' + column.type);
        names.append(quoted(column.name));
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery query(db);
    const QString create = QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(quoted(table.name()), definitions.join(QStringLiteral(", ")));
    if (!query.exec(create)) {
        *error =
            QStringLiteral("cannot create the table %1 (%2)").arg(table.name(), query.lastError().text());
        return false;
    }
    // The insert is prepared once and re-bound by position for each row, in plan order.
    query.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted(table.name()), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QStringList& row : table.rows) {
        for (int i = 0; i < plan.size(); ++i)
            query.bindValue(i, cellValue(row.at(plan.at(i).source), plan.at(i).type));
        if (!query.exec()) {
            *error =
                QStringLiteral("cannot store a row of %1 (%2)").arg(table.name(), query.lastError().text());
            return false;
        }
    }
    return true;
}

bool fillDatabase(const QString& path, const QList<TsvTable>& tables,
                  const QList<kvd::ScanItemRow>& scanItems, QString* error)
{
    // A fresh connection name per call keeps this build's connection apart from any other
    // registered in Qt's list of named connections.
    const QString connection =
        QStringLiteral("kvd-build-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // db lives in an inner block so that no QSqlDatabase object for the connection remains
        // when removeDatabase is called below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = QStringLiteral("cannot create %1 (%2)").arg(nativePath(path), db.lastError().text());
        } else {
            // All tables go in one transaction: if any create or insert fails it is rolled back,
            // so the file gets every table or none of them.
            ok = db.transaction();
            for (const TsvTable& table : tables)
                ok = ok && fillTable(db, table, error);
            if (!scanItems.isEmpty())
                ok = ok && kvd::createScanItemTable(db, scanItems, error);
            if (ok)
                ok = db.commit();
            else
                db.rollback();
            // A message already set by fillTable or createScanItemTable is kept; only a failed
            // begin or commit gets this general one.
            if (!ok && error->isEmpty())
                *error = QStringLiteral("cannot write %1 (%2)").arg(nativePath(path), db.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

bool isLanguageTable(const QString& tableName)
{
    const QString upper = tableName.toUpper();
    // Compared upper-cased, so the case of the table name does not matter.
    return upper == QLatin1String("ENGLISH") || upper == QLatin1String("SPANISH");
}

QString questionCell(const TsvTable& table, int row, const QString& column)
{
    const int index = table.column(column);
    return index < 0 ? QString() : table.rows.at(row).at(index);
}

QString checkLanguageTable(const TsvTable& table)
{
    const QStringList required = kvd::questionTableColumns();
    for (const QString& column : required) {
        if (table.column(column) < 0)
            return QStringLiteral("%1.tsv has no column %2").arg(table.name(), column);
    }
    // Header names are matched case-insensitively against the required columns, so an extra or
    // misspelt column is refused.
    for (const QString& column : table.header) {
        if (!required.contains(column, Qt::CaseInsensitive))
            return QStringLiteral("%1.tsv has an unknown column \"%2\"")
                .arg(table.name(), kvd::printableValue(column));
    }
    // The table needs exactly one row for each answer of a client record.
    if (table.rows.size() != kvd::ClientRecord::AnswerCount) {
        return QStringLiteral("%1.tsv holds %2 items, it must hold items 1 to %3")
            .arg(table.name(), QString::number(table.rows.size()),
                 QString::number(kvd::ClientRecord::AnswerCount));
    }
    for (int row = 0; row < table.rows.size(); ++row) {
        const QString id = questionCell(table, row, QStringLiteral("ID")).trimmed();
        // IDs are compared as text after trimming, so row 1 must read exactly "1"; "01" or "1.0"
        // is refused.
        if (id != QString::number(row + 1))
            return QStringLiteral("%1: ID \"%2\" where item %3 belongs")
                .arg(table.where(row), kvd::printableValue(id), QString::number(row + 1));
        // Only the statement and the first two answers must be filled; ANSWER3 to ANSWER5 may stay
        // empty.
        for (const char* column : {"TestQuestion", "ANSWER1", "ANSWER2"}) {
            if (questionCell(table, row, QLatin1String(column)).trimmed().isEmpty())
                return QStringLiteral("%1: %2 is empty").arg(table.where(row), QLatin1String(column));
        }
    }
    return QString();
}

bool writeQuestionDatabase(const QString& path, const QList<TsvTable>& tables,
                           const QList<kvd::ScanItemRow>& scanItems, QString* error)
{
    // fillDatabase writes into whatever building path writeBuiltFile passes in, and reports any
    // error through failure.
    return writeBuiltFile(
        path,
        [&tables, &scanItems](const QString& building, QString* failure) {
            return fillDatabase(building, tables, scanItems, failure);
        },
        error);
}

} // namespace kvdcli
