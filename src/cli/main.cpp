// kvd-cli: commands for a program folder and its data, run from a shell, a setup script or a batch job.
// What each command does and takes is in its help (cli/Help.cpp): kvd-cli --help, kvd-cli COMMAND --help.
//
// Exit code 0 on success; on failure one line on stderr and a non-zero exit code.

#include "cli/Commands.h"
#include "cli/Help.h"
#include "core/ProgramTitle.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace kvdcli {

int fail(const QString& message)
{
    std::fputs(qPrintable(QStringLiteral("kvd-cli: ") + message + u'\n'), stderr);
    return 1;
}

namespace {

int usage()
{
    std::fputs(qPrintable(programHelp()), stderr);
    return 1;
}

int show(const QString& text)
{
    std::fputs(qPrintable(text), stdout);
    return 0;
}

bool asksForHelp(const QStringList& arguments)
{
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

} // namespace

} // namespace kvdcli

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> app(kvdcli::needsGuiApplication(argc, argv)
                                                    ? new QGuiApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("kvd-cli"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return kvdcli::usage();
    if (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h"))
        return kvdcli::show(kvdcli::programHelp());
    if (arguments.first() == QLatin1String("--version"))
        return kvdcli::show(QStringLiteral("kvd-cli %1\n").arg(kvd::ProgramVersion));
    if (const kvdcli::Command* command = kvdcli::findCommand(arguments.first())) {
        if (kvdcli::asksForHelp(arguments))
            return kvdcli::show(kvdcli::commandHelp(*command));
        return command->run(arguments);
    }
    return kvdcli::fail(QStringLiteral("unknown command: %1 (see kvd-cli --help)").arg(arguments.first()));
}
