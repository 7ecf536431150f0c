#include "presentation/QuestionBank.h"

#include "records/AnswerSections.h"
#include "records/Database.h"
#include "records/PrintableValue.h"
#include "records/Schema.h"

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
    return answer >= 3 && answer <= AnswerSlots && !answers[answer - 1].trimmed().isEmpty();
}

std::optional<QList<QuestionItem>> readQuestionTable(const Database& questions, const QString& language,
                                                     QString* error)
{
    Recordset rows;
    const DbError opened = questions.openRecordset(language, rows);
    if (!opened.ok()) {
        *error = QStringLiteral("cannot be opened (Error %1: %2)").arg(opened.code()).arg(opened.detail);
        return std::nullopt;
    }
    for (const QString& column : questionTableColumns()) {
        if (!rows.columns().contains(column, Qt::CaseInsensitive)) {
            *error = QStringLiteral("has no column %1").arg(column);
            return std::nullopt;
        }
    }
    QList<QuestionItem> items;
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        const int expected = int(items.size()) + 1;
        if (expected > ItemCount) {
            *error = QStringLiteral("holds more rows than items 1 to %1").arg(ItemCount);
            return std::nullopt;
        }
        DbError failure; // the first column that could not be read
        const auto read = [&rows, &failure](const QString& column) {
            DbError result;
            const QString value = rows.value(column, &result).toString();
            if (failure.ok())
                failure = result;
            return value;
        };
        QuestionItem item;
        const QString id = read(QStringLiteral("ID")).trimmed();
        bool numeric = false;
        item.id = id.toInt(&numeric);
        item.statement = read(QStringLiteral("TestQuestion"));
        item.statementClip = read(QStringLiteral("QuestionAudio")).trimmed();
        for (int answer = 1; answer <= QuestionItem::AnswerSlots; ++answer) {
            item.answers[answer - 1] = read(QStringLiteral("ANSWER%1").arg(answer));
            item.answerClips[answer - 1] = read(QStringLiteral("ChoiceAudio%1").arg(answer)).trimmed();
        }
        if (!failure.ok()) {
            *error = readFailure(failure);
            return std::nullopt;
        }
        if (!numeric || item.id != expected) {
            *error = QStringLiteral("holds the ID \"%1\" in row %2, where item %2 belongs")
                         .arg(printableValue(id))
                         .arg(expected);
            return std::nullopt;
        }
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
    if (!rows.fault().ok()) {
        *error = readFailure(rows.fault());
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
