/*
 * Drives the main window of the client-entry program through real keyboard and mouse events, with
 * a fresh program state for each test. init() resets the shared program state and creates the
 * device doubles. start() then writes a client file, builds the window from the fixture state and
 * those doubles, requires start-up to end Ready, and waits until the window is exposed. Workflows
 * that open modal windows are scripted with ModalScript, whose steps run in order on each modal as
 * it appears. Each test then checks which windows appeared, what the client file and ini hold, and
 * that the main menu is active again.
 */
#include "../paperentry/QuestionTables.h"
#include "AppFixture.h"
#include "ModalScript.h"
#include "app/MainWindow.h"
#include "app/SelectEntryMethod.h"
#include "entry/ClientInfoForm.h"
#include "supervisor/SupervisorOptionsWindow.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using kvd::MessageBox;

namespace {

// Builds count names from "Client 1" to "Client count", so names(3) gives three entries and
// names(0) gives an empty list.
QStringList names(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result << QStringLiteral("Client %1").arg(i);
    return result;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<kvdtest::ProgramFixture> m_fixture;
    // Created in init() for every test; start() dereferences it, so start() may only run after
    // init().
    std::unique_ptr<kvdtest::DeviceDoubles> m_devices;
    // Null until start() builds it.
    std::unique_ptr<kvd::MainWindow> m_window;

    // Order matters here: the clients are written before the window is built, and the window is
    // shown only after start-up reports Ready.
    void start(const QStringList& clients)
    {
        m_fixture = std::make_unique<kvdtest::ProgramFixture>();
        m_fixture->writeClients(clients);
        m_window = std::make_unique<kvd::MainWindow>(m_fixture->state, m_devices->devices());
        QCOMPARE(kvdtest::runStartUp(*m_window, m_fixture->state, m_devices->folders),
                 kvdtest::StartUp::Ready);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Null if the window has no list named lbNameDisplay.
    QListWidget* list() const { return m_window->findChild<QListWidget*>(QStringLiteral("lbNameDisplay")); }
    // Finds a menu button by the index in its object name, so index 2 finds cmdMenuChoice_2;
    // callers pass MainWindow's enumerators.
    QPushButton* button(int i) const
    {
        return m_window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i));
    }

    // Clicks the centre of the row's visible rectangle, so the row must already be scrolled into
    // view; the twelve-client test scrolls first for that reason.
    void selectItem(int row)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(row)).center());
    }
    // Gives a text field of a window the focus, types a new value over the selected old one and leaves it.
    static void retype(QWidget* window, const char* fieldName, const QString& text)
    {
        auto* field = window->findChild<QLineEdit*>(QLatin1String(fieldName));
        QVERIFY(field);
        field->setFocus(Qt::TabFocusReason);
        // Selecting all first makes the typed text replace the old value instead of being inserted
        // into it; the Tab then moves focus out of the field.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Presses Return on a numbered menu button of any window, so the button is activated through
    // the keyboard rather than by a mouse click.
    static void pressButton(QWidget* window, int i)
    {
        QTest::keyClick(window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i)),
                        Qt::Key_Return);
    }

