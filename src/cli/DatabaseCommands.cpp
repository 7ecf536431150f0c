// create-databases and create-demo-clients: setting up an empty program folder and a sample data folder.

#include "cli/Commands.h"
#include "records/ClientStore.h"
#include "records/Schema.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace kvdcli {

namespace {

int createDatabases(const QString& programDir)
{
    if (programDir.isEmpty())
        return fail(QStringLiteral("create-databases needs --program-dir DIR"));
    if (!QDir().mkpath(programDir))
        return fail(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(programDir)));

    using Creator = std::function<kvd::DbError(const QString&)>;
    const std::pair<QString, Creator> files[] = {
        {QStringLiteral("KVD32B.MDB"), [](const QString& path) { return kvd::createQuestionDatabase(path); }},
        {QStringLiteral("scndclnt.mdb"), kvd::createScannedClientDatabase},
    };
    const QDir dir(programDir);
    for (const auto& [name, create] : files) {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            continue;
        const kvd::DbError error = create(path);
        if (!error.ok())
            return fail(
                QStringLiteral("cannot create %1 (error %2: %3)")
                    .arg(QDir::toNativeSeparators(path), QString::number(error.code()), error.detail));
    }
    return 0;
}

struct DemoClient
{
    const char* name;
    const char* idNumber;
    const char* age;
    const char* codes; // GENDER, Race and MaritalStatus codes
    const char* education;
    const char* dateOfBirth;
    const char* court; // the twelve counts, two characters each, then months left to serve
};

constexpr DemoClient DemoClients[] = {
    {"Demo, Alex", "D-1001", "34", "132", "12", "03/14/1992", " 1 3 1 0 0 0 4 2 1 1 1 024"},
    {"Sample, Maria", "D-1002", "27", "231", "10", "11/02/1999", "19 1 0 0 1 0 1 0 0 1 0 0 6"},
    {"Example, Jordan", "D-1003", "45", "121", "14", "07/21/1981", "16 8 2 2 1 1 9 6 3 4 2 1LS"},
};

// Answers that follow each section's answer scale, different for every client.
QString demoAnswers(int seed)
{
    QString answers;
    for (int item = 1; item <= kvd::ClientRecord::AnswerCount; ++item) {
        const int choices = item <= 88 ? 2 : 4;
        answers += QChar(u'1' + (item * 7 + seed * 13 + item / 5) % choices);
    }
    return answers;
}

int createDemoClients(const QString& dataDir)
{
    if (dataDir.isEmpty())
        return fail(QStringLiteral("create-demo-clients needs --data-dir DIR"));
    if (!QDir().mkpath(dataDir))
        return fail(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(dataDir)));
    kvd::ClientStore store;
    kvd::StorageError error = store.LoadClients(dataDir);
    if (!error.ok())
        return fail(QStringLiteral("cannot read the client file in %1 (%2)").arg(dataDir, error.detail));
    if (store.RecordCount > 0)
        return 0;
    int seed = 0;
    for (const DemoClient& client : DemoClients) {
        store.beginNewClient(QDate(2026, 11, 2 + seed));
        kvd::ClientRecord& record = store.current();
        const QString codes = QString::fromLatin1(client.codes);
        record.set(kvd::Field::Name, QString::fromLatin1(client.name));
        record.set(kvd::Field::IDNumber, QString::fromLatin1(client.idNumber));
        record.set(kvd::Field::Age, QString::fromLatin1(client.age));
        record.set(kvd::Field::GENDER, codes.mid(0, 1));
        record.set(kvd::Field::Race, codes.mid(1, 1));
        record.set(kvd::Field::Education, QString::fromLatin1(client.education));
        record.set(kvd::Field::MaritalStatus, codes.mid(2, 1));
        record.set(kvd::Field::DateOfBirth, QString::fromLatin1(client.dateOfBirth));
        const QString court = QString::fromLatin1(client.court);
        const int countFields = int(kvd::Field::MonthsLeftToServe) - int(kvd::Field::AgeAtFirstArrest);
        for (int i = 0; i < countFields; ++i)
            record.set(kvd::Field(int(kvd::Field::AgeAtFirstArrest) + i), court.mid(2 * i, 2).trimmed());
        record.set(kvd::Field::MonthsLeftToServe, court.mid(2 * countFields, 2).trimmed());
        record.set(kvd::Field::Answers, demoAnswers(seed++));
        error = store.SaveCurrentClient();
        if (!error.ok())
            return fail(QStringLiteral("cannot write %1 (%2)").arg(store.clientFilePath(), error.detail));
        store.CommitNewClient();
    }
    return 0;
}

} // namespace

int createDatabasesCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption programDir(QStringLiteral("program-dir"), QStringLiteral("The program folder."),
                                        QStringLiteral("DIR"));
    parser.addOption(programDir);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("usage: kvd-cli create-databases --program-dir DIR"));
    return createDatabases(parser.value(programDir));
}

int createDemoClientsCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("The data folder."),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("usage: kvd-cli create-demo-clients --data-dir DIR"));
    return createDemoClients(parser.value(dataDir));
}

} // namespace kvdcli
