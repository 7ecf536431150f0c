/*
 * Copies a client record into ScoringData for scoring. Texts lose their surrounding spaces, the
 * "N" and "-1" markers become "N/A", and the answer text becomes response codes 0..4. CourtValue
 * later reads the court texts back as numbers for ScoreScales and for the percentile floors.
 */
#include "ScoringData.h"

#include "records/ClientRecord.h"
#include "scoring/InRange.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// Only spaces are stripped, not tabs or other whitespace that QString::trimmed would also remove.
QString withoutBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

QString clientText(const ClientRecord& client, Field field)
{
    return withoutBlanks(client.get(field));
}

// "N" (not available) reads "N/A".
QString clientTextOrNA(const ClientRecord& client, Field field)
{
    const QString text = clientText(client, field);
    return text == u"N"_s ? u"N/A"_s : text;
}

// Listed in court:: order, since the copy loop uses one index k for both this array and
// data.Court.
constexpr std::array<Field, court::Count> CourtFields{
    Field::AgeAtFirstArrest, Field::FelonyArrests,     Field::TimeonProbation, Field::ProbationRevocations,
    Field::TimesonParole,    Field::ParoleRevocations, Field::TimesArrested,   Field::YearsinJailorPrison,
    Field::AlcoholArrests,   Field::DrugArrests,       Field::DuiOrDwiArrests, Field::EscapeAttempts,
    Field::MonthsLeftToServe};

// Optional sign and the digits after it; 0 when the text does not start that way.
qint16 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint32 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = qMin(value * 10 + (text.at(i).unicode() - u'0'), 32768);
    return qint16(qBound(-32768, negative ? -value : value, 32767));
}

} // namespace

void LoadClientForScoring(const ClientRecord& client, ScoringData& data)
{
    data.Name = clientText(client, Field::Name);
    data.IDNumber = clientText(client, Field::IDNumber);
    data.Age = clientTextOrNA(client, Field::Age);
    data.Sex = clientText(client, Field::GENDER);
    data.Race = clientText(client, Field::Race);
    data.Education = clientTextOrNA(client, Field::Education);
    data.MaritalStatus = clientText(client, Field::MaritalStatus);
    data.DateOfBirth = clientTextOrNA(client, Field::DateOfBirth);
    data.TodayDate = clientText(client, Field::TodayDate);

    for (int k = 0; k < court::Count; ++k) {
        const QString text = clientText(client, CourtFields[k]);
        data.Court[k] = text == u"-1"_s ? u"N/A"_s : text;
    }

    data.Response[0] = 0;
    const QString answers = client.get(Field::Answers);
    for (int item = 1; item <= ClientRecord::AnswerCount; ++item) {
        // Item n's answer is character n-1 of the answer text; a blank, a letter or any other
        // character outside '0'..'4' counts as 0, no answer.
        const QChar c = answers.at(item - 1);
        data.Response[item] = InRange(c.unicode(), u'0', u'4') ? qint16(c.unicode() - u'0') : qint16(0);
    }
}

qint16 CourtValue(const ScoringData& data, int courtIndex)
{
    if (!InRange(courtIndex, 0, court::Count - 1))
        return 0;
    const QString& text = data.Court[courtIndex];
    // The text was trimmed when loaded, so only exactly "LS" gives 99 here; "LS" in any other
    // court field reads 0.
    if (courtIndex == court::MonthsLeftToServe && text == u"LS"_s)
        return 99;
    return leadingInteger(text);
}

} // namespace kvd
