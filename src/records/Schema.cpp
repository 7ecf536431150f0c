/*
 * Creates the question and scanned-client databases from fixed column lists. The two public
 * creators turn the lists into CREATE TABLE statements. createDatabase runs them on a new file
 * through its own Qt SQLite connection, inside one transaction. On any failure the transaction is
 * rolled back, the connection is removed and the file is deleted, so a half-built database is not
 * kept.
 */
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace kvd {
namespace {

QString quotedName(const QString& name)
{
    QString escaped = name;
    // Doubling each embedded double quote keeps the whole name inside one SQL identifier: a"b
    // becomes "a""b".
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

bool isIntegerColumn(const QString& column)
{
    // Only these three names are declared INTEGER; createTableStatement gives every other column
    // TEXT.
    return column == QLatin1String("ID") || column == QLatin1String("DeleteFlag") ||
           column == QLatin1String("ClientNumber");
}

QString createTableStatement(const QString& table, const QStringList& columns)
{
    QStringList definitions;
    for (const QString& column : columns) {
        definitions.append(quotedName(column) +
                           (isIntegerColumn(column) ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT")));
    }
    // Example: table English with columns ID and TestQuestion gives CREATE TABLE "English" ("ID"
    // INTEGER, "TestQuestion" TEXT).
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quotedName(table), definitions.join(QStringLiteral(", ")));
}

DbError sqlFailure(const QSqlError& error, DbError::Kind kind, const QString& path)
{
    // The driver's own text is preferred when it has one; the path is appended with native
    // separators.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return DbError::make(kind, QStringLiteral("%1: %2").arg(text, QDir::toNativeSeparators(path)));
}

DbError runStatements(QSqlDatabase& db, const QStringList& statements, const QString& path)
{
    // With every statement in one transaction, the tables appear together or not at all; a failing
    // statement's error is taken before the rollback, then returned.
    if (!db.transaction())
        return sqlFailure(db.lastError(), DbError::Other, path);
    for (const QString& statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            const DbError error = sqlFailure(query.lastError(), DbError::Other, path);
            db.rollback();
            return error;
        }
    }
    if (!db.commit())
        return sqlFailure(db.lastError(), DbError::Other, path);
    return {};
}

// Creates a new database file holding the tables the statements make, all or nothing.
DbError createDatabase(const QString& path, const QStringList& statements)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The symlink test also refuses a dangling link, which exists() reports as missing because it
    // follows the link; otherwise SQLite could create a file where the link points.
    if (QFileInfo::exists(absolute) || QFileInfo(absolute).isSymLink()) {
        return DbError::make(
            DbError::Other,
            QStringLiteral("The file already exists: %1").arg(QDir::toNativeSeparators(absolute)));
    }
    // A fresh unique name keeps this temporary connection apart from every other named connection,
    // including any a Database object holds.
    const QString connection =
        QStringLiteral("kvd-create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    DbError result;
    {
        // The inner braces destroy this handle before removeDatabase, which Qt needs to drop the
        // connection without it still being in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(absolute);
        if (!db.open())
            result = sqlFailure(db.lastError(), DbError::CannotOpen, absolute);
        else
            result = runStatements(db, statements, absolute);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // An existing path was refused above, so the file removed here is the one this call's open
    // created.
    if (!result.ok())
        QFile::remove(absolute);
    return result;
}

} // namespace

QStringList questionTableColumns()
{
    // The order here is the table order used by the CREATE TABLE statement.
    QStringList columns{QStringLiteral("ID"), QStringLiteral("TestQuestion"),
                        QStringLiteral("QuestionAudio")};
    for (int i = 1; i <= 5; ++i)
        columns.append(QStringLiteral("ANSWER%1").arg(i));
    for (int i = 1; i <= 5; ++i)
        columns.append(QStringLiteral("ChoiceAudio%1").arg(i));
    return columns;
}

QStringList clientTableColumns()
{
    return {QStringLiteral("DeleteFlag"),
            QStringLiteral("ClientNumber"),
            QStringLiteral("Name"),
            QStringLiteral("SSN"),
            QStringLiteral("Age"),
            QStringLiteral("GENDER"),
            QStringLiteral("Race"),
            QStringLiteral("MaritalStatus"),
            QStringLiteral("DateOfBirth"),
            QStringLiteral("Education"),
            QStringLiteral("AgeAtFirstArrest"),
            QStringLiteral("MonthsLeftToServe"),
            QStringLiteral("TodayDate"),
            QStringLiteral("timeseditted"),
            QStringLiteral("FelonyArrests"),
            QStringLiteral("TimeonProbation"),
            QStringLiteral("ProbationRevocations"),
            QStringLiteral("TimesonParole"),
            QStringLiteral("ParoleRevocations"),
            QStringLiteral("TimesArrested"),
            QStringLiteral("YearsinJailorPrison"),
            QStringLiteral("AlcoholArrests"),
            QStringLiteral("DrugArrests"),
            QStringLiteral("DuiOrDwiArrests"),
            QStringLiteral("EscapeAttempts"),
            QStringLiteral("Answers")};
}

DbError createQuestionDatabase(const QString& path, const QStringList& languageTables)
{
    QStringList statements;
    // Every name gets a table with the same question columns.
    for (const QString& table : languageTables)
        statements.append(createTableStatement(table, questionTableColumns()));
    return createDatabase(path, statements);
}

DbError createScannedClientDatabase(const QString& path)
{
    // The scanned-client database holds the single table ClientTable.
    return createDatabase(path, {createTableStatement(QStringLiteral("ClientTable"), clientTableColumns())});
}

} // namespace kvd
