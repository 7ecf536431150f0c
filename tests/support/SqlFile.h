#pragma once

// Setting up and damaging database files behind the program's back, through a connection of the test's own.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace kvdtest {

// Runs the statements in order on the SQLite file (created when missing) and closes it again. False at the
// first statement that fails, with *error (when given) naming it and the driver's text.
inline bool runSql(const QString& path, const QStringList& statements, QString* error = nullptr)
{
    const QString connection = QStringLiteral("kvdtest-sql");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        if (!ok && error)
            *error = db.lastError().text();
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (ok && !query.exec(statement)) {
                if (error)
                    *error = statement + QStringLiteral(": ") + query.lastError().text();
                ok = false;
            }
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace kvdtest
