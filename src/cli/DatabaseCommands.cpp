// create-databases: setting up the empty databases of a program folder.

#include "cli/Commands.h"
#include "records/Schema.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace kvdcli {

namespace {

// A missing --program-dir arrives here as an empty value. Database files that already exist are
// skipped rather than overwritten, so a second run leaves them as they are. The first failure
// stops the loop, and files created before it stay in place.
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

} // namespace

int createDatabasesCommand(const QStringList& arguments)
{
    // QCommandLineParser::parse treats argument 0 as the program name, which here is the command
    // name. Unknown options and any extra positional argument give the usage line.
    QCommandLineParser parser;
    const QCommandLineOption programDir(QStringLiteral("program-dir"), QStringLiteral("The program folder."),
                                        QStringLiteral("DIR"));
    parser.addOption(programDir);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("usage: kvd-cli create-databases --program-dir DIR"));
    return createDatabases(parser.value(programDir));
}

} // namespace kvdcli
