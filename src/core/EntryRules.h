#pragma once

#include "records/ChoiceLists.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

// The rules of the data-entry windows that need no window: the date of birth, the three selection lists,
// the education and date formats and the court-history values.
namespace kvd {

// A date of birth typed as mm/dd/yyyy: an existing calendar date whose month (characters 1-2) is 1..12,
// day (characters 4-5) 1..31 within the month's length, and year (characters 7-10) 1890..2000. The two
// separators are "/" (or "-" or "."), the same both times.
bool GoodDate(const QString& text);

// The selection lists of the client information (listEntries); an entry's position is the code stored in
// the record.
// The entry a typed text stands for, tested in the list's own order: the text equals the entry's position
// digit, or the upper-cased text starts with the entry's key letters (Gender: M, F, N; Race: C, B, H, A, NA,
// O, N/; Marital: SI, M, D, SE, W, N). -1 when no test passes.
int matchListEntry(ChoiceList list, const QString& text);
// Position of the entry whose text is exactly text; -1 when text names no entry.
int listPosition(ChoiceList list, const QString& text);

// Years of education as stored: a number without leading zeros (rounded when it has decimals); "N" for a
// lone n or N; any other text unchanged.
QString formatEducation(const QString& text);
// A date the entry understands (m/d/yyyy, with "/", "-" or "."), as "mm/dd/yyyy"; any other text unchanged.
QString formatDateOfBirth(const QString& text);

// True when text is a lone "n" or "N", the entry for "not available".
bool isNotAvailable(const QString& text);

// How a refused entry is answered: the warning sound, and whether the field is emptied. A message box
// with the stop icon always follows, and the focus stays in the field.
struct Refusal
{
    bool beep = true;
    bool clear = false;
};

// What the Enter check of a field decides: the text the field keeps (a lone n becomes "N", some fields are
// trimmed), and whether the entry passes; a refused entry carries the message to show and how to answer it.
struct Verdict
{
    QString text;
    bool passed = true;
    QString message;
    Refusal how;

    static Verdict pass(QString text) { return {std::move(text), true, {}, {}}; }
    static Verdict refuse(QString text, QString message, Refusal how = {})
    {
        return {std::move(text), false, std::move(message), how};
    }
};

// The fields of the client information in their entry order.
enum class ClientField { Name, IDNumber, Age, Gender, Race, Education, Marital, DateOfBirth };

// The Enter check of a client-information field on the text as typed: name, inmate number and age any text
// but an empty one; sex, ethnicity and marital status an entry of their list; education N or a number of
// years above 0 and at most 99; date of birth N or an existing mm/dd/yyyy date (see GoodDate).
Verdict checkClientField(ClientField field, const QString& text);

// Court-history fields are numbered 1 to 13 in their entry order; 13 is the months left to serve.
inline constexpr int CourtFieldCount = 13;
inline constexpr int MonthsLeftToServeField = 13;

enum class CourtCheck {
    Pass,
    OutOfRange,    // not N and not in the field's range
    MonthsTooLarge // months above 99 (or a text longer than the two characters the record holds)
};

// The Enter check of court field 1..13 on the trimmed text: N; field 1 a number above 4 and at most 99;
// fields 2-12 "0" or a number above 0 and at most 99; field 13 "0" or a number above 0 and at most 999,
// of which the record can hold only 0 to 99 as at most two characters.
CourtCheck checkCourtValue(int field, const QString& text);
// True when the stored form of text (CountToStored, TextToStored for field 13) fits the two characters of
// the record field.
bool courtValueFits(int field, const QString& text);
// The Enter check of court field 1..13 on the text as typed (see checkCourtValue), with its message.
Verdict checkCourtField(int field, const QString& text);
// The stored form of a court field: fields 1-12 the decimal text of CountToStored, field 13 TextToStored.
QString courtValueToStored(int field, const QString& text);

// The edits an existing client's information may take: three in the client's lifetime (its timeseditted).
// An edit is counted when a field is left holding another value than the one it last held; the edit that
// reaches the limit is not taken, and the fields lock.
class EditAllowance
{
public:
    static constexpr int Limit = 3;

    // timesEdited: as the client record holds it; values: the fields as shown, in their order.
    EditAllowance(int timesEdited, QStringList values);

    int count() const { return std::min(m_count, Limit); }
    // The fields now show values (filled in by the window): changes are counted from these.
    void setValues(QStringList values) { m_values = std::move(values); }
    bool exhausted() const { return m_count >= Limit; }

    enum class Leaving { Unchanged, Counted, LimitReached };
    // Field index is left holding value. open: the field can still be edited (a locked field's change is
    // counted but never refused again).
    Leaving leave(int index, const QString& value, bool open);

private:
    int m_count;
    QStringList m_values;
};

} // namespace kvd
