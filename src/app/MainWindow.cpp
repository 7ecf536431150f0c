/*
 * Runs the main menu window. It holds the record number of the current client and fills the client
 * list from the store in ProgramState. Each menu choice runs a workflow of modal windows: the menu
 * frame is hidden and m_menuActive is false until returnFromWorkflow shows the menu again and
 * refreshes it. Every window activation runs activationHandling, which resets the menu, refills
 * the list and, while m_returnFlag is set, deletes hidden dialogs parented to this window. The num
 * lock and print-to-DOS options are saved through m_settings, and a one-second timer keeps num
 * lock at the chosen state. The caller constructs the window, then calls openMainMenu, then
 * offerStoppedSittings.
 */
#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/AddClientWorkflow.h"
#include "app/DriveSelect.h"
#include "app/Logo.h"
#include "core/Clock.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/ProgramTitle.h"
#include "core/SittingJournal.h"
#include "entry/ClientEntryWorkflow.h"
#include "paperentry/ResponseGridForm.h"
#include "paperentry/VerifyForm.h"
#include "scanner/ScannerChecks.h"
#include "scanner/ScannerSource.h"
#include "supervisor/SupervisorOptionsWindow.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/NumLock.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvd {

namespace {

// Listed in the order of the Choice values, because onMenuChoice and m_menu->button() use these
// indexes.
constexpr MenuChoiceText MenuEntries[] = {
    {"Edit Current Client", "Edit client's information."},
    {"Add New Client", "Enter a new client. Test client on computer or enter data from answer sheet."},
    {"Supervisor Options", "Print client report, verify data entry or delete client names."},
    {"Exit Application", "Quit the program."},
};
// The index of the last entry. selectDrive's loop runs from 0 up to and including it, covering all
// four buttons.
constexpr int LastChoice = 3;
// The role of a client list entry that holds the client's record number.
constexpr int RecordNumberRole = Qt::UserRole;

} // namespace

// The settings object reads the settings file inside the program folder held by state.
MainWindow::MainWindow(ProgramState& state, const Devices& devices, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_settings(programFileOf(state, SettingsFileName)),
      m_devices(devices)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProgramTitle);
    buildMenuBar();
    buildContents();
    m_numLockTimer.setObjectName(QStringLiteral("timNumLock"));
    // The timer is only configured here; applySavedOptions starts it, and only when the num lock
    // device is available.
    m_numLockTimer.setInterval(1000);
    connect(&m_numLockTimer, &QTimer::timeout, this, &MainWindow::keepNumLock);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenuBar()
{
    auto* bar = menuBar();
    auto* exitAction = bar->addAction(QStringLiteral("E&xit!"));
    exitAction->setObjectName(QStringLiteral("mnuExit"));
    // The bar's top-level Exit item closes the window directly, with no menu under it.
    connect(exitAction, &QAction::triggered, this, &MainWindow::close);

    auto* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuAudio"));
    auto* drive = options->addAction(QStringLiteral("Select &Drive"));
    drive->setObjectName(QStringLiteral("mnuDrive"));
    connect(drive, &QAction::triggered, this, &MainWindow::selectDrive);
    auto* programFolder = options->addAction(QStringLiteral("Change Program &Folder..."));
    programFolder->setObjectName(QStringLiteral("mnuProgramFolder"));
    // Connected signal to signal: the window only forwards the request, and whoever listens
    // changes the folder.
    connect(programFolder, &QAction::triggered, this, &MainWindow::programFolderChangeRequested);
    m_numLockAction = options->addAction(QStringLiteral("&Num Lock Always On"));
    m_numLockAction->setObjectName(QStringLiteral("mnuOptionsNumLock"));
    m_numLockAction->setCheckable(true);
    // The action is checkable, so triggering it already flips its check mark. toggleNumLock flips
    // m_numLockChoice and then sets the mark from it, which keeps the two in step.
    connect(m_numLockAction, &QAction::triggered, this, &MainWindow::toggleNumLock);
    m_printDosAction = options->addAction(QStringLiteral("&Print to DOS port"));
    m_printDosAction->setObjectName(QStringLiteral("mnuOptionsPrintDOS"));
    m_printDosAction->setCheckable(true);
    connect(m_printDosAction, &QAction::triggered, this, &MainWindow::togglePrintDOS);

    auto* about = bar->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::buildContents()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* logo = new QLabel(central);
    logo->setObjectName(QStringLiteral("imgZLMLogo"));
    logo->setPixmap(paintProductLogo(QSize(300, 120)));
    logo->setAccessibleName(QStringLiteral("Norvane logo"));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    auto* row = new QHBoxLayout;
    m_msgPanel = createMsgPanel(central);
    m_menu = new MenuChoices(this, m_msgPanel, LastChoice);
    m_menuFrame = new QFrame(central);
    m_menuFrame->setObjectName(QStringLiteral("frMainMenu"));
    m_menu->addChoices(MenuEntries, m_menuFrame, new QVBoxLayout(m_menuFrame));
    connect(m_menu, &MenuChoices::chosen, this, &MainWindow::onMenuChoice);
    row->addStretch();
    row->addWidget(m_menuFrame);

    m_clientFrame = new QGroupBox(QStringLiteral("Client List"), central);
    m_clientFrame->setObjectName(QStringLiteral("fraClient"));
    auto* clientLayout = new QVBoxLayout(m_clientFrame);
    m_nameDisplay = new QListWidget(m_clientFrame);
    m_nameDisplay->setObjectName(QStringLiteral("lbNameDisplay"));
    m_nameDisplay->setAccessibleName(QStringLiteral("Client List"));
    QFont fixed(QStringLiteral("Liberation Mono"));
    fixed.setStyleHint(QFont::Monospace);
    m_nameDisplay->setFont(fixed);
    // Wide enough for 32 'M' characters in the monospaced font, so a client line is not cut.
    m_nameDisplay->setMinimumWidth(m_nameDisplay->fontMetrics().horizontalAdvance(QString(32, u'M')));
    // Lets eventFilter see the list's focus and key events.
    m_nameDisplay->installEventFilter(this);
    clientLayout->addWidget(m_nameDisplay);
    setFrameHighlighted(m_clientFrame, false);
    connect(m_nameDisplay, &QListWidget::itemSelectionChanged, this, &MainWindow::onClientSelected);
    row->addWidget(m_clientFrame);
    row->addStretch();

    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    layout->addWidget(m_msgPanel);
    setCentralWidget(central);
    setMinimumSize(760, 540);
    // Tab goes from the Exit button to the client list.
    setTabOrder(m_menu->button(LastChoice), m_nameDisplay);
}

