#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>

namespace kvd {

// The fields of a client record, in record order. The names are the column names of the scanned-client
// staging table (IDNumber is its column SSN).
enum class Field {
    Name,
    IDNumber,
    Age,
    GENDER,
    Race,
    Education,
    MaritalStatus,
    DateOfBirth,
    TodayDate,
    AgeAtFirstArrest,
    FelonyArrests,
    TimeonProbation,
    ProbationRevocations,
    TimesonParole,
    ParoleRevocations,
    TimesArrested,
    YearsinJailorPrison,
    AlcoholArrests,
    DrugArrests,
    DuiOrDwiArrests,
    EscapeAttempts,
    MonthsLeftToServe,
    Answers,
    timeseditted,
    DeleteFlag
};

struct FieldLayout
{
    Field field;
    QLatin1StringView name;
    int position; // from 0
    int width;
};

// One client: 253 bytes of fixed-width, left-aligned, space-padded text in Windows-1252. The bytes are
// kept exactly as read, so a record that nobody changes is written back byte for byte.
class ClientRecord
{
public:
    static constexpr int Size = 253;
    static constexpr int AnswerCount = 161;

    ClientRecord(); // 253 spaces

    // Longer input is cut, shorter input is padded with spaces to 253 bytes.
    static ClientRecord fromBytes(const QByteArray& bytes);

    const QByteArray& bytes() const { return m_bytes; }

    QString get(Field field) const;     // exactly as stored, padding included
    QString trimmed(Field field) const; // trailing spaces removed

    // Left-aligned, padded with spaces and cut to the field width. Characters the record cannot hold
    // become '?'. No other field changes.
    void set(Field field, const QString& value);

    void clear(); // every byte a space

    // Response to item 1..161; a null QChar for an item outside that range.
    QChar answer(int item) const;
    // Items outside 1..161 are ignored.
    void setAnswer(int item, QChar digit);

    int timesEdited() const; // digit value of timeseditted; blank or not a digit -> 0
    int deleteFlag() const;  // digit value of DeleteFlag; blank or not a digit -> 0

    static const FieldLayout& layout(Field field);
    // Case-insensitive; "SSN" also names IDNumber.
    static std::optional<Field> fieldByName(QStringView columnName);
    static const QList<FieldLayout>& fields();

    bool operator==(const ClientRecord&) const = default;

private:
    int digitAt(int position) const;

    QByteArray m_bytes;
};

} // namespace kvd
