#pragma once

#include "app/Devices.h"
#include "core/KvdSettings.h"

#include <QMainWindow>
#include <QTimer>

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

    // The devices stay the caller's and must outlive the window.
    MainWindow(ProgramState& state, const Devices& devices, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up is over (ProgramStartUp): the menu lists the clients loaded, the first of them current, with
    // the saved options applied. The caller shows the window.
    void openMainMenu();
    // After openMainMenu(), once the window shows: the on-screen tests that a power cut or a crash broke off
    // (AddClientWorkflow::offerStoppedSittings); a client stored from one becomes current.
    void offerStoppedSittings();

    void RefreshNameDisplay();
    void activationHandling();
    bool numLockChoice() const { return m_numLockChoice; }
    bool menuActive() const { return m_menuActive; }
    // The record number of the client chosen in the list (the first client after a disk is loaded, the
    // client just stored after "Add New Client"); 0 when the disk holds none.
    int currentClient() const { return m_currentClient; }

Q_SIGNALS:
    void endRequested();
    // Options, "Change Program Folder...": whoever started the program runs the program folder window.
    void programFolderChangeRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenuBar();
    void buildContents();
    void applySavedOptions();
    void makeFirstClientCurrent();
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
