#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace kvd {

class Database;

// The answer scale of a question in the response grids, told by the first five characters of the question's
// second answer. The number of each type is the one the grids have always used.
enum class AnswerType {
    TrueFalse = 0,      // "False"
    YesNo = 1,          // "No"
    Numbered = 2,       // any other second answer: four answers specific to the question
    Frequency = 3,      // "Somet": Rare/Never, Sometimes, Often, Very Often/Always
    TrueFalseScale = 4, // "Mostl": True, Mostly True, Can't Decide, Mostly False, False
    OftenScale = 5      // "Often": Very Often, Often, Can't Decide, Often, Very Often
};

// The type of a question whose ANSWER2 holds answer2 (null or empty: Numbered). Compared case for case.
AnswerType answerTypeOf(const QString& answer2);

// How many answer columns a grid of the type has (2, 4 or 5).
int optionCount(AnswerType type);

// True for the digits a row of the type takes: "0" (no answer) and 1 up to the type's option count.
bool acceptsDigit(AnswerType type, QChar digit);

// What the help line shows while a grid of the type has the focus.
QString legendOf(AnswerType type);

// One response grid: consecutive questions of one answer type.
struct GridPlan
{
    AnswerType type;
    QList<int> questions; // question numbers, in table order
};

// The grids of the question table "English", read row by row in stored order: each question joins the last
// grid when its type is that grid's, else opens a new grid. The table must hold the 161 questions numbered
// 1 to 161 in order. On failure the result is empty and error says what is wrong, for the supervisor.
QList<GridPlan> planResponseGrids(const Database& questions, QString* error);

} // namespace kvd