// The clients of a disk just loaded: the first of them is current.
void MainWindow::makeFirstClientCurrent()
{
    // Record numbers start at 1; 0 means the disk holds no client.
    m_currentClient = m_state.store.count() > 0 ? 1 : 0;
}

void MainWindow::openMainMenu()
{
    // m_menuActive must be true before activationHandling runs, or RefreshNameDisplay returns
    // without filling the list.
    makeFirstClientCurrent();
    if (!isMaximized())
        CenterWindow(this);
    m_menuActive = true;
    activationHandling();
    applySavedOptions();
    m_returnFlag = true;
    ShowIdle();
}

void MainWindow::applySavedOptions()
{
    m_numLockChoice = m_settings.GetNumLockSetting();
    m_numLockAction->setChecked(m_numLockChoice);
    // PrintDOS lives in the shared ProgramState, so workflows that print see the saved choice.
    m_state.PrintDOS = m_settings.GetPrintDOSSetting();
    m_printDosAction->setChecked(m_state.PrintDOS);
    if (m_devices.numLock.available())
        m_numLockTimer.start();
}

void MainWindow::RefreshNameDisplay()
{
    const ClientStore& store = m_state.store;
    // With no clients, or while a workflow runs, the list is left exactly as it is, not cleared.
    if (store.count() <= 0 || !m_menuActive)
        return;
    m_nameDisplay->clear();
    // Rows map to record numbers 1 to count. Each item stores its number under RecordNumberRole,
    // so the selection maps back without parsing the text.
    for (int i = 1; i <= store.count(); ++i) {
        auto* item = new QListWidgetItem(clientListText(m_state.store, i), m_nameDisplay);
        item->setData(RecordNumberRole, i);
    }
}

void MainWindow::activationHandling()
{
    ResetMenuChoices(this, LastChoice);
    if (m_state.store.count() == 0)
        m_currentClient = 0;
    RefreshNameDisplay();
    updateEditButton();
    // m_returnFlag is false only during the edit workflow. While it is false, activations leave
    // the workflow's hidden dialogs alone instead of deleting them.
    if (m_returnFlag) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (dialog && !dialog->isVisible() && dialog->parent() == this)
                dialog->deleteLater();
        }
    }
}

