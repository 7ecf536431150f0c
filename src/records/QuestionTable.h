#pragma once

#include "records/Database.h"

#include <QList>
#include <QString>

#include <array>

namespace kvd {

// The one reader of the question tables of the question database (a table per presentation language, its
// rows the items in stored order). It reads what is stored and where the reading failed; what makes a table
// fit for a use (the on-screen test, the response grids) is checked by that use.

// One row as stored; columns that were not read are empty.
struct QuestionRow
{
    static constexpr int AnswerSlots = 5;

    QString id;                                   // ID as text, as stored
    QString statement;                            // TestQuestion
    QString statementClip;                        // QuestionAudio
    std::array<QString, AnswerSlots> answers;     // ANSWER1..ANSWER5
    std::array<QString, AnswerSlots> answerClips; // ChoiceAudio1..ChoiceAudio5
};

// Which columns are read: every column of a question table, or only those the response grids need (ID and
// ANSWER2).
enum class QuestionColumns { All, Numbering };

struct QuestionTableRows
{
    enum class Failure {
        None,
        CannotOpen,    // error: why the table could not be opened
        MissingColumn, // missingColumn: the first column read that the table lacks; error: reading it
        ReadFailed     // error: the first value or row that could not be read; failedRow: its row (1-based),
                       // 0 when the table failed after its last row
    };
    Failure failure = Failure::None;
    DbError error;
    QString missingColumn;
    int failedRow = 0;
    int rowCount = 0;        // the rows the table holds, as it reports when opened
    QList<QuestionRow> rows; // the rows read before any failure, in stored order
};

QuestionTableRows readQuestionRows(const Database& questions, const QString& table, QuestionColumns columns);

} // namespace kvd
