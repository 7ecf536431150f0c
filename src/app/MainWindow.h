#pragma once

#include "app/AboutWindow.h"
#include "app/Devices.h"
#include "core/KvdSettings.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

class QAction;
class QKeyEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;

namespace kvd {

class HelpLine;
class MenuChoices;
struct ProgramState;

// The hub of the program: the client list, the four menu buttons and the Options menu. Every workflow starts
// here as a chain of modal windows and comes back here.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum Choice { EditCurrentClient = 0, AddNewClient = 1, SupervisorOptions = 2, ExitApplication = 3 };

    // The devices stay the caller's and must outlive the window. splashTiming paces the start-up splash.
    MainWindow(ProgramState& state, const Devices& devices, AboutTiming splashTiming = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Starts the start-up: opens the databases, settles the data folder and loads the clients behind the
    // splash window, asking the user in modal boxes whenever one of them fails. The splash stays a few
    // seconds after loading; startUpFinished() tells when start-up is over.
    void startUp();

    void RefreshNameDisplay();
    void activationHandling();
    bool numLockChoice() const { return m_numLockChoice; }
    bool menuActive() const { return m_menuActive; }
    // The record number of the client chosen in the list (the first client after a disk is loaded, the
    // client just stored after "Add New Client"); 0 when the disk holds none.
    int currentClient() const { return m_currentClient; }

Q_SIGNALS:
    void endRequested();
    // Start-up is over: ready when the main window may be shown, otherwise the program is to end. It comes
    // through the event loop, never from within startUp().
    void startUpFinished(bool ready);
    // Options, "Change Program Folder...": whoever started the program runs the program folder window.
    void programFolderChangeRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenuBar();
    void buildContents();
    bool openDatabases();
    void runSplashAndLoad();
    void loadClientsBehindSplash();
    void finishStartUp();
    void dropSplash();
    void endStartUp(bool ready);
    void applySavedOptions();
    void updateEditButton();
    bool selectFirstByArrowKey(const QKeyEvent* key);
    void onClientSelected();
    void onMenuChoice(int index);
    void runEditWorkflow();
    void runAddWorkflow();
    void runSupervisorWorkflow();
    void returnFromWorkflow(int startedFrom);
    void selectDrive();
    void toggleNumLock();
    void togglePrintDOS();
    void showAbout();
    void keepNumLock();

    ProgramState& m_state;
    KvdSettings m_settings;
    Devices m_devices;
    AboutTiming m_splashTiming;
    std::unique_ptr<AboutWindow> m_splash;
    bool m_numLockChoice = true;
    bool m_returnFlag = true;
    int m_currentClient = 0;
    bool m_menuActive = false; // control is back at the main menu
    QTimer m_numLockTimer;
    MenuChoices* m_menu = nullptr;
    QFrame* m_menuFrame = nullptr;
    QGroupBox* m_clientFrame = nullptr;
    QListWidget* m_nameDisplay = nullptr;
    HelpLine* m_msgPanel = nullptr;
    QAction* m_numLockAction = nullptr;
    QAction* m_printDosAction = nullptr;
};

} // namespace kvd