private Q_SLOTS:
    // Runs before every test, so no key state or folder answers carry over from an earlier test.
    void init()
    {
        kvdtest::resetProgramState();
        m_devices = std::make_unique<kvdtest::DeviceDoubles>();
    }
    void cleanup()
    {
        // The window is destroyed first, before the device doubles and fixture state it was
        // constructed from.
        m_window.reset();
        m_devices.reset();
        m_fixture.reset();
    }

    void listsEveryClientWithItsPaddedName()
    {
        start({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
        QCOMPARE(list()->count(), 3);
        // Each row is the 1-based number, a dash and the name, padded with spaces to 27
        // characters: "1-Ann" is 5 characters plus 22 spaces, and "3-Cy" is 4 plus 23.
        QCOMPARE(list()->item(0)->text(), QStringLiteral("1-Ann") + QString(22, u' '));
        QCOMPARE(list()->item(1)->text(), QStringLiteral("2-Bob") + QString(22, u' '));
        QCOMPARE(list()->item(2)->text(), QStringLiteral("3-Cy") + QString(23, u' '));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Norvane"));
    }

    void selectingAClientMakesItCurrentAndEnablesEdit()
    {
        start(names(12));
        QVERIFY(!button(kvd::MainWindow::EditCurrentClient)->isEnabled());

        // Row 11 of 12 may lie outside the visible area, so it is scrolled into view before its
        // rectangle is clicked.
        list()->scrollToItem(list()->item(11));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(11)).center());

        // currentClient() is 1-based: row 11 is client 12, and Up then moves it to 11.
        QCOMPARE(m_window->currentClient(), 12);
        QVERIFY(button(kvd::MainWindow::EditCurrentClient)->isEnabled());

        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Up);
        QCOMPARE(m_window->currentClient(), 11);
    }

    // The list comes to the keyboard with its cursor on the first client and nothing selected: the first
    // arrow key selects that client rather than moving past it; the next ones move.
    void firstArrowKeySelectsTheClientUnderTheCursor_data()
    {
        // Each row lists the keys pressed and the 1-based client expected afterwards; Down alone
        // and Up alone both land on client 1.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("current");
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << 1;
        QTest::newRow("up") << QList<int>{Qt::Key_Up} << 1;
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    }
    void firstArrowKeySelectsTheClientUnderTheCursor()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, current);
        start(names(3));
        list()->setFocus(Qt::TabFocusReason);
        QVERIFY(list()->selectedItems().isEmpty());
        for (int key : keys)
            QTest::keyClick(list(), Qt::Key(key));
        QCOMPARE(m_window->currentClient(), current);
        // Exactly one row is selected, the one at current - 1, since rows count from 0.
        QCOMPARE(list()->selectedItems(), QList<QListWidgetItem*>{list()->item(current - 1)});
        QVERIFY(button(kvd::MainWindow::EditCurrentClient)->isEnabled());
    }

    void listFocusHighlightsItsFrame()
    {
        start({QStringLiteral("Ann")});
        list()->setFocus();
        auto* frame = m_window->findChild<QGroupBox*>(QStringLiteral("fraClient"));
        // The frame's background is cyan while the list has focus and turns blue again when focus
        // moves to the Add button.
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(0, 255, 255));
        QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text(),
                 QStringLiteral("Use up or down arrow keys or mouse to select client."));
        button(kvd::MainWindow::AddNewClient)->setFocus();
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(0, 0, 255));
    }

    void emptyClientFileSendsListFocusToAdd()
    {
        start({});
        QCOMPARE(list()->count(), 0);
        list()->setFocus();
        // With no clients, focusing the list passes the focus on to the Add button, and Edit stays
        // disabled.
        QCOMPARE(QApplication::focusWidget(), button(kvd::MainWindow::AddNewClient));
        QVERIFY(!button(kvd::MainWindow::EditCurrentClient)->isEnabled());
    }

    void addingIsRefusedWhenTheDiskIsFull()
    {
        // Fifty clients is the full case: Add shows one "Data Disk Full" box, and neither the
        // store nor the file grows.
        start(names(50));
        button(kvd::MainWindow::AddNewClient)->setFocus();
        QTest::keyClick(button(kvd::MainWindow::AddNewClient), Qt::Key_Return);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Data Disk Full"));
        QCOMPARE(m_fixture->state.store.count(), 50);
        // The file keeps the size of 50 records at 253 bytes each, which is 12650 bytes.
        QCOMPARE(QFileInfo(m_fixture->clientFile()).size(), 50 * 253);
    }

    void cancelledAddLeavesTheClientFileAlone()
    {
        start(names(2));
        const QByteArray before = kvdtest::readFile(m_fixture->clientFile());
        kvdtest::ModalScript script;
        // The single step presses menu choice 4 of the entry-method window, which ends the add
        // without a new client. seen() names each modal that appeared, and unexpected() names any
        // modal beyond the script.
        script.then([](QWidget* entryMethod) {
            QTest::keyClick(entryMethod->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_4")),
                            Qt::Key_Return);
        });
        QTest::keyClick(button(kvd::MainWindow::AddNewClient), Qt::Key_Return);
        QCOMPARE(script.seen(), QStringList{QStringLiteral("frmSelectEntryMethod")});
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(kvdtest::readFile(m_fixture->clientFile()), before);
        QCOMPARE(list()->count(), 2);
        QVERIFY(m_window->menuActive());
    }

    // After a workflow the main window is active again with the keyboard focus on the button that started
    // it, even when the window system left another window active as the chain's windows closed.
    void mainWindowTakesTheKeyboardBackAfterAWorkflow()
    {
        start(names(2));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // A plain top-level widget that the last step shows and activates, so the main window is
        // not the active one when the chain of modals closes.
        QWidget elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("Another program"));
        kvdtest::ModalScript script;
        script
            .then([](QWidget* entryMethod) {
                pressButton(entryMethod, kvd::SelectEntryMethodWindow::EnterFromAnswerSheet);
            })
            .then([&elsewhere](QWidget* info) {
                pressButton(info, 1); // "Cancel Input" closes client information and the entry method
                elsewhere.show();
                elsewhere.activateWindow();
            });
        QTest::keyClick(button(kvd::MainWindow::AddNewClient), Qt::Key_Return);
        QCOMPARE(script.seen(),
                 (QStringList{QStringLiteral("frmSelectEntryMethod"), QStringLiteral("frmClientInfo")}));

        // Waits until the main window is active again, then checks that focus is back on the Add
        // button that started the workflow.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(QApplication::focusWidget(), button(kvd::MainWindow::AddNewClient));
        QCOMPARE(m_window->currentClient(), 1); // the dropped client changed nothing
    }

    // Client information, court history and the answers of the selected client; each confirmed window writes
    // it.
    void editWorkflowSavesTheSelectedClient()
    {
        // Start-up runs with an empty file. Complete clients are then written and loaded into the
        // store, the question table is filled, and activationHandling() runs before the list is
        // used.
        start({});
        m_fixture->writeClients(
            kvdtest::completeClients({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")}));
        QVERIFY(m_fixture->state.store.LoadClients(m_fixture->dataDir()).ok());
        QVERIFY(kvdtest::fillQuestionTable(m_fixture->state.questionDb, kvdtest::sheetAnswers()));
        m_window->activationHandling();
        const QByteArray before = kvdtest::readFile(m_fixture->clientFile());
        // Row 1 is Bob, who is client 2.
        selectItem(1);
        QCOMPARE(m_window->currentClient(), 2);

        bool editModeSeen = false;
        kvdtest::ModalScript script;
        script
            .then([&](QWidget* info) {
                // The information window must be in edit mode when opened from Edit; the flag is
                // kept so it can be checked after the script ends.
                editModeSeen = static_cast<kvd::ClientInfoForm*>(info)->editMode();
                retype(info, "txtAge", QStringLiteral("41"));
                pressButton(info, 0);
            })
            .then([](QWidget* court) {
                retype(court, "txtFirstArrest", QStringLiteral("19"));
                pressButton(court, 0);
            })
            .then([](QWidget* grid) {
                // The four answers are typed into whatever widget has focus in the answer grid.
                for (char answer : {'1', '0', '2', '1'})
                    QTest::keyClick(QApplication::focusWidget(), answer);
                pressButton(grid, 0);
            });
        QTest::keyClick(button(kvd::MainWindow::EditCurrentClient), Qt::Key_Return);

        QCOMPARE(script.seen(),
                 (QStringList{QStringLiteral("frmClientInfo"), QStringLiteral("frmCourtHistory"),
                              QStringLiteral("frmNewEntry")}));
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(editModeSeen);
        const QByteArray after = kvdtest::readFile(m_fixture->clientFile());
        // Record 2 is rewritten in place: the file size is unchanged, and records 1 and 3 stay the
        // same byte for byte.
        QCOMPARE(after.size(), before.size());
        QCOMPARE(kvdtest::recordOf(after, 1), kvdtest::recordOf(before, 1));
        QCOMPARE(kvdtest::recordOf(after, 3), kvdtest::recordOf(before, 3));
        kvd::ClientRecord expected = kvdtest::completeClient(QStringLiteral("Bob"));
        expected.set(kvd::Field::Age, QStringLiteral("41"));
        expected.set(kvd::Field::timeseditted, QStringLiteral("1"));
        expected.set(kvd::Field::AgeAtFirstArrest, QStringLiteral("19"));
        // The four keyed answers come first, and the remaining 157 of the 161 positions hold '2'.
        expected.set(kvd::Field::Answers, QStringLiteral("1021") + QString(157, u'2'));
        QCOMPARE(kvdtest::recordOf(after, 2), expected.bytes());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(m_window->menuActive());
        // After the workflow, the main menu frame is visible again and the list still holds all
        // three clients.
        QVERIFY(m_window->findChild<QFrame*>(QStringLiteral("frMainMenu"))->isVisible());
        QCOMPARE(list()->count(), 3);
    }

    void editCancelledInClientInformationWritesNothing()
    {
        start({});
        m_fixture->writeClients(kvdtest::completeClients({QStringLiteral("Ann"), QStringLiteral("Bob")}));
        QVERIFY(m_fixture->state.store.LoadClients(m_fixture->dataDir()).ok());
        m_window->activationHandling();
        const QByteArray before = kvdtest::readFile(m_fixture->clientFile());
        selectItem(0);

        kvdtest::ModalScript script;
        script.then([](QWidget* info) {
            retype(info, "txtAge", QStringLiteral("55"));
            pressButton(info, 1);
        });
        QTest::keyClick(button(kvd::MainWindow::EditCurrentClient), Qt::Key_Return);

        QCOMPARE(script.seen(), QStringList{QStringLiteral("frmClientInfo")});
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(kvdtest::readFile(m_fixture->clientFile()), before);
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(m_window->menuActive());
    }

    // Names deleted in the supervisor options show scrambled in the list once the main menu is back.
    void supervisorOptionsReturnToTheRebuiltList()
    {
        start({QStringLiteral("Ann"), QStringLiteral("Bob")});
        // The preset Yes answers the warning box shown before names are deleted.
        MessageBox::presetAnswers({MessageBox::Yes});
        kvdtest::ModalScript script;
        script.then([](QWidget* options) {
            options->findChild<QTabWidget*>(QStringLiteral("sstSupervisorOperations"))
                ->setCurrentIndex(kvd::SupervisorOptionsWindow::DeleteNamesTab);
            pressButton(options, kvd::SupervisorOptionsWindow::ExecuteSelection);
        });
        QTest::keyClick(button(kvd::MainWindow::SupervisorOptions), Qt::Key_Return);

        QCOMPARE(script.seen(), QStringList{QStringLiteral("frmSupervisorOptions")});
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(list()->count(), 2);
        for (int row = 0; row < 2; ++row) {
            const QString text = list()->item(row)->text();
            // Each row keeps its number prefix and its 27-character width, but neither original
            // name appears in it.
            QVERIFY2(text.startsWith(QString::number(row + 1) + u'-') && text.size() == 27, qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("Ann")) && !text.contains(QStringLiteral("Bob")));
        }
        QCOMPARE(MessageBox::takeShown().size(), 2); // the warning and the closing message
        QVERIFY(m_window->menuActive());
    }

    // The Verify Data tab opens the verification of the current client's keyed answers; cancelled, nothing
    // is written.
    void supervisorOptionsVerifyTheCurrentClient()
    {
        start({QStringLiteral("Ann"), QStringLiteral("Bob")});
        const QByteArray before = kvdtest::readFile(m_fixture->clientFile());
        kvdtest::ModalScript script;
        script
            .then([](QWidget* options) {
                options->findChild<QTabWidget*>(QStringLiteral("sstSupervisorOperations"))
                    ->setCurrentIndex(kvd::SupervisorOptionsWindow::VerifyDataTab);
                pressButton(options, kvd::SupervisorOptionsWindow::ExecuteSelection);
            })
            .then([](QWidget* verify) {
                // Cancel closes the verification window; the file comparison below shows that
                // nothing was written.
                QTest::mouseClick(verify->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                                  Qt::LeftButton);
            });
        QTest::keyClick(button(kvd::MainWindow::SupervisorOptions), Qt::Key_Return);

        QCOMPARE(script.seen(),
                 (QStringList{QStringLiteral("frmSupervisorOptions"), QStringLiteral("frmVerify")}));
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(kvdtest::readFile(m_fixture->clientFile()), before);
        QVERIFY(m_window->menuActive());
    }

    void optionsAreToggledAndSaved()
    {
        start({});
        auto* numLock = m_window->findChild<QAction*>(QStringLiteral("mnuOptionsNumLock"));
        auto* printDos = m_window->findChild<QAction*>(QStringLiteral("mnuOptionsPrintDOS"));
        // NumLock starts checked, and each trigger flips the option and writes it to the ini as
        // True or False. One trigger of PrintDOS turns the state's PrintDOS off.
        QVERIFY(numLock->isChecked());
        numLock->trigger();
        QVERIFY(!numLock->isChecked());
        QVERIFY(!m_window->numLockChoice());
        printDos->trigger();
        QVERIFY(!m_fixture->state.PrintDOS);
        const QString ini = m_fixture->ini();
        QVERIFY(ini.contains(QStringLiteral("NumLock=False")));
        QVERIFY(ini.contains(QStringLiteral("PrintDOS=False")));
        numLock->trigger();
        QVERIFY(m_fixture->ini().contains(QStringLiteral("NumLock=True")));
    }

    // Once a second the key is put back in the chosen state, whatever the user did to it meanwhile.
    void numLockIsKeptInTheChosenState()
    {
        start({});
        kvdtest::FakeNumLockKey& key = m_devices->numLock;
        // The key starts off; the program turns it on within three seconds, which is longer than
        // its one-second period.
        QVERIFY(!key.isOn());
        QTRY_VERIFY_WITH_TIMEOUT(key.isOn(), 3000);

        m_window->findChild<QAction*>(QStringLiteral("mnuOptionsNumLock"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!key.isOn(), 3000);
        // The test's own press turns the key on against the chosen state, and a later tick turns
        // it off again.
        key.press();
        QVERIFY(key.isOn());
        QTRY_VERIFY_WITH_TIMEOUT(!key.isOn(), 3000);
        QCOMPARE(key.changes(), 3);
    }

    void badDriveFromTheMenuKeepsThePreviousFolder()
    {
        start({QStringLiteral("Ann")});
        // No answers the one message box, and the folder picker returns a folder that does not
        // exist.
        MessageBox::presetAnswers({MessageBox::No});
        m_devices->folders.answers = {m_fixture->root.filePath(QStringLiteral("nowhere"))};
        // Handles the drive dialog when it opens: Browse takes the missing folder from the picker,
        // then Done closes the dialog.
        kvdtest::whenModalShown([](QWidget* dialog) {
            QVERIFY(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdBrowse")), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdDone")), Qt::LeftButton);
        });
        m_window->findChild<QAction*>(QStringLiteral("mnuDrive"))->trigger();

        // The bad folder is refused: one box is shown, the store and the list still hold the one
        // client, and the ini still names the original data folder.
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(m_fixture->state.store.count(), 1);
        QCOMPARE(list()->count(), 1);
        QVERIFY(m_fixture->ini().contains(QStringLiteral("FilePath=%1").arg(m_fixture->dataDir())));
        QVERIFY(m_window->isVisible());
    }

    void exitClosesTheWindow()
    {
        start({});
        QTest::keyClick(button(kvd::MainWindow::ExitApplication), Qt::Key_Return);
        // Exit hides the main window.
        QVERIFY(!m_window->isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
