// kvd-cli: maintenance commands for a program folder, run from a shell or a setup script.
//
//   kvd-cli create-databases --program-dir DIR
//       creates DIR (if needed), DIR/KVD32B.MDB with an empty English question table and DIR/scndclnt.mdb
//       with an empty ClientTable; files that exist already are left as they are.
//
// Exit code 0 on success; on failure one line on stderr and exit code 1.

#include "records/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace {

int fail(const QString& message)
{
    std::fputs(qPrintable(QStringLiteral("kvd-cli: ") + message + u'\n'), stderr);
    return 1;
}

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

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvd-cli"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Maintenance commands for a program folder."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("create-databases: create the empty databases of a program folder."));
    const QCommandLineOption programDir(QStringLiteral("program-dir"), QStringLiteral("The program folder."),
                                        QStringLiteral("DIR"));
    parser.addOption(programDir);
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return fail(QStringLiteral("no command given (see --help)"));
    const QString command = arguments.first();
    if (command == QLatin1String("create-databases") && arguments.size() == 1)
        return createDatabases(parser.value(programDir));
    return fail(QStringLiteral("unknown command: %1").arg(arguments.join(u' ')));
}
