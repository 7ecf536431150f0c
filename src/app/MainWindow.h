#pragma once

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
class NarrationPlayer;
class NumLockKey;
struct ProgramState;

// The hub of the program: the client list, the four menu buttons and the Options menu. Every workflow starts
// here as a chain of modal windows and comes back here.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum Choice { EditCurrentClient = 0, AddNewClient = 1, SupervisorOptions = 2, ExitApplication = 3 };

    // narration speaks the on-screen tests; it must outlive the window.
    MainWindow(ProgramState& state, std::unique_ptr<NumLockKey> numLock, NarrationPlayer& narration,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the databases, settles the data folder and loads the clients behind the splash window.
    // False when the program is to end instead.
    bool startUp();

    void RefreshNameDisplay();
    void activationHandling();
    bool numLockChoice() const { return m_numLockChoice; }
    bool menuActive() const { return m_menuActive; }

Q_SIGNALS:
    void endRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenuBar();
    void buildContents();
    bool openDatabases();
    bool runSplashAndLoad();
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
    void notAvailableYet();

    ProgramState& m_state;
    KvdSettings m_settings;
    std::unique_ptr<NumLockKey> m_numLock;
    NarrationPlayer& m_narration;
    bool m_numLockChoice = true;
    bool m_returnFlag = true;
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
