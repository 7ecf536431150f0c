#pragma once

// Clients and client files for tests: every test that needs a client record builds it here.

#include "records/ClientRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace kvdtest {

using FieldValues = std::initializer_list<std::pair<kvd::Field, QString>>;

// A client as the entry windows leave it in the client file: every field filled, so that "Information OK"
// finds nothing empty, and every statement answered 2. changes override single fields.
inline kvd::ClientRecord completeClient(const QString& name, FieldValues changes = {})
{
    using kvd::Field;
    kvd::ClientRecord record;
    const std::pair<Field, QString> defaults[] = {
        {Field::Name, name},
        {Field::IDNumber, QStringLiteral("A-1234")},
        {Field::Age, QStringLiteral("30")},
        {Field::GENDER, QStringLiteral("2")},
        {Field::Race, QStringLiteral("3")},
        {Field::Education, QStringLiteral("12")},
        {Field::MaritalStatus, QStringLiteral("1")},
        {Field::DateOfBirth, QStringLiteral("05/17/1975")},
        {Field::TodayDate, QStringLiteral("03/02/2024")},
        {Field::AgeAtFirstArrest, QStringLiteral("17")},
        {Field::FelonyArrests, QStringLiteral("3")},
        {Field::TimeonProbation, QStringLiteral("2")},
        {Field::ProbationRevocations, QStringLiteral("1")},
        {Field::TimesonParole, QStringLiteral("1")},
        {Field::ParoleRevocations, QStringLiteral("0")},
        {Field::TimesArrested, QStringLiteral("6")},
        {Field::YearsinJailorPrison, QStringLiteral("4")},
        {Field::AlcoholArrests, QStringLiteral("-1")},
        {Field::DrugArrests, QStringLiteral("2")},
        {Field::DuiOrDwiArrests, QStringLiteral("0")},
        {Field::EscapeAttempts, QStringLiteral("0")},
        {Field::MonthsLeftToServe, QStringLiteral("LS")},
        {Field::Answers, QString(kvd::ClientRecord::AnswerCount, u'2')},
        {Field::timeseditted, QStringLiteral("0")},
        {Field::DeleteFlag, QStringLiteral("0")},
    };
    for (const auto& [field, value] : defaults)
        record.set(field, value);
    for (const auto& [field, value] : changes)
        record.set(field, value);
    return record;
}

inline QList<kvd::ClientRecord> completeClients(const QStringList& names)
{
    QList<kvd::ClientRecord> clients;
    for (const QString& name : names)
        clients.append(completeClient(name));
    return clients;
}

// A client with a name and nothing else yet: no statement answered ("0" each), never edited and not deleted.
// changes override single fields.
inline kvd::ClientRecord namedClient(const QString& name, FieldValues changes = {})
{
    using kvd::Field;
    kvd::ClientRecord record;
    record.set(Field::Name, name);
    record.set(Field::Answers, QString(kvd::ClientRecord::AnswerCount, u'0'));
    record.set(Field::timeseditted, QStringLiteral("0"));
    record.set(Field::DeleteFlag, QStringLiteral("0"));
    for (const auto& [field, value] : changes)
        record.set(field, value);
    return record;
}

inline QList<kvd::ClientRecord> namedClients(const QStringList& names)
{
    QList<kvd::ClientRecord> clients;
    for (const QString& name : names)
        clients.append(namedClient(name));
    return clients;
}

// Sets every court-history field, from the age at first arrest to the months left to serve.
inline void setCourtHistory(kvd::ClientRecord& client, const QString& value)
{
    for (int f = int(kvd::Field::AgeAtFirstArrest); f <= int(kvd::Field::MonthsLeftToServe); ++f)
        client.set(kvd::Field(f), value);
}

// A client file holding the clients, the first one as record 1.
inline QByteArray clientFileBytes(const QList<kvd::ClientRecord>& clients)
{
    QByteArray bytes;
    for (const kvd::ClientRecord& client : clients)
        bytes += client.bytes();
    return bytes;
}

// Record n (from 1) of a client file's bytes.
inline QByteArray recordOf(const QByteArray& file, int n)
{
    return file.mid((n - 1) * kvd::ClientRecord::Size, kvd::ClientRecord::Size);
}

} // namespace kvdtest
