/*
 * Checks and normalises the text typed into the client-information and court-history entry fields,
 * with no window involved. checkClientField sends each field to a rule: non-empty text, education
 * years, date of birth, or an exact entry of its selection list. checkCourtField trims the text,
 * turns a lone n into "N", and maps checkCourtValue's CourtCheck to a Verdict carrying the message
 * and how to refuse. The key-letter tables and regular expressions are static and built on first
 * use. EditAllowance is the only stateful part: it keeps an edit count and each field's last value
 * between calls to leave().
 */
#include "core/EntryRules.h"

#include "records/CourtValues.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kvd {

namespace {

// One matching test: the entry's position, and the key letters the upper-cased text must start
// with.
struct ListTest
{
    int position;
    QLatin1StringView keyLetters;
};

// The tests of each list in the order they are tried.
const QList<ListTest>& listTests(ChoiceList list)
{
    // Order matters because the first passing test wins; in the marital list "se" is tried against
    // SI, M and D before SE matches, giving 4.
    static const QList<ListTest> gender = {
        {1, QLatin1StringView("M")}, {2, QLatin1StringView("F")}, {0, QLatin1StringView("N")}};
    static const QList<ListTest> race = {{1, QLatin1StringView("C")},  {2, QLatin1StringView("B")},
                                         {3, QLatin1StringView("H")},  {4, QLatin1StringView("A")},
                                         {5, QLatin1StringView("NA")}, {6, QLatin1StringView("O")},
                                         {0, QLatin1StringView("N/")}};
    static const QList<ListTest> marital = {{1, QLatin1StringView("SI")}, {2, QLatin1StringView("M")},
                                            {3, QLatin1StringView("D")},  {4, QLatin1StringView("SE")},
                                            {5, QLatin1StringView("W")},  {0, QLatin1StringView("N")}};
    // Marital breaks out of the switch so that every path returns a list; an enum value outside
    // the three also gets the marital list.
    switch (list) {
    case ChoiceList::Gender:
        return gender;
    case ChoiceList::Race:
        return race;
    case ChoiceList::Marital:
        break;
    }
    return marital;
}

// The integer value of the digits at text[from .. from+length); -1 when any of them is not a digit.
int digitsAt(const QString& text, int from, int length)
{
    int value = 0;
    // The caller must keep from + length within text.size(); GoodDate checks the length of 10
    // first.
    for (int i = from; i < from + length; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        // "07" gives 0 * 10 + 0 = 0, then 0 * 10 + 7 = 7.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

} // namespace

bool GoodDate(const QString& text)
{
    // Both separators must be the same character, so "02/28-1999" is refused before any digit is
    // read.
    if (text.size() != 10 || !isSeparator(text.at(2)) || text.at(5) != text.at(2))
        return false;
    const int month = digitsAt(text, 0, 2);
    const int day = digitsAt(text, 3, 2);
    const int year = digitsAt(text, 6, 4);
    // A -1 from digitsAt fails these bounds, so non-digits need no separate test.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1890 || year > 2000)
        return false;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
        return false;
    if (month == 2 && day > 29)
        return false;
    // Catches what the per-month limits let through: "02/29/1900" passes them, but 1900 is not a
    // leap year, so QDate is invalid.
    return QDate(year, month, day).isValid();
}

int matchListEntry(ChoiceList list, const QString& text)
{
    const QString upper = text.toUpper();
    for (const ListTest& test : listTests(list)) {
        // The digit test compares the untrimmed text, while the letter test uses the upper-cased
        // copy. For the gender list, "0" fails the M and F tests and matches N by position, giving
        // 0.
        if (text == QString::number(test.position) || upper.startsWith(test.keyLetters))
            return test.position;
    }
    return -1;
}

int listPosition(ChoiceList list, const QString& text)
{
    // The match is exact and case-sensitive; the qsizetype index is narrowed to int.
    return int(listEntries(list).indexOf(text));
}

QString formatEducation(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The N test and the number test use the trimmed text, but a non-number is returned untrimmed.
    if (trimmed == u"n" || trimmed == u"N")
        return QStringLiteral("N");
    // Accepts an optional sign, then digits with an optional point and decimals, or a point and
    // digits; " 12.5 " rounds away from zero to 13, and "007" becomes 7.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(trimmed).hasMatch())
        return text;
    return QString::number(static_cast<long long>(std::round(trimmed.toDouble())));
}

QString formatDateOfBirth(const QString& text)
{
    // The backreference \2 forces the same separator twice. "3-7-1980" becomes "03/07/1980";
    // "2/30/1980" gives an invalid QDate and is returned as typed. Unlike GoodDate, no year range
    // is applied.
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    const QRegularExpressionMatch match = date.match(text.trimmed());
    if (!match.hasMatch())
        return text;
    const QDate value(match.captured(4).toInt(), match.captured(1).toInt(), match.captured(3).toInt());
    return value.isValid() ? value.toString(QStringLiteral("MM/dd/yyyy")) : text;
}

CourtCheck checkCourtValue(int field, const QString& text)
{
    if (text == u"n" || text == u"N")
        return CourtCheck::Pass;
    const double value = numericValue(text);
    // Field 1 has no "0" exception: "4" and "0" are both OutOfRange, while "5" passes.
    if (field == 1)
        return value > 4 && value <= 99 ? CourtCheck::Pass : CourtCheck::OutOfRange;
    const double maximum = field == MonthsLeftToServeField ? 999 : 99;
    // Only the exact text "0" escapes the positive-range test. Field 13 allows up to 999 here, so
    // a larger entry gets its own message below.
    if (text != u"0" && !(value > 0 && value <= maximum))
        return CourtCheck::OutOfRange;
    // "150" in field 13 passes the range test above but is refused here as MonthsTooLarge.
    if (field == MonthsLeftToServeField && (value > 99 || !courtValueFits(field, text)))
        return CourtCheck::MonthsTooLarge;
    return CourtCheck::Pass;
}

QString courtValueToStored(int field, const QString& text)
{
    if (field == MonthsLeftToServeField)
        return TextToStored(text);
    return QString::number(CountToStored(text));
}

bool courtValueFits(int field, const QString& text)
{
    // checkCourtValue uses this for field 13, so a value of 99 or less whose stored form exceeds
    // two characters is also refused.
    return courtValueToStored(field, text).size() <= 2;
}

} // namespace kvd

namespace kvd {

bool isNotAvailable(const QString& text)
{
    return text == u"n" || text == u"N";
}

namespace {

// Gives an empty message for a value outside the enum.
QString clientRefusal(ClientField field)
{
    switch (field) {
    case ClientField::Name:
        return QStringLiteral("Enter inmate's name. Press Enter to continue.");
    case ClientField::IDNumber:
        return QStringLiteral("Enter inmate Number or N for Not Available. Press Enter to continue.");
    case ClientField::Age:
        return QStringLiteral("Enter age in years or N for Not Available. Press Enter to continue.");
    case ClientField::Gender:
        return QStringLiteral(
            "Press down arrow to select gender or N/A for not available. Press Enter to continue.");
    case ClientField::Race:
        return QStringLiteral(
            "Press down arrow to select ethnicity or N/A for not available. Press Enter to continue.");
    case ClientField::Education:
        return QStringLiteral(
            "Enter number of years of education or N for not available. Press Enter to continue.");
    case ClientField::Marital:
        return QStringLiteral("Press down arrow key to select marital status or N/A for not available. Press "
                              "Enter to continue.");
    case ClientField::DateOfBirth:
        return QStringLiteral(
            "Enter Date of Birth month, day, year as MM/DD/YYYY or N for Not Available. Press "
            "Enter to continue.");
    }
    return {};
}

ChoiceList choiceListOf(ClientField field)
{
    // Every field other than Gender and Race maps to Marital; checkClientField calls this only for
    // the three list fields.
    return field == ClientField::Gender ? ChoiceList::Gender
           : field == ClientField::Race ? ChoiceList::Race
                                        : ChoiceList::Marital;
}

// Any text but an empty one; a lone n is the "N" of not available.
Verdict requiredText(ClientField field, const QString& text)
{
    // The text is not trimmed, so text made only of blanks is not empty and passes.
    if (text.isEmpty())
        return Verdict::refuse(text, clientRefusal(field));
    return Verdict::pass(isNotAvailable(text) ? QStringLiteral("N") : text);
}

Verdict education(const QString& typed)
{
    const QString value = typed.trimmed();
    if (isNotAvailable(value))
        return Verdict::pass(QStringLiteral("N"));
    const double years = numericValue(value);
    if (years > 0 && years <= 99)
        return Verdict::pass(value);
    // The refused verdict carries the trimmed text and asks for a beep and a cleared field.
    return Verdict::refuse(value, clientRefusal(ClientField::Education), {.beep = true, .clear = true});
}

Verdict dateOfBirth(const QString& typed)
{
    const QString value = typed.trimmed();
    if (isNotAvailable(value))
        return Verdict::pass(QStringLiteral("N"));
    const QString message = clientRefusal(ClientField::DateOfBirth);
    // Text shorter than a full date is refused with no beep and no clearing, so the field keeps
    // what was typed.
    if (value.size() < 10)
        return Verdict::refuse(value, message, {.beep = false, .clear = false});
    if (!GoodDate(value))
        return Verdict::refuse(value, message, {.beep = true, .clear = true});
    return Verdict::pass(value);
}

QString courtRefusal(int field)
{
    if (field == 1)
        return QStringLiteral(
            "Enter age in number of years or N for not available. Press Enter to continue.");
    if (field == 2 || field == 3 || field == 5)
        return QStringLiteral("Enter a number from 0 to 99 or N for not available. Press Enter to continue.");
    return QStringLiteral("Enter a number from 0 to 99 or N for Not Available. Press Enter to continue.");
}

QString monthsTooLarge(const QString& typed)
{
    return QStringLiteral("The client file can hold at most 99 months left to serve, so \"%1\" cannot be "
                          "stored. Enter a whole number from 0 to 99 or N for Not Available. Press Enter to "
                          "continue.")
        .arg(typed);
}

} // namespace

Verdict checkClientField(ClientField field, const QString& text)
{
    switch (field) {
    case ClientField::Name:
    case ClientField::IDNumber:
    case ClientField::Age:
        return requiredText(field, text);
    case ClientField::Education:
        return education(text);
    case ClientField::DateOfBirth:
        return dateOfBirth(text);
    case ClientField::Gender:
    case ClientField::Race:
    case ClientField::Marital:
        break;
    }
    // The code stored is the entry's position, so the text must name an entry of the list.
    if (listPosition(choiceListOf(field), text) >= 0)
        return Verdict::pass(text);
    return Verdict::refuse(text, clientRefusal(field));
}

Verdict checkCourtField(int field, const QString& typed)
{
    const QString value = typed.trimmed();
    // checkCourtValue receives the trimmed text, not kept, because it recognises a lone n itself.
    const QString kept = isNotAvailable(value) ? QStringLiteral("N") : value;
    switch (checkCourtValue(field, value)) {
    case CourtCheck::Pass:
        return Verdict::pass(kept);
    case CourtCheck::OutOfRange:
        return Verdict::refuse(kept, courtRefusal(field), {.beep = true, .clear = true});
    case CourtCheck::MonthsTooLarge:
        return Verdict::refuse(kept, monthsTooLarge(value), {.beep = true, .clear = true});
    }
    // Reached only for a CourtCheck value outside the three listed.
    return Verdict::refuse(kept, courtRefusal(field), {.beep = true, .clear = true});
}

// The stored count is clamped to 0..Limit, so a negative or oversized record value starts within
// range.
EditAllowance::EditAllowance(int timesEdited, QStringList values)
    : m_count(std::clamp(timesEdited, 0, Limit)), m_values(std::move(values))
{
}

EditAllowance::Leaving EditAllowance::leave(int index, const QString& value, bool open)
{
    // Leaving with an unknown index or an unchanged value neither counts nor stores anything.
    if (index < 0 || index >= m_values.size() || value == m_values.at(index))
        return Leaving::Unchanged;
    ++m_count;
    // Starting from a count of 2, an open field's change raises it to 3 and returns LimitReached;
    // the change is not stored and the count stays at Limit. For a field that is not open, the
    // count goes past Limit, which count() hides with std::min.
    if (m_count >= Limit && open) {
        m_count = Limit;
        return Leaving::LimitReached;
    }
    // Storing the new value means leaving the field again with the same text returns Unchanged and
    // is not counted twice.
    m_values[index] = value;
    return Leaving::Counted;
}

} // namespace kvd
