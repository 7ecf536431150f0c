#pragma once

#include "app/AboutWindow.h"

#include <QObject>

#include <memory>

class QWidget;

namespace kvd {

class FolderPicker;
struct ProgramState;

// The start-up of a run on its settled program folder, before the main menu shows: the two databases are
// opened, the paths and the secret code of kvd.ini read, the data disk settled (DriveSelect), and the clients
// loaded behind the splash window, which stays a few seconds after loading. Whenever a database or the client
// file cannot be opened the user is asked in a modal box whether to try again. finished() tells the end.
class ProgramStartUp : public QObject
{
    Q_OBJECT
public:
    // state and folderPicker (for the drive selection's "Browse...") must outlive the start-up; the drive
    // selection's windows go over dialogParent; splashTiming paces the splash.
    ProgramStartUp(ProgramState& state, FolderPicker& folderPicker, AboutTiming splashTiming = {},
                   QWidget* dialogParent = nullptr);
    ~ProgramStartUp() override;

    // Starts: returns once the splash is revealing its logo (or at once when start-up ended before it).
    void run();

Q_SIGNALS:
    // ready: the state holds the open databases and the loaded clients, and the main menu may show;
    // otherwise the program is to end. It comes through the event loop, never from within run().
    void finished(bool ready);

private:
    bool openDatabases();
    void loadClientsBehindSplash();
    void dropSplash();
    void end(bool ready);

    ProgramState& m_state;
    FolderPicker& m_folderPicker;
    AboutTiming m_splashTiming;
    QWidget* m_dialogParent;
    std::unique_ptr<AboutWindow> m_splash;
};

} // namespace kvd
