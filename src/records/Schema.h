#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>

namespace kvd {

// Creating the two databases of a program folder (for setting up a deployment and for tests). Both refuse a
// file that already exists and remove a file they could not finish, so they never leave half a database.

// The columns of a question table, in table order: ID (INTEGER) and the texts TestQuestion, QuestionAudio,
// ANSWER1..ANSWER5, ChoiceAudio1..ChoiceAudio5.
QStringList questionTableColumns();
// The columns of ClientTable, in table order; DeleteFlag and ClientNumber are INTEGER, the others TEXT.
QStringList clientTableColumns();

// A question database with one empty question table per name given.
DbError createQuestionDatabase(const QString& path,
                               const QStringList& languageTables = {QStringLiteral("English")});
// A scanned-client database with an empty ClientTable.
DbError createScannedClientDatabase(const QString& path);

} // namespace kvd