bool MainWindow::event(QEvent* event)
{
    // The base class handles the event first; every WindowActivate then refreshes the menu and
    // list, and the base class's result is returned.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        activationHandling();
    return handled;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_nameDisplay) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // An empty list refuses the focus: it goes to Add New Client, and the event is
            // consumed.
            if (m_state.store.count() < 1) {
                m_menu->button(AddNewClient)->setFocus(Qt::TabFocusReason);
                return true;
            }
            setFrameHighlighted(m_clientFrame, true);
            m_msgPanel->setText(QStringLiteral("Use up or down arrow keys or mouse to select client."));
            updateEditButton();
            break;
        case QEvent::FocusOut:
            setFrameHighlighted(m_clientFrame, false);
            m_msgPanel->clear();
            break;
        case QEvent::KeyPress:
            // When nothing is selected, the first arrow key is consumed here and only selects a
            // row.
            if (selectFirstByArrowKey(static_cast<QKeyEvent*>(event)))
                return true;
            updateEditButton();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A list box with nothing selected takes the first Up or Down as "select the client under the cursor" (the
// first one when the list has just been given the focus), so a supervisor never skips past client 1.
bool MainWindow::selectFirstByArrowKey(const QKeyEvent* key)
{
    const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    // Keypad arrows carry KeypadModifier, so they still count; any other modifier lets the key
    // through. Example: 5 clients, nothing selected, currentRow() -1, so qMax makes row 0, client
    // 1, current.
    if (!arrow || (key->modifiers() & ~Qt::KeypadModifier) || m_nameDisplay->count() == 0 ||
        !m_nameDisplay->selectedItems().isEmpty())
        return false;
    m_nameDisplay->setCurrentRow(qMax(m_nameDisplay->currentRow(), 0));
    return true;
}

void MainWindow::updateEditButton()
{
    const auto selected = m_nameDisplay->selectedItems();
    // Edit is enabled only when a row is selected and its text is not empty.
    m_menu->button(EditCurrentClient)->setEnabled(!selected.isEmpty() && !selected.first()->text().isEmpty());
}

void MainWindow::onClientSelected()
{
    const auto selected = m_nameDisplay->selectedItems();
    if (!selected.isEmpty())
        m_currentClient = selected.first()->data(RecordNumberRole).toInt();
    updateEditButton();
}

void MainWindow::onMenuChoice(int index)
{
    switch (index) {
    case EditCurrentClient:
        runEditWorkflow();
        break;
    case AddNewClient:
        runAddWorkflow();
        break;
    case SupervisorOptions:
        runSupervisorWorkflow();
        break;
    case ExitApplication:
        close();
        break;
    default:
        break;
    }
}

void MainWindow::runEditWorkflow()
{
    // The choice can arrive while the Edit button is disabled, meaning no usable client is
    // selected; nothing runs then.
    if (!m_menu->button(EditCurrentClient)->isEnabled())
        return;
    // Clearing the flag keeps activationHandling from deleting the workflow's hidden dialogs while
    // the workflow runs. It is set again before returning.
    m_returnFlag = false;
    m_menuActive = false;
    m_menuFrame->hide();
    // Client information, court history and the answers of the current client; each confirmed window writes
    // it.
    ClientEntryWorkflow(m_state.store, EntryMode::Edit, m_devices.clock.today(), m_currentClient)
        .run(this, [this](QWidget* parent, EnteredClient& client) {
            // The answers step: a modal response grid over the workflow's window. Its result tells
            // the workflow whether the answers were confirmed.
            ResponseGridForm grid(m_state.store, client, EntryMode::Edit, m_state.questionDb, parent);
            return grid.exec() == QDialog::Accepted;
        });
    m_returnFlag = true;
    returnFromWorkflow(EditCurrentClient);
}

void MainWindow::runAddWorkflow()
{
    // The check comes before the menu is hidden, so a full disk only shows the message and leaves
    // the menu as it is.
    if (m_state.store.count() >= ClientStore::MaxClients) {
        MessageBox::show(this, QStringLiteral("Data Disk Full"),
                         QStringLiteral("This data disk already holds %1 clients, the most it can hold.\n\n"
                                        "Insert another data disk and choose Select Drive from the Options "
                                        "menu to add more clients.")
                             .arg(ClientStore::MaxClients),
                         MessageBox::Exclamation);
        return;
    }
    m_menuActive = false;
    m_menuFrame->hide();
    // run() returns the record number of the client it stored. A value of 0 or less leaves the
    // current client unchanged.
    AddClientWorkflow workflow(m_state, m_devices.narration, m_devices.clock.today(), &m_devices.scanner,
                               &m_devices.printer);
    // The client just stored is the current one.
    if (const int stored = workflow.run(this); stored > 0)
        m_currentClient = stored;
    returnFromWorkflow(AddNewClient);
}

void MainWindow::offerStoppedSittings()
{
    // With no stopped sittings in the program folder's journal, the menu is never hidden.
    if (SittingJournal::inFolder(m_state.programFolder).isEmpty())
        return;
    m_menuActive = false;
    m_menuFrame->hide();
    AddClientWorkflow workflow(m_state, m_devices.narration, m_devices.clock.today(), &m_devices.scanner,
                               &m_devices.printer);
    // The current client changes only when a sitting was taken up and a client was stored from it.
    if (workflow.offerStoppedSittings(this) && workflow.storedClient() > 0)
        m_currentClient = workflow.storedClient();
    returnFromWorkflow(AddNewClient);
}

void MainWindow::runSupervisorWorkflow()
{
    m_menuActive = false;
    m_menuFrame->hide();
    {
        const auto verifyData = [this](QWidget* parent, int number) {
            VerifyForm verify(m_state.store, number, parent);
            verify.exec();
        };
        const NamePlaces places{m_state.programFolder, &m_state.scannedDb,
                                m_devices.scanner.source().sheetsReadFolder()};
        SupervisorOptionsWindow window(m_state.store, m_currentClient, places,
                                       SupervisorDevices{m_devices.printer, m_devices.saveFilePicker},
                                       m_state.secretCode, verifyData, this);
        window.exec();
        // The supervisor window may change the current client, so its value is read back.
        m_currentClient = window.currentClient();
    }
    returnFromWorkflow(SupervisorOptions);
}

// Shows the menu again and takes the keyboard back for it: the window system may have left another window
// active while the workflow's windows closed.
void MainWindow::returnFromWorkflow(int startedFrom)
{
    m_menuFrame->show();
    m_menuActive = true;
    activationHandling();
    raise();
    activateWindow();
    QPushButton* button = m_menu->button(startedFrom);
    // The button that started the workflow gets the focus. When it is disabled, as Edit is with
    // nothing selected, Add New Client gets it instead.
    if (!button->isEnabled())
        button = m_menu->button(AddNewClient);
    button->setFocus(Qt::OtherFocusReason);
}

void MainWindow::selectDrive()
{
    // The EndProgram outcome emits endRequested and then closes the main window.
    if (DriveSelect(this, m_settings, m_state, m_devices.folderPicker).run(false) ==
        DriveSelect::Outcome::EndProgram) {
        Q_EMIT endRequested();
        close();
        return;
    }
    makeFirstClientCurrent();
    // Cleared here because RefreshNameDisplay leaves the list untouched when the new disk holds no
    // clients, which would keep the old disk's names.
    m_nameDisplay->clear();
    RefreshNameDisplay();
    // Every button is enabled, then Edit is narrowed again to whether a client is selected.
    for (int i = 0; i <= LastChoice; ++i)
        m_menu->button(i)->setEnabled(true);
    updateEditButton();
}

void MainWindow::toggleNumLock()
{
    m_numLockChoice = !m_numLockChoice;
    m_numLockAction->setChecked(m_numLockChoice);
    // The new choice is saved at once.
    m_settings.SaveNumLockSetting(m_numLockChoice);
}

void MainWindow::togglePrintDOS()
{
    m_state.PrintDOS = !m_state.PrintDOS;
    m_printDosAction->setChecked(m_state.PrintDOS);
    m_settings.SavePrintDOSSetting(m_state.PrintDOS);
}

void MainWindow::keepNumLock()
{
    // Runs every second. It forces num lock back to the choice in either direction, so with the
    // choice off it turns num lock off too.
    if (m_devices.numLock.available() && m_devices.numLock.isOn() != m_numLockChoice)
        m_devices.numLock.setOn(m_numLockChoice);
}

void MainWindow::showAbout()
{
    AboutWindow about(this, {}, m_state.programFolder);
    // Shown as an ordinary modal window, not as the start-up splash.
    about.setSplash(false);
    about.exec();
}

} // namespace kvd
