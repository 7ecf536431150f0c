/*
 * Keeps one client as a 253-byte buffer and reads and writes its fields through a fixed table of
 * offsets and widths. Each accessor looks up the field's layout, then decodes or encodes that
 * slice as Windows-1252. Answers address single bytes inside the Answers field, and the two flag
 * fields are read as one digit. The table is built once and also maps column names back to fields.
 */
#include "ClientRecord.h"

#include "Windows1252.h"

namespace kvd {
namespace {

QList<FieldLayout> makeFields()
{
    using L = QLatin1StringView;
    // Entries must stay in Field order, because layout indexes this list by the enum value. The
    // fields abut one another: 88+2 = 90, 90+161 = 251, and DeleteFlag at 252 is the last of the
    // 253 bytes.
    return {
        {Field::Name, L("Name"), 0, 25},
        {Field::IDNumber, L("IDNumber"), 25, 11},
        {Field::Age, L("Age"), 36, 3},
        {Field::GENDER, L("GENDER"), 39, 1},
        {Field::Race, L("Race"), 40, 1},
        {Field::Education, L("Education"), 41, 2},
        {Field::MaritalStatus, L("MaritalStatus"), 43, 1},
        {Field::DateOfBirth, L("DateOfBirth"), 44, 10},
        {Field::TodayDate, L("TodayDate"), 54, 10},
        {Field::AgeAtFirstArrest, L("AgeAtFirstArrest"), 64, 2},
        {Field::FelonyArrests, L("FelonyArrests"), 66, 2},
        {Field::TimeonProbation, L("TimeonProbation"), 68, 2},
        {Field::ProbationRevocations, L("ProbationRevocations"), 70, 2},
        {Field::TimesonParole, L("TimesonParole"), 72, 2},
        {Field::ParoleRevocations, L("ParoleRevocations"), 74, 2},
        {Field::TimesArrested, L("TimesArrested"), 76, 2},
        {Field::YearsinJailorPrison, L("YearsinJailorPrison"), 78, 2},
        {Field::AlcoholArrests, L("AlcoholArrests"), 80, 2},
        {Field::DrugArrests, L("DrugArrests"), 82, 2},
        {Field::DuiOrDwiArrests, L("DuiOrDwiArrests"), 84, 2},
        {Field::EscapeAttempts, L("EscapeAttempts"), 86, 2},
        {Field::MonthsLeftToServe, L("MonthsLeftToServe"), 88, 2},
        {Field::Answers, L("Answers"), 90, ClientRecord::AnswerCount},
        {Field::timeseditted, L("timeseditted"), 251, 1},
        {Field::DeleteFlag, L("DeleteFlag"), 252, 1},
    };
}

} // namespace

ClientRecord::ClientRecord() : m_bytes(Size, ' ') {}

ClientRecord ClientRecord::fromBytes(const QByteArray& bytes)
{
    ClientRecord record;
    // Only the supplied bytes replace the leading spaces, so a 200-byte input leaves bytes 200 to
    // 252 blank.
    record.m_bytes.replace(0, qMin<qsizetype>(bytes.size(), Size), bytes.left(Size));
    return record;
}

QString ClientRecord::get(Field field) const
{
    const FieldLayout& l = layout(field);
    return cp1252::decode(m_bytes.mid(l.position, l.width));
}

QString ClientRecord::trimmed(Field field) const
{
    QString value = get(field);
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1) == u' ')
        --end;
    value.truncate(end);
    return value;
}

void ClientRecord::set(Field field, const QString& value)
{
    const FieldLayout& l = layout(field);
    // The cut is made on encoded bytes. A 30-character name keeps its first 25 bytes, and a
    // 2-character value in the 25-byte Name field is followed by 23 spaces.
    const QByteArray encoded = cp1252::encode(value).left(l.width);
    m_bytes.replace(l.position, l.width, encoded.leftJustified(l.width, ' '));
}

void ClientRecord::clear()
{
    m_bytes.fill(' ');
}

QChar ClientRecord::answer(int item) const
{
    if (item < 1 || item > AnswerCount)
        return {};
    // Item 1 is byte 90 and item 161 is byte 250, the last byte of the Answers field.
    return cp1252::decode(m_bytes.mid(layout(Field::Answers).position + item - 1, 1)).at(0);
}

void ClientRecord::setAnswer(int item, QChar digit)
{
    if (item < 1 || item > AnswerCount)
        return;
    m_bytes[layout(Field::Answers).position + item - 1] = cp1252::encode(QString(digit)).at(0);
}

int ClientRecord::digitAt(int position) const
{
    const char c = m_bytes.at(position);
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

int ClientRecord::timesEdited() const
{
    return digitAt(layout(Field::timeseditted).position);
}

int ClientRecord::deleteFlag() const
{
    return digitAt(layout(Field::DeleteFlag).position);
}

const QList<FieldLayout>& ClientRecord::fields()
{
    static const QList<FieldLayout> all = makeFields();
    return all;
}

const FieldLayout& ClientRecord::layout(Field field)
{
    return fields().at(static_cast<qsizetype>(field));
}

std::optional<Field> ClientRecord::fieldByName(QStringView columnName)
{
    // SSN is checked first, then each field name in record order; the first case-insensitive match
    // wins.
    if (columnName.compare(QLatin1StringView("SSN"), Qt::CaseInsensitive) == 0)
        return Field::IDNumber;
    for (const FieldLayout& l : fields()) {
        if (columnName.compare(l.name, Qt::CaseInsensitive) == 0)
            return l.field;
    }
    return std::nullopt;
}

} // namespace kvd
