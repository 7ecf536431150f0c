/*
 * Reads every row of one question table into QuestionRow values, walking a Recordset from the
 * first row to the end and stopping at the first failure. readQuestionRows opens the table and
 * checks that every wanted column exists before any row is read. It then fills the rows in stored
 * order, with readRow putting each column's text into its field. The failure kind, the error and
 * the row number tell the caller where reading stopped, and the rows read until then are kept.
 */
#include "records/QuestionTable.h"

#include "records/Schema.h"

namespace kvd {

namespace {

QStringList columnsRead(QuestionColumns columns)
{
    // Numbering reads only ID and ANSWER2, so its rows have empty statements, clips and other
    // answers.
    if (columns == QuestionColumns::Numbering)
        return {QStringLiteral("ID"), QStringLiteral("ANSWER2")};
    return questionTableColumns();
}

// Reads the columns of the current row; false with failure set at the first value that cannot be read.
bool readRow(const Recordset& rows, const QStringList& columns, QuestionRow& row, DbError& failure)
{
    for (const QString& column : columns) {
        const QString value = rows.value(column, &failure).toString();
        if (!failure.ok())
            return false;
        if (column == QLatin1String("ID"))
            row.id = value;
        else if (column == QLatin1String("TestQuestion"))
            row.statement = value;
        else if (column == QLatin1String("QuestionAudio"))
            row.statementClip = value;
        else if (column.startsWith(QLatin1String("ANSWER")))
            row.answers[std::size_t(column.mid(6).toInt() - 1)] = value;
        else if (column.startsWith(QLatin1String("ChoiceAudio")))
            row.answerClips[std::size_t(column.mid(11).toInt() - 1)] = value;
    }
    return true;
}

} // namespace

QuestionTableRows readQuestionRows(const Database& questions, const QString& table, QuestionColumns columns)
{
    QuestionTableRows result;
    Recordset rows;
    if (const DbError opened = questions.openRecordset(table, rows); !opened.ok()) {
        result.failure = QuestionTableRows::Failure::CannotOpen;
        result.error = opened;
        return result;
    }
    result.rowCount = rows.rowCount();
    const QStringList wanted = columnsRead(columns);
    for (const QString& column : wanted) {
        if (!rows.columns().contains(column, Qt::CaseInsensitive)) {
            result.failure = QuestionTableRows::Failure::MissingColumn;
            result.missingColumn = column;
            // The value is discarded; the call only fills result.error with what the recordset
            // reports for reading the missing column.
            rows.value(column, &result.error);
            return result;
        }
    }
    int rowNumber = 0;
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        ++rowNumber;
        QuestionRow row;
        if (!readRow(rows, wanted, row, result.error)) {
            result.failure = QuestionTableRows::Failure::ReadFailed;
            result.failedRow = rowNumber;
            return result;
        }
        result.rows.append(row);
    }
    // A damaged or unreadable table ends the walk by making atEnd true without any read failing,
    // so the fault is checked after the loop; failedRow then stays 0.
    if (!rows.fault().ok()) {
        result.failure = QuestionTableRows::Failure::ReadFailed;
        result.error = rows.fault();
    }
    return result;
}

} // namespace kvd
