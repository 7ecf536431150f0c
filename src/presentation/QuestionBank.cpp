/*
 * Reads the question database for the presentation: which tables are languages, and a language's
 * table as checked items. readQuestionTable copies each row from readQuestionRows into a
 * QuestionItem and stops at the first problem, putting a clause into *error. Table names are
 * compared in upper case, so their stored spelling never matters.
 */
#include "presentation/QuestionBank.h"

#include "records/AnswerSections.h"
#include "records/Database.h"
#include "records/PrintableValue.h"
#include "records/QuestionTable.h"

namespace kvd {

namespace {

QString readFailure(const DbError& error)
{
    return QStringLiteral("cannot be read (Error %1: %2)").arg(error.code()).arg(error.detail);
}

} // namespace

QStringList presentationLanguages(const Database& questions)
{
    QStringList languages;
    for (const QString& table : questions.tableNames()) {
        const QString upper = table.toUpper();
        // Only these two names pass: "spanish" is kept as stored, while "Spanish2" is not.
        if (upper == QLatin1String("ENGLISH") || upper == QLatin1String("SPANISH"))
            languages.append(table);
    }
    return languages;
}

bool isSpanish(const QString& language)
{
    return language.toUpper() == QLatin1String("SPANISH");
}

bool QuestionItem::offers(int answer) const
{
    if (answer == 1 || answer == 2)
        return true;
    // Positions 1 and 2 are offered even when blank, as readQuestionTable refuses items without
    // them. Positions 3 to 5 need text besides spaces, and any other number, such as 0 or 6, gives
    // false.
    return answer >= 3 && answer <= AnswerSlots && !answers[answer - 1].trimmed().isEmpty();
}

std::optional<QList<QuestionItem>> readQuestionTable(const Database& questions, const QString& language,
                                                     QString* error)
{
    const QuestionTableRows read = readQuestionRows(questions, language, QuestionColumns::All);
    if (read.failure == QuestionTableRows::Failure::CannotOpen) {
        *error =
            QStringLiteral("cannot be opened (Error %1: %2)").arg(read.error.code()).arg(read.error.detail);
        return std::nullopt;
    }
    if (read.failure == QuestionTableRows::Failure::MissingColumn) {
        *error = QStringLiteral("has no column %1").arg(read.missingColumn);
        return std::nullopt;
    }
    const QString moreRows = QStringLiteral("holds more rows than items 1 to %1").arg(ItemCount);
    QList<QuestionItem> items;
    for (const QuestionRow& row : read.rows) {
        // The row past the last item is refused before its content is looked at.
        const int expected = int(items.size()) + 1;
        if (expected > ItemCount) {
            *error = moreRows;
            return std::nullopt;
        }
        QuestionItem item;
        // An ID such as " 7 " is read as 7; "7a" or an empty ID is not numeric and is refused.
        const QString id = row.id.trimmed();
        bool numeric = false;
        item.id = id.toInt(&numeric);
        item.statement = row.statement;
        item.statementClip = row.statementClip.trimmed();
        for (int answer = 0; answer < QuestionItem::AnswerSlots; ++answer) {
            item.answers[std::size_t(answer)] = row.answers[std::size_t(answer)];
            item.answerClips[std::size_t(answer)] = row.answerClips[std::size_t(answer)].trimmed();
        }
        if (!numeric || item.id != expected) {
            *error = QStringLiteral("holds the ID \"%1\" in row %2, where item %2 belongs")
                         .arg(printableValue(id))
                         .arg(expected);
            return std::nullopt;
        }
        // Only the first missing part is named: a row lacking all three reports its statement.
        const QString missing = item.statement.trimmed().isEmpty()    ? QStringLiteral("statement")
                                : item.answers[0].trimmed().isEmpty() ? QStringLiteral("first answer")
                                : item.answers[1].trimmed().isEmpty() ? QStringLiteral("second answer")
                                                                      : QString();
        if (!missing.isEmpty()) {
            *error = QStringLiteral("has no %1 for item %2").arg(missing).arg(item.id);
            return std::nullopt;
        }
        items.append(item);
    }
    if (read.failure == QuestionTableRows::Failure::ReadFailed) {
        *error = read.failedRow > ItemCount ? moreRows : readFailure(read.error);
        return std::nullopt;
    }
    if (items.size() != ItemCount) {
        *error = QStringLiteral("holds %1 items; it must hold items 1 to %2 in order")
                     .arg(items.size())
                     .arg(ItemCount);
        return std::nullopt;
    }
    return items;
}

} // namespace kvd
