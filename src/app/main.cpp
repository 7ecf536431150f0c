#include "app/Application.h"
#include "app/Devices.h"
#include "app/MainWindow.h"
#include "core/InstanceGuard.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kvd::configureApplication();

    kvd::LocalInstanceGuard guard(kvd::programFolder());
    if (!kvd::claimProgramFolder(guard))
        return 0;

    kvd::ProgramState state;
    const kvd::SystemDevices devices;
    kvd::MainWindow window(state, devices.devices());
    QObject::connect(&guard, &kvd::InstanceGuard::showRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&window, &kvd::MainWindow::startUpFinished, &window, [&window](bool ready) {
        if (ready)
            window.show();
        else
            QCoreApplication::exit(0);
    });
    window.startUp();
    return app.exec();
}
