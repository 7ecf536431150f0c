#pragma once

// Question tables for the response grids, written with plain SQL into an open question database.

#include "records/AnswerSections.h"
#include "records/Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace kvdtest {

// The second answer of each question of a 161-question table, question 1 first: it alone decides the grids.
using SecondAnswers = QList<QVariant>;

// The test as the deployment lays it out: true or false (1-88), the rating scale (89-126), four answers of
// their own (127-145), the rating scale again (146-161). Four grids.
inline SecondAnswers sheetAnswers()
{
    SecondAnswers answers;
    for (int item = 1; item <= kvd::ItemCount; ++item) {
        if (item <= 88)
            answers << QStringLiteral("False");
        else if (item <= 126 || item >= 146)
            answers << QStringLiteral("Sometimes");
        else
            answers << QStringLiteral("I walk away %1").arg(item);
    }
    return answers;
}

// Appends one row per second answer (IDs from 1 on, or as given) to the table in one transaction. False when
// a statement failed.
inline bool fillQuestionTable(const kvd::Database& db, const SecondAnswers& secondAnswers,
                              const QString& table = QStringLiteral("English"), QList<QVariant> ids = {})
{
    QSqlDatabase connection = QSqlDatabase::database(db.connectionName(), false);
    if (!connection.isOpen() || !connection.transaction())
        return false;
    QSqlQuery insert(connection);
    if (!insert.prepare(QStringLiteral("INSERT INTO \"%1\" (ID, TestQuestion, ANSWER1, ANSWER2) "
                                       "VALUES (?, ?, ?, ?)")
                            .arg(table)))
        return false;
    for (qsizetype i = 0; i < secondAnswers.size(); ++i) {
        insert.addBindValue(i < ids.size() ? ids.at(i) : QVariant(int(i + 1)));
        insert.addBindValue(QStringLiteral("Statement %1").arg(i + 1));
        insert.addBindValue(QStringLiteral("First answer"));
        insert.addBindValue(secondAnswers.at(i));
        if (!insert.exec()) {
            connection.rollback();
            return false;
        }
    }
    return connection.commit();
}

} // namespace kvdtest
