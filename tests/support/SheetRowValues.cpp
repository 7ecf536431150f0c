/*
 * Converts between SheetFields and one string per sheet row, in row order. Each digit of a number
 * gets its own row, single-value rows are kept as they stand, and the date of birth fills six
 * digit rows. MonthsLeftToServe is repeated on its three rows, followed by one row each for
 * history and answers. sheetFieldsFromColumns rebuilds the fields from one character per row, and
 * blankRowValue gives what an unmarked row reads as.
 */
#include "SheetRowValues.h"

namespace kvdtest {

using namespace Qt::StringLiterals;
namespace Rows = kvd::SheetRows;

QStringList sheetRowValues(const kvd::SheetFields& f)
{
    QStringList values;
    const auto columns = [&](const QString& text, int count) {
        for (int i = 0; i < count; ++i)
            values.append(text.mid(i, 1));
    };
    columns(f.SSN, 9);
    columns(f.Age, 2);
    values << f.GENDER << f.Race << f.MaritalStatus;
    // Skips the slashes and the century: "07/15/1985" gives 0, 7, 1, 5, 8, 5.
    for (int position : {0, 1, 3, 4, 8, 9}) // mm/dd/ccyy
        values.append(f.DateOfBirth.mid(position, 1));
    columns(f.Education, 2);
    columns(f.AgeAtFirstArrest, 2);
    // The whole value goes on each of the three rows, so they are compared as one value.
    values << f.MonthsLeftToServe << f.MonthsLeftToServe << f.MonthsLeftToServe;
    for (const QString& count : f.history)
        values.append(count);
    columns(f.Answers, kvd::SheetRows::Count - kvd::SheetRows::Answers + 1);
    return values;
}

kvd::SheetFields sheetFieldsFromColumns(const QString& c)
{
    // Rows are 1-based and the string 0-based.
    const auto rows = [&](int first, int count) { return c.mid(first - 1, count); };
    kvd::SheetFields f;
    f.SSN = rows(Rows::SSN, 9);
    f.Age = rows(Rows::Age, 2);
    f.GENDER = rows(Rows::GENDER, 1);
    f.Race = rows(Rows::Race, 1);
    f.MaritalStatus = rows(Rows::MaritalStatus, 1);
    const QString date = rows(Rows::DateOfBirth, 6);
    // Six characters are rebuilt as mm/dd/yy, so "071585" becomes "07/15/85" before
    // completeDateOfBirth.
    f.DateOfBirth = kvd::completeDateOfBirth(date.left(2) + u'/' + date.mid(2, 2) + u'/' + date.right(2));
    f.Education = rows(Rows::Education, 2);
    f.AgeAtFirstArrest = rows(Rows::AgeAtFirstArrest, 2);
    f.MonthsLeftToServe = kvd::completeMonthsLeftToServe(rows(Rows::MonthsLeftToServe, 3));
    for (int k = 0; k < int(f.history.size()); ++k)
        f.history[size_t(k)] = rows(Rows::History + k, 1);
    f.Answers = rows(Rows::Answers, Rows::Count - Rows::Answers + 1);
    return f;
}

QString blankRowValue(int row)
{
    const bool counted =
        row == Rows::GENDER || row == Rows::Race || row == Rows::MaritalStatus || row >= Rows::Answers;
    // Gender, race, marital status and answer rows read "0" when empty; the digit rows read "N".
    return counted ? u"0"_s : u"N"_s;
}

} // namespace kvdtest
