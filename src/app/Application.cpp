#include "app/Application.h"

#include "core/InstanceGuard.h"
#include "core/ProgramTitle.h"
#include "ui/MessageBox.h"

#include <QApplication>

namespace kvd {

std::optional<QString> commandLineAnswer(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--version")
            return QStringLiteral("kvd %1\n").arg(ProgramVersion);
        if (argument == "--help" || argument == "-h")
            return QStringLiteral(
                       "Usage: kvd [OPTIONS]\n\n"
                       "%1: registers clients, gives them the self-report risk questionnaire (on screen\n"
                       "with narration, keyed from a paper answer sheet, or read from scanned sheets),\n"
                       "scores it and prints the confidential reports. Its windows are driven from the\n"
                       "keyboard.\n\n"
                       "Options:\n"
                       "  --help     Show this help.\n"
                       "  --version  Show the version.\n\n"
                       "Environment:\n"
                       "  KVD_PROGRAM_DIR         The program folder (databases, kvd.ini, scoring and "
                       "report\n"
                       "                          texts); without it, the folder of the program itself.\n"
                       "  KVD_QUIT_AFTER_STARTUP  End as soon as start-up has finished: status 0 when the\n"
                       "                          main menu was ready, 1 when not (for checks of an\n"
                       "                          installation).\n\n"
                       "kvd-cli --help lists the commands for program folders, reports and exports.\n")
                .arg(ProgramTitle);
    }
    return std::nullopt;
}

void configureApplication()
{
    QApplication::setApplicationName(QStringLiteral("kvd"));
    QApplication::setApplicationVersion(QString(ProgramVersion));
}

bool claimProgramFolder(InstanceGuard& guard)
{
    if (guard.becomePrimary())
        return true;
    if (!guard.problem().isEmpty()) {
        MessageBox::show(nullptr, QString(ProgramTitle),
                         QStringLiteral("%1 cannot check whether it is already running:\n%2")
                             .arg(ProgramTitle, guard.problem()),
                         MessageBox::Critical);
        return false;
    }
    if (!guard.askPrimaryToShow()) {
        MessageBox::show(
            nullptr, QString(ProgramTitle),
            QStringLiteral("%1 is already running on this program folder, but it does not answer.\n\n"
                           "Switch to the running copy, or close it and start the program again.")
                .arg(ProgramTitle),
            MessageBox::Exclamation);
    }
    return false;
}

} // namespace kvd
