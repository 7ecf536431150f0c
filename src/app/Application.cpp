/*
 * Handles the start-up steps that come before the main window: answering --help or --version
 * without a display, naming the application for Qt, and claiming the program folder against
 * another running copy. commandLineAnswer needs no QApplication, so it can run first;
 * claimProgramFolder shows message boxes, which are widgets and so need the QApplication to exist.
 * claimProgramFolder asks the guard in a fixed order: take the folder, else report a failed check,
 * else ask the holder to come forward.
 */
#include "app/Application.h"

#include "core/InstanceGuard.h"
#include "core/ProgramTitle.h"
#include "ui/MessageBox.h"

#include <QApplication>

namespace kvd {

std::optional<QString> commandLineAnswer(int argc, char* argv[])
{
    // Arguments are scanned from argv[1] onward and the first --version, --help or -h wins; any
    // other argument, such as --program-dir DIR, is skipped here, so "kvd --program-dir X
    // --version" still prints the version.
    for (int i = 1; i < argc; ++i) {
        // QByteArray compares the raw bytes exactly, so "--Version" or "--version=1" gets no
        // answer.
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
                       "  --program-dir DIR  Use DIR as the program folder (its databases, kvd.ini,\n"
                       "                     scoring data and report texts).\n"
                       "  --help             Show this help.\n"
                       "  --version          Show the version.\n\n"
                       "The program folder is the first of: --program-dir, the environment variable\n"
                       "KVD_PROGRAM_DIR, the program's own folder when it holds kvd.ini, the folder chosen\n"
                       "at an earlier start (kept in ~/.config/kvd/kvd.conf). Without one, or when the one\n"
                       "named cannot be used, a window offers to set up the demonstration or to open the\n"
                       "folder of a deployment; Options, Change Program Folder... offers it again.\n\n"
                       "Environment:\n"
                       "  KVD_PROGRAM_DIR         The program folder, when --program-dir names none.\n"
                       "  KVD_QUIT_AFTER_STARTUP  End as soon as start-up has finished: status 0 when the\n"
                       "                          main menu was ready, 1 when not (for checks of an\n"
                       "                          installation).\n\n"
                       "kvd-cli --help lists the commands for program folders, reports and exports.\n")
                .arg(ProgramTitle);
    }
    // No recognised option: the empty optional tells the caller to go on starting normally.
    return std::nullopt;
}

void configureApplication()
{
    QApplication::setApplicationName(QStringLiteral("kvd"));
    // The same ProgramVersion constant feeds the --version text, so the two always agree.
    QApplication::setApplicationVersion(QString(ProgramVersion));
}

bool claimProgramFolder(InstanceGuard& guard)
{
    // This copy now holds the folder; nothing is shown.
    if (guard.becomePrimary())
        return true;
    // A non-empty problem means the check itself failed, not that another copy holds the folder;
    // this is reported as critical and no other copy is contacted.
    if (!guard.problem().isEmpty()) {
        MessageBox::show(nullptr, QString(ProgramTitle),
                         QStringLiteral("%1 cannot check whether it is already running:\n%2")
                             .arg(ProgramTitle, guard.problem()),
                         MessageBox::Critical);
        return false;
    }
    // The user is told only when the running copy does not answer; when it does, this copy ends
    // silently because the other one comes to the front.
    if (!guard.askPrimaryToShow()) {
        MessageBox::show(
            nullptr, QString(ProgramTitle),
            QStringLiteral("%1 is already running on this program folder, but it does not answer.\n\n"
                           "Switch to the running copy, or close it and start the program again.")
                .arg(ProgramTitle),
            MessageBox::Exclamation);
    }
    // Every path except becomePrimary() succeeding ends with false.
    return false;
}

} // namespace kvd
