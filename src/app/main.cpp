#include "app/Application.h"
#include "app/MainWindow.h"
#include "core/InstanceGuard.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "presentation/QtNarrationPlayer.h"
#include "ui/NumLock.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kvd::configureApplication();

    kvd::LocalInstanceGuard guard(kvd::programFolder());
    if (!kvd::claimProgramFolder(guard))
        return 0;

    kvd::ProgramState state;
    kvd::QtNarrationPlayer narration;
    kvd::MainWindow window(state, kvd::createNumLockKey(), narration);
    QObject::connect(&guard, &kvd::InstanceGuard::showRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    if (!window.startUp())
        return 0;
    window.show();
    return app.exec();
}
