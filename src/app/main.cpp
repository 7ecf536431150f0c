#include "app/Application.h"
#include "app/Devices.h"
#include "app/MainWindow.h"
#include "core/GeneratedFile.h"
#include "core/InstanceGuard.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (const std::optional<QString> answer = kvd::commandLineAnswer(argc, argv)) {
        std::fputs(qPrintable(*answer), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    kvd::configureApplication();

    kvd::LocalInstanceGuard guard(kvd::programFolder());
    if (!kvd::claimProgramFolder(guard))
        return 0;
    kvd::removeStaleGeneratedFiles(kvd::programFolder());

    kvd::ProgramState state;
    const kvd::SystemDevices devices;
    kvd::MainWindow window(state, devices.devices());
    QObject::connect(&guard, &kvd::InstanceGuard::showRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    // For checks of an installation: KVD_QUIT_AFTER_STARTUP ends the program as soon as its start-up has
    // finished, with status 0 when the main menu was ready and 1 when not.
    const bool quitAfterStartUp = !qEnvironmentVariableIsEmpty("KVD_QUIT_AFTER_STARTUP");
    QObject::connect(&window, &kvd::MainWindow::startUpFinished, &window,
                     [&window, quitAfterStartUp](bool ready) {
                         if (quitAfterStartUp)
                             QCoreApplication::exit(ready ? 0 : 1);
                         else if (ready)
                             window.show();
                         else
                             QCoreApplication::exit(0);
                     });
    window.startUp();
    return app.exec();
}
