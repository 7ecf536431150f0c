#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kvd {

class Database;

// The question tables of the question database: one table per presentation language, named after it. Only
// tables named English or Spanish (in any letter case) are languages; the name as stored is the language
// name everywhere (the narration folder, the instruction file), and "SPANISH" in any case gives the Spanish
// fixed texts.

// The language tables in the database's own order, with their stored names.
QStringList presentationLanguages(const Database& questions);

// True for a language whose fixed texts are Spanish.
bool isSpanish(const QString& language);

// One row of a question table.
struct QuestionItem
{
    static constexpr int AnswerSlots = 5;

    int id = 0;
    QString statement;                            // TestQuestion
    QString statementClip;                        // QuestionAudio, trimmed
    std::array<QString, AnswerSlots> answers;     // ANSWER1..ANSWER5
    std::array<QString, AnswerSlots> answerClips; // ChoiceAudio1..ChoiceAudio5, trimmed

    // Answers 1 and 2 always; 3 to 5 when their text is not empty (or blank). Each keeps its position (1..5).
    bool offers(int answer) const;
};

// The 161 items of a language's table, read row by row in stored order through a recordset. Refused, with
// *error saying why: a table that cannot be opened or read, that lacks a question column, or whose rows are
// not items 1 to 161 in order (and nothing more), or an item without its statement or first two answers.
std::optional<QList<QuestionItem>> readQuestionTable(const Database& questions, const QString& language,
                                                     QString* error);

} // namespace kvd
