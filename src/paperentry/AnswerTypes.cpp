/*
 * Works out the kinds of answer the test's questions take and plans the response grids from them.
 * answerTypeOf names a question's kind from the text of its second answer. optionCount,
 * acceptsDigit and legendOf then give the options, the keys a grid cell takes and the line that
 * explains them. planResponseGrids reads the numbered questions of the question table, checks
 * their count and order, and groups each run of neighbouring questions of one kind into one grid.
 */
#include "paperentry/AnswerTypes.h"

#include "records/AnswerSections.h"
#include "records/Database.h"
#include "records/PrintableValue.h"
#include "records/QuestionTable.h"

#include <QDir>

namespace kvd {

namespace {

// The name of the question table that is read.
const QString QuestionTable = QStringLiteral("English");

// Error texts name the table and the database's path in native separators, followed by the
// particular problem.
QString tableProblem(const Database& questions, const QString& problem)
{
    return QStringLiteral("The questions cannot be read from the question table %1 of %2.\n\n%3")
        .arg(QuestionTable, QDir::toNativeSeparators(questions.path()), problem);
}

QString dbProblem(const Database& questions, const DbError& error)
{
    return tableProblem(questions, QStringLiteral("Error %1: %2").arg(error.code()).arg(error.detail));
}

} // namespace

AnswerType answerTypeOf(const QString& answer2)
{
    // Only the first five characters are compared, so "Sometimes" matches "Somet", while "No"
    // matches only a second answer that is exactly "No". Text that matches none, empty text
    // included, makes the question Numbered.
    const QString start = answer2.left(5);
    if (start == QLatin1String("False"))
        return AnswerType::TrueFalse;
    if (start == QLatin1String("No"))
        return AnswerType::YesNo;
    if (start == QLatin1String("Somet"))
        return AnswerType::Frequency;
    if (start == QLatin1String("Mostl"))
        return AnswerType::TrueFalseScale;
    if (start == QLatin1String("Often"))
        return AnswerType::OftenScale;
    return AnswerType::Numbered;
}

int optionCount(AnswerType type)
{
    switch (type) {
    case AnswerType::TrueFalse:
    case AnswerType::YesNo:
        return 2;
    case AnswerType::Numbered:
    case AnswerType::Frequency:
        return 4;
    case AnswerType::TrueFalseScale:
    case AnswerType::OftenScale:
        return 5;
    }
    // Reached only for a value outside the enumerators.
    return 2;
}

bool acceptsDigit(AnswerType type, QChar digit)
{
    // Accepts 0, no answer, up to the option count: a five-option scale takes 0 to 5.
    return digit >= u'0' && digit <= QChar(u'0' + optionCount(type));
}

QString legendOf(AnswerType type)
{
    switch (type) {
    case AnswerType::TrueFalse:
        return QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid");
    case AnswerType::YesNo:
        return QStringLiteral("0=No answer, 1=Yes, 2=No, Tab=Next grid");
    case AnswerType::Numbered:
        return QStringLiteral("0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid");
    case AnswerType::Frequency:
        return QStringLiteral(
            "0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often/Always, Tab=Next grid");
    case AnswerType::TrueFalseScale:
        return QStringLiteral("0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly False, 5=False, "
                              "Tab=Next grid");
    case AnswerType::OftenScale:
        return QStringLiteral("0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, 5=Very Often, "
                              "Tab=Next grid");
    }
    return {};
}

QList<GridPlan> planResponseGrids(const Database& questions, QString* error)
{
    // With a null error pointer the problem goes into a local string. It is cleared first, so a
    // successful plan leaves it empty.
    QString local;
    QString& problem = error ? *error : local;
    problem.clear();

    const QuestionTableRows read = readQuestionRows(questions, QuestionTable, QuestionColumns::Numbering);
    if (read.failure == QuestionTableRows::Failure::CannotOpen) {
        problem = dbProblem(questions, read.error);
        return {};
    }
    const auto countProblem = [&questions](qsizetype count) {
        return tableProblem(
            questions,
            QStringLiteral("It holds %1 questions instead of the %2 of the test.").arg(count).arg(ItemCount));
    };
    // The row count is checked before a missing column, so a table of the wrong size is reported
    // as such.
    if (read.rowCount != ItemCount) {
        problem = countProblem(read.rowCount);
        return {};
    }
    if (read.failure == QuestionTableRows::Failure::MissingColumn) {
        problem = dbProblem(questions, read.error);
        return {};
    }

    QList<GridPlan> grids;
    int question = 0;
    for (const QuestionRow& row : read.rows) {
        ++question;
        bool isNumber = false;
        const int number = row.id.trimmed().toInt(&isNumber);
        // Each row must hold the number of its own position, so row 1 holds 1 and so on; the first
        // row that does not stops the plan.
        if (question > ItemCount || !isNumber || number != question) {
            problem = tableProblem(questions, QStringLiteral("Row %1 holds the question number \"%2\"; the "
                                                             "questions must be numbered 1 to %3 in order.")
                                                  .arg(question)
                                                  .arg(printableValue(row.id, 20))
                                                  .arg(ItemCount));
            return {};
        }
        const AnswerType type = answerTypeOf(row.answers[1]);
        // A new grid starts whenever the kind changes: kinds T, T, Y, T give the grids [1, 2], [3]
        // and [4].
        if (grids.isEmpty() || grids.last().type != type)
            grids.append(GridPlan{type, {}});
        grids.last().questions.append(number);
    }
    // A read failure is reported only after the rows read so far have been checked, so a numbering
    // fault among them is reported first.
    if (read.failure == QuestionTableRows::Failure::ReadFailed) {
        problem = dbProblem(questions, read.error);
        return {};
    }
    // Catches a table that yields fewer rows than its row count gave.
    if (question != ItemCount) {
        problem = countProblem(question);
        return {};
    }
    return grids;
}

} // namespace kvd
