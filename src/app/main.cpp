/*
 * Runs the program. A command-line query may be answered on stdout before any GUI is made.
 * Otherwise the program folder is settled and claimed against other copies through the instance
 * guard. Stale generated files are cleared, and the main window is built over the shared
 * ProgramState. ProgramStartUp then runs, and its finished signal decides whether the main menu
 * shows, the program exits, or it reports and quits under KVD_QUIT_AFTER_STARTUP. A request from
 * another copy brings the window forward, and a program folder change starts the program again on
 * the new folder.
 */
#include "app/Application.h"
#include "app/Devices.h"
#include "app/MainWindow.h"
#include "app/ProgramFolderStart.h"
#include "app/ProgramStartUp.h"
#include "core/GeneratedFile.h"
#include "core/InstanceGuard.h"
#include "core/ProgramState.h"
#include "core/ProgramTitle.h"
#include "ui/FolderPicker.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Answered before QApplication is made, so such a query needs no display.
    if (const std::optional<QString> answer = kvd::commandLineAnswer(argc, argv)) {
        std::fputs(qPrintable(*answer), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    kvd::configureApplication();

    const kvd::ProgramFolderContext folders = kvd::systemProgramFolderContext(QCoreApplication::arguments());
    const std::unique_ptr<kvd::FolderPicker> picker = kvd::createFolderPicker();
    const std::optional<QString> folder = kvd::settleProgramFolder(folders, *picker);
    // No folder chosen: the run ends with status 0.
    if (!folder)
        return 0;

    kvd::LocalInstanceGuard guard(*folder);
    // If the folder cannot be claimed, this run ends with status 0.
    if (!kvd::claimProgramFolder(guard))
        return 0;
    kvd::removeStaleGeneratedFiles(*folder);

    kvd::ProgramState state;
    state.programFolder = *folder;
    const kvd::SystemDevices devices(*folder);
    kvd::MainWindow window(state, devices.devices());
    QObject::connect(&guard, &kvd::InstanceGuard::showRequested, &window, [&window] {
        // Clears only the minimized flag and keeps the other window state flags.
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    // Another program folder: the program starts again on it, as a new run.
    QObject::connect(&window, &kvd::MainWindow::programFolderChangeRequested, &window, [&] {
        const QString chosen = kvd::changeProgramFolder(&window, folders, *picker, state.programFolder);
        // An empty result means no folder was chosen and this run goes on.
        if (chosen.isEmpty())
            return;
        // The new copy is started before this window closes; if it cannot start, this run stays
        // open on its own folder.
        if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--program-dir"), chosen})) {
            kvd::MessageBox::show(
                &window, QStringLiteral("Program Folder"),
                QStringLiteral("%1 cannot start again by itself. Close it and start it again to "
                               "work on %2.")
                    .arg(kvd::ProgramTitle, QDir::toNativeSeparators(chosen)),
                kvd::MessageBox::Exclamation);
            return;
        }
        window.close();
    });
    // For checks of an installation: KVD_QUIT_AFTER_STARTUP ends the program as soon as its start-up has
    // finished, with status 0 when the main menu was ready and 1 when not; a ready main menu says its program
    // folder and how many clients it lists.
    const bool quitAfterStartUp = !qEnvironmentVariableIsEmpty("KVD_QUIT_AFTER_STARTUP");
    // The start-up uses the devices' folder picker, not the one used to settle the folder, and
    // puts its dialogs over the main window.
    kvd::ProgramStartUp startUp(state, devices.devices().folderPicker, {}, &window);
    QObject::connect(&startUp, &kvd::ProgramStartUp::finished, &window,
                     [&window, &state, quitAfterStartUp](bool ready) {
                         if (ready)
                             window.openMainMenu();
                         if (quitAfterStartUp) {
                             if (ready)
                                 std::printf("main menu ready: %s, %d clients\n",
                                             qPrintable(QDir::toNativeSeparators(state.programFolder)),
                                             state.store.count());
                             // Status 0 when the main menu was ready, 1 when not.
                             QCoreApplication::exit(ready ? 0 : 1);
                         } else if (ready) {
                             window.show();
                             // A zero timer runs the offer after this handler returns, when the
                             // main window is already shown.
                             QTimer::singleShot(0, &window, &kvd::MainWindow::offerStoppedSittings);
                         } else
                             QCoreApplication::exit(0);
                     });
    // run() returns quickly; finished arrives later, once exec() runs the event loop.
    startUp.run();
    return app.exec();
}
