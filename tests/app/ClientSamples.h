/*
 * completeClient fills one record, and completeClients joins the bytes of several records into a
 * client file image. recordOf slices record n back out of such an image by the fixed
 * ClientRecord::Size.
 */
#pragma once

// Complete client records for tests of the entry workflows: every field filled as the entry windows would
// store it, so that "Information OK" finds nothing empty.

#include "TestSupport.h"
#include "records/ClientRecord.h"

#include <QStringList>

namespace kvdtest {

inline kvd::ClientRecord completeClient(const QString& name, int age = 30)
{
    using kvd::Field;
    kvd::ClientRecord record;
    record.set(Field::Name, name);
    // The ID follows the age, so clients of different ages get different IDs; for example, age 30
    // gives A-30.
    record.set(Field::IDNumber, QStringLiteral("A-%1").arg(age));
    record.set(Field::Age, QString::number(age));
    record.set(Field::GENDER, QStringLiteral("1"));
    record.set(Field::Race, QStringLiteral("3"));
    record.set(Field::Education, QStringLiteral("12"));
    record.set(Field::MaritalStatus, QStringLiteral("2"));
    record.set(Field::DateOfBirth, QStringLiteral("05/17/1980"));
    record.set(Field::TodayDate, QStringLiteral("03/01/2024"));
    const Field court[] = {Field::AgeAtFirstArrest,     Field::FelonyArrests,       Field::TimeonProbation,
                           Field::ProbationRevocations, Field::TimesonParole,       Field::ParoleRevocations,
                           Field::TimesArrested,        Field::YearsinJailorPrison, Field::AlcoholArrests,
                           Field::DrugArrests,          Field::DuiOrDwiArrests,     Field::EscapeAttempts};
    for (Field field : court)
        record.set(field, QStringLiteral("2"));
    // This is set after the loop so that it overrides the 2 the loop gave this field.
    record.set(Field::AgeAtFirstArrest, QStringLiteral("17"));
    record.set(Field::MonthsLeftToServe, QStringLiteral("-1"));
    record.set(Field::Answers, QString(kvd::ClientRecord::AnswerCount, u'1'));
    record.set(Field::timeseditted, QStringLiteral("0"));
    record.set(Field::DeleteFlag, QStringLiteral("0"));
    return record;
}

inline QByteArray completeClients(const QStringList& names)
{
    QByteArray bytes;
    // Ages rise from 30, one per name, so three names give ages 30, 31 and 32 and IDs A-30 to
    // A-32.
    int age = 30;
    for (const QString& name : names)
        bytes += completeClient(name, age++).bytes();
    return bytes;
}

// Record n (from 1) of a client file's bytes.
inline QByteArray recordOf(const QByteArray& file, int n)
{
    // Example: n = 3 starts at 2 * Size. An n past the end yields an empty or short array instead
    // of an error.
    return file.mid((n - 1) * kvd::ClientRecord::Size, kvd::ClientRecord::Size);
}

} // namespace kvdtest
