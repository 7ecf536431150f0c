/*
 * Tests the entry-method window together with the add-client workflow attached to it. They cover
 * the help lines and buttons, the scanner check that enables scanning, the question about staged
 * clients and the batch settings, the cancel paths, and the on-screen and paper chains through to
 * the client file. Each test gets a fresh fixture with two clients on file; verifyNothingStored
 * compares the client file and the store's count against that start. A ModalScript answers each
 * modal window in the order it opens. ProbedWorkflow stands in for the windows after client entry
 * so the tests can see what was handed to them.
 */
#include "../paperentry/QuestionTables.h"
#include "../presentation/PresentationFixture.h"
#include "AppFixture.h"
#include "EntryTyping.h"
#include "FakeScannerSource.h"
#include "ModalScript.h"
#include "app/AddClientWorkflow.h"
#include "app/SelectEntryMethod.h"
#include "core/SittingJournal.h"
#include "records/ClientStore.h"
#include "records/Database.h"
#include "scanner/ScannerChecks.h"
#include "ui/MenuChoices.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

using kvd::Field;
using kvd::MessageBox;
using kvd::SelectEntryMethodWindow;

using namespace kvdtest;
using namespace Qt::StringLiterals;

namespace {

// The add-client workflow with the windows of later steps replaced: it notes what the chain handed over
// (the step and the new client at that moment) and can pretend the later window was completed.
class ProbedWorkflow : public kvd::AddClientWorkflow
{
public:
    // Passes only the fixture's state and narration and today's date to the real workflow.
    explicit ProbedWorkflow(kvdtest::ProgramFixture& fixture)
        : AddClientWorkflow(fixture.state, fixture.narration, QDate::currentDate())
    {
    }

    // When true, a later step reports success without opening its window, so the chain goes on as
    // if that window had been completed.
    bool completeLaterSteps = false;
    // Each step handed over, in the order it came, as its int value.
    QList<int> steps;
    // The record's bytes at the moment of hand-over; empty when no client was passed.
    QByteArray clientAtHandOver;
    // -1 when no client was passed. The entry tests expect 0, meaning the client is not yet in the
    // client file.
    int numberAtHandOver = -1;

protected:
    // The hand-over is recorded before the choice is made, so it is noted whether or not the real
    // window then runs.
    bool runLaterStep(LaterStep step, kvd::EnteredClient* client) override
    {
        steps.append(int(step));
        numberAtHandOver = client ? client->number : -1;
        clientAtHandOver = client ? client->record.bytes() : QByteArray();
        if (!completeLaterSteps)
            return AddClientWorkflow::runLaterStep(step, client);
        return true;
    }
};

// These match the ints that runLaterStep stores in steps: 0 for the on-screen test and 1 for the
// paper response grid, as the data rows pair them.
constexpr int TestPresentationStep = 0;
constexpr int ResponseGridStep = 1;

} // namespace

class TestSelectEntryMethod : public QObject
{
    Q_OBJECT

    std::unique_ptr<kvdtest::ProgramFixture> m_fixture;
    // The client file's bytes right after loading; verifyNothingStored compares against these.
    QByteArray m_fileBefore;

    // Two clients on file, loaded as at start-up.
    void loadTwoClients()
    {
        // Bob and Cy are clients 1 and 2, so a new client would take slot 3, which several tests
        // inspect.
        m_fixture->writeClients(kvdtest::completeClients({QStringLiteral("Bob"), QStringLiteral("Cy")}));
        QVERIFY(m_fixture->state.store.LoadClients(m_fixture->dataDir()).ok());
        m_fileBefore = kvdtest::readFile(m_fixture->clientFile());
    }
    // Needs scannedDb already open, which each caller does first. The one row it adds, named
    // "Earlier Batch", is the name the waiting box must show.
    void stageRowOfAnEarlierBatch()
    {
        kvd::Recordset rows;
        QVERIFY(m_fixture->state.scannedDb.openRecordset(u"ClientTable"_s, rows).ok());
        QVERIFY(rows.addNew().ok());
        rows.setValue(u"ClientNumber"_s, 1);
        rows.setValue(u"Name"_s, u"Earlier Batch"_s);
        QVERIFY(rows.update().ok());
    }
    int stagedRows() const
    {
        kvd::Recordset rows;
        m_fixture->state.scannedDb.openRecordset(u"ClientTable"_s, rows);
        return rows.rowCount();
    }
    // Checks both the file on disk and the in-memory store, so a client dropped from only one of
    // them still fails.
    void verifyNothingStored()
    {
        QCOMPARE(kvdtest::readFile(m_fixture->clientFile()), m_fileBefore);
        QCOMPARE(m_fixture->state.store.count(), 2);
    }

private Q_SLOTS:
    // Only the question database is opened here; tests that need the staging table open
    // scndclnt.mdb themselves.
    void init()
    {
        kvdtest::resetProgramState();
        m_fixture = std::make_unique<kvdtest::ProgramFixture>();
        QVERIFY(m_fixture->state.questionDb.open(m_fixture->programFile("KVD32B.MDB")).ok());
        loadTwoClients();
    }
    void cleanup() { m_fixture.reset(); }

    // The window has no scanner checks here.
    void showsTheMethodsWithTheirHelpLines()
    {
        SelectEntryMethodWindow window;
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate::currentDate());
        workflow.attach(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Entry Method"));
        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("fraSelectMethod"))->title(),
                 QStringLiteral("Select Client Data Entry Method"));

        auto* help = window.findChild<QLabel*>(QStringLiteral("MsgPanel"));
        const QList<std::pair<int, QString>> expected = {
            {0, QStringLiteral("Onscreen Presentation. Enter client information then present the test on the "
                               "computer.")},
            {1, QStringLiteral("Paper-Pencil Presentation. Manually enter test information from completed "
                               "answer sheet.")},
            {3, QStringLiteral("Scanned Data Review. Check the scanned clients not yet reviewed and store "
                               "them.")},
            {4, QStringLiteral("Cancel. Do not enter a new client. Return to Main Menu.")},
        };
        // Focusing a button shows its help line in MsgPanel and colours its panel (0, 255, 255).
        // Button 2 is left out because it is disabled here.
        for (const auto& [index, text] : expected) {
            button(&window, index)->setFocus();
            QCOMPARE(help->text(), text);
            QCOMPARE(kvd::menuPanelColor(&window, index), QColor(0, 255, 255));
        }
        QCOMPARE(button(&window, 0)->text(), QStringLiteral("Administer Test to Client"));
        QCOMPARE(button(&window, 1)->text(), QStringLiteral("Enter Test Data from Answer Sheet"));
        QCOMPARE(button(&window, 2)->text(), QStringLiteral("Scan Answer Sheet"));
        QCOMPARE(button(&window, 3)->text(), QStringLiteral("Review Scanned Answer Sheets"));
        QCOMPARE(button(&window, 4)->text(), QStringLiteral("Cancel New Client Entry"));

        // Without a scanner source scanning is offered but not usable; the review of staged sheets needs
        // none.
        QVERIFY(!button(&window, 2)->isEnabled());
        QVERIFY(button(&window, 3)->isEnabled());
        button(&window, 1)->setFocus();
        // Pressing Down from button 1 skips the disabled scan button and lands on button 3.
        QTest::keyClick(button(&window, 1), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), button(&window, 3));
        // Pressing the disabled scan button does nothing: the window stays open and no box
        // appears.
        press(&window, 2);
        QVERIFY(window.isVisible());
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // "Scan Answer Sheet" follows the scanner source's check; only an unexpected failure is reported.
    void scanningFollowsTheScannerSource_data()
    {
        // 0 means the scanner is available; any other value is a ScanStatus passed in the fake
        // scanner's error.
        QTest::addColumn<int>("status"); // 0: available
        QTest::addColumn<QString>("message");

        // A missing scanner only disables the button. A busy scanner also shows a "Program Error"
        // box, written here as title and text joined by '|'.
        QTest::newRow("available") << 0 << QString();
        QTest::newRow("no scanner") << int(kvd::ScanStatus::Invalid) << QString();
        QTest::newRow("scanner busy") << int(kvd::ScanStatus::DeviceBusy)
                                      << u"Program Error|the test scanner\n3\nThe scanner is busy."_s;
    }
    void scanningFollowsTheScannerSource()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        kvdtest::FakeScannerSource scanner;
        // nullopt makes the fake scanner available; otherwise it fails with this status and text.
        scanner.unavailable =
            status == 0 ? std::nullopt : std::optional<kvd::ScanError>({status, u"The scanner is busy."_s});
        kvd::ScannerChecks checks(scanner);
        SelectEntryMethodWindow window(&checks);
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate::currentDate(),
                                        &checks);
        workflow.attach(window);
        QSignalSpy checked(&window, &SelectEntryMethodWindow::scannerChecked);
        window.show();
        QVERIFY(checked.wait());
        QCOMPARE(checked.first().first().toBool(), status == 0);
        QCOMPARE(button(&window, 2)->isEnabled(), status == 0);
        // The check runs exactly once when the window is shown.
        QCOMPARE(scanner.checks.load(), 1);
        QStringList shown;
        for (const MessageBox::Shown& box : MessageBox::takeShown())
            shown << box.title + u'|' + box.text;
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The scan chain empties the staging table (its client of an earlier batch discarded when asked), then
    // asks for the batch settings; a cancelled settings window ends it, confirmed settings lead to the batch,
    // whose first step asks for the clients' names.
    void scanChainConfirmsTheBatchSettings_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("settings confirmed") << true;
        QTest::newRow("settings cancelled") << false;
    }
    // The staged row plus the preset "Discard" answer make the waiting box remove the earlier
    // batch before the settings window opens.
    void scanChainConfirmsTheBatchSettings()
    {
        QFETCH(bool, confirm);
        QVERIFY(m_fixture->state.scannedDb.open(m_fixture->programFile("scndclnt.mdb")).ok());
        stageRowOfAnEarlierBatch();
        kvdtest::FakeScannerSource scanner;
        scanner.unavailable.reset();
        kvd::ScannerChecks checks(scanner);
        SelectEntryMethodWindow window(&checks);
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate::currentDate(),
                                        &checks);
        workflow.attach(window);
        QSignalSpy checked(&window, &SelectEntryMethodWindow::scannerChecked);
        window.show();
        QVERIFY(checked.wait());

        QString label;
        QString namePrompt;
        MessageBox::presetChoices({u"Discard"_s});
        kvdtest::ModalScript script;
        // Button 0 confirms the settings with 4 sheets; button 1 cancels them. The label is read
        // in either case.
        script.then([confirm, &label](QWidget* settings) {
            label = settings->findChild<QLabel*>(u"lblInfo"_s)->text();
            settings->findChild<QLineEdit*>(u"txtNumberToScan"_s)->setText(u"4"_s);
            press(settings, confirm ? 0 : 1);
        });
        // Only confirmed settings lead on to the name prompt. Cancelling there ends the chain
        // before anything is scanned.
        if (confirm)
            script.then([&namePrompt](QWidget* names) {
                namePrompt = names->windowTitle();
                press(names, 1); // "Cancel Input": nothing is scanned
            });
        press(&window, SelectEntryMethodWindow::ScanAnswerSheet);
        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(label, u"&Number of tests to scan (1 minimum, 48 maximum)"_s);
        QCOMPARE(namePrompt, confirm ? u"Client Name Input"_s : QString());
        // The window is hidden whether the settings were confirmed or cancelled.
        QVERIFY(!window.isVisible());

        // The ini file is written and NumberInBatch becomes 4 only on confirmation; otherwise the
        // fixture's 10 is kept.
        const QString ini = m_fixture->programFile("kvdtest.ini");
        QCOMPARE(QFile::exists(ini), confirm);
        QCOMPARE(m_fixture->state.scanSettings.NumberInBatch, confirm ? 4 : 10);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        // The waiting box is the only box, and the staging table is empty in both rows because
        // Discard ran before the settings.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"Scanned Clients Waiting"_s);
        QCOMPARE(stagedRows(), 0);
        verifyNothingStored();
    }

    // Clients of an earlier batch still waiting for their review are never removed unasked: the box names
    // them; "Review First" runs their review instead of a new scan, "Cancel" leaves everything as it was and
    // the window open. With none waiting, nothing is asked.
    void clientsWaitingForReviewAreNotDroppedUnasked_data()
    {
        // waiting is the number of staged rows, and choice is the preset answer to the box. The
        // row with no preset choice expects the same outcome as Cancel.
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("windows"); // the modal windows that follow
        QTest::newRow("review first") << 1 << u"Review First"_s << QStringList{u"frmClientInfo"_s};
        QTest::newRow("cancel") << 1 << u"Cancel"_s << QStringList();
        QTest::newRow("escape cancels") << 1 << QString() << QStringList();
        QTest::newRow("none waiting") << 0 << QString() << QStringList{u"frmScanSettings"_s};
    }
    void clientsWaitingForReviewAreNotDroppedUnasked()
    {
        QFETCH(int, waiting);
        QFETCH(QString, choice);
        QFETCH(QStringList, windows);
        QVERIFY(m_fixture->state.scannedDb.open(m_fixture->programFile("scndclnt.mdb")).ok());
        if (waiting)
            stageRowOfAnEarlierBatch();
        kvdtest::FakeScannerSource scanner;
        scanner.unavailable.reset();
        kvd::ScannerChecks checks(scanner);
        SelectEntryMethodWindow window(&checks);
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate::currentDate(),
                                        &checks);
        workflow.attach(window);
        QSignalSpy checked(&window, &SelectEntryMethodWindow::scannerChecked);
        window.show();
        QVERIFY(checked.wait());

        if (!choice.isEmpty())
            MessageBox::presetChoices({choice});
        kvdtest::ModalScript script;
        // Each expected window is cancelled with its button 1, so no row goes further than the
        // first window after the box.
        for (qsizetype i = 0; i < windows.size(); ++i)
            script.then([](QWidget* modal) { press(modal, 1); }); // "Cancel Input" / "Cancel"
        press(&window, SelectEntryMethodWindow::ScanAnswerSheet);
        QVERIFY(script.finished());
        QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join(u", ")));
        // The windows seen must match exactly. For example, "review first" opens the review at
        // frmClientInfo instead of the settings, and "none waiting" goes straight to
        // frmScanSettings.
        QCOMPARE(script.seen(), windows);

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (waiting) {
            QVERIFY(!shown.isEmpty());
            QCOMPARE(shown.first().title, u"Scanned Clients Waiting"_s);
            QCOMPARE(shown.first().text,
                     u"A scanned client has not been reviewed yet: Earlier Batch.\n"
                     "The answer sheet has been scanned already; a new scan would remove the client.\n\n"
                     "Review First: review the waiting clients now; scan afterwards.\n"
                     "Discard: remove the waiting clients and go on with the new scan.\n"
                     "Cancel: do neither."_s);
            QCOMPARE(shown.first().choices, QStringList({u"&Review First"_s, u"&Discard"_s, u"&Cancel"_s}));
            // The earlier client is still staged in every waiting row, including "Review First",
            // whose review was cancelled at its first window.
            QCOMPARE(stagedRows(), 1);
        } else {
            QVERIFY(shown.isEmpty());
        }
        // Only a box answered with Cancel, or with no preset choice, leaves the window and its
        // method group visible; every other row hides them.
        const bool cancelled = waiting && choice != u"Review First";
        QCOMPARE(window.isVisible(), bool(cancelled));
        QCOMPARE(window.findChild<QGroupBox*>(u"fraSelectMethod"_s)->isVisible(), bool(cancelled));
        verifyNothingStored();
    }

    // The review can be started on its own, for sheets left by a batch whose review was broken off.
    void reviewButtonReviewsTheStagedSheets()
    {
        // The staging table is empty here, so the review shows only "No Clients" and the window
        // closes.
        QVERIFY(m_fixture->state.scannedDb.open(m_fixture->programFile("scndclnt.mdb")).ok());
        SelectEntryMethodWindow window;
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate::currentDate());
        workflow.attach(window);
        window.show();
        press(&window, SelectEntryMethodWindow::ReviewScannedSheets);
        QVERIFY(!window.isVisible());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"No Clients"_s);
        verifyNothingStored();
    }

    void cancelClosesAndStoresNothing_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("Cancel New Client Entry") << false;
        QTest::newRow("window closed") << true;
    }
    void cancelClosesAndStoresNothing()
    {
        QFETCH(bool, closeWindow);
        // Slot 3 is where a new client would go; its bytes must be the same after the cancel.
        const QByteArray slotBefore = m_fixture->state.store.client(3).bytes();
        SelectEntryMethodWindow window;
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate::currentDate());
        workflow.attach(window);
        kvdtest::ModalScript script;
        // Closing the window and pressing Cancel New Client must end the same way.
        script.then([closeWindow](QWidget* modal) {
            if (closeWindow)
                modal->close();
            else
                press(modal, SelectEntryMethodWindow::CancelNewClient);
        });
        // exec() shows the window modally, so the script's first callback receives the window
        // itself.
        window.exec();
        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        verifyNothingStored();
        // storedClient() is 0 when no client was stored by this workflow.
        QCOMPARE(workflow.storedClient(), 0);
        QCOMPARE(m_fixture->state.store.client(3).bytes(), slotBefore);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // Cancelling a chained window ends the chain: nothing is written and no later step is reached.
    void cancelledEntryWindowEndsTheChain_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("inCourtHistory");
        QTest::newRow("on screen, client information") << 0 << false;
        QTest::newRow("on screen, court history") << 0 << true;
        QTest::newRow("paper, client information") << 1 << false;
        QTest::newRow("paper, court history") << 1 << true;
    }
    void cancelledEntryWindowEndsTheChain()
    {
        QFETCH(int, method);
        QFETCH(bool, inCourtHistory);
        ProbedWorkflow workflow(*m_fixture);
        SelectEntryMethodWindow window;
        workflow.attach(window);
        kvdtest::ModalScript script;
        // The method button first; for the court history row the client information is typed so
        // that window is reached, and then that window's button 1 cancels.
        script.then([method](QWidget* modal) { press(modal, method); });
        if (inCourtHistory)
            script.then(typeClientInformation);
        script.then([](QWidget* modal) { press(modal, 1); }); // "Cancel Input"
        window.exec();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        // No step was handed over, so the cancel ended the chain before any later window.
        QVERIFY(workflow.steps.isEmpty());
        verifyNothingStored();
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(workflow.storedClient(), 0);
        // Slot 3 still holds a default-constructed record.
        QCOMPARE(m_fixture->state.store.client(3).bytes(), kvd::ClientRecord().bytes());
    }

    // The whole entry of a new client up to the window that collects the answers.
    void entryChainFillsTheNewClientAndStopsWhereAnswersBegin_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("laterStep");
        QTest::addColumn<QString>("notice");
        // The fixture's question table English is empty.
        QTest::newRow("on screen") << 0 << TestPresentationStep
                                   << QStringLiteral(
                                          "The test cannot be given: the question table English "
                                          "holds 0 items; it must hold items 1 to 161 in order.\n\n"
                                          "The new client has not been stored.");
        // The question table in KVD32B.MDB is never filled by this fixture, so both chains stop
        // with a notice about 0 items or questions.
        QTest::newRow("paper, empty question table")
            << 1 << ResponseGridStep
            << QStringLiteral("It holds 0 questions instead of the 161 of the test.\n\n"
                              "The answers cannot be entered. The new client has not been stored.");
    }
    void entryChainFillsTheNewClientAndStopsWhereAnswersBegin()
    {
        QFETCH(int, method);
        QFETCH(int, laterStep);
        QFETCH(QString, notice);
        ProbedWorkflow workflow(*m_fixture);
        SelectEntryMethodWindow window;
        workflow.attach(window);
        kvdtest::ModalScript script;
        script.then([method](QWidget* modal) { press(modal, method); })
            .then(typeClientInformation)
            .then(typeCourtHistory);
        window.exec();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        // Exactly one step is handed over: the one for the chosen method.
        QCOMPARE(workflow.steps, QList<int>{laterStep});
        QCOMPARE(workflow.numberAtHandOver, 0); // not in the client file yet
        // The record typed in by typeClientInformation and typeCourtHistory is expected to equal
        // annLee().
        QCOMPARE(workflow.clientAtHandOver, annLee().bytes());

        // Nobody took over: the supervisor is told, and the new client is dropped without a trace on disk.
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // Only the end of the text is compared with the notice.
        QVERIFY2(shown[0].text.endsWith(notice), qPrintable(shown[0].text));
        verifyNothingStored();
        QCOMPARE(workflow.storedClient(), 0);
        QCOMPARE(m_fixture->state.store.client(3).bytes(), kvd::ClientRecord().bytes());
        QVERIFY(!window.isVisible());
    }

    // The on-screen chain end to end with one language: no language window, the ready prompt, the test taken
    // at the keyboard in the text size of the program's settings, the client stored and counted by the entry
    // workflow, then the secret code.
    void onScreenTestStoresAndCountsTheClient()
    {
        m_fixture.reset(); // the presentation fixture brings its own program folder
        kvdtest::PresentationFixture fixture;
        fixture.openQuestions();
        // Text size 200 is checked below through the question box's line spacing against the
        // screen height.
        fixture.program.state.textSize = kvd::TextSize(200);
        SelectEntryMethodWindow window;
        kvd::AddClientWorkflow workflow(fixture.program.state, fixture.narration(), QDate::currentDate());
        workflow.attach(window);
        QString helpAtReady;
        QString expected;
        kvdtest::ModalScript script;
        script.then([](QWidget* modal) { press(modal, SelectEntryMethodWindow::AdministerTest); })
            .then(typeClientInformation)
            .then(typeCourtHistory)
            .then([&](QWidget* test) {
                QCOMPARE(test->objectName(), QStringLiteral("frmPresentQA"));
                helpAtReady = window.findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
                QVERIFY(QTest::qWaitForWindowActive(test));
                // The sitting is kept in a journal while it lasts.
                QCOMPARE(kvd::SittingJournal::inFolder(fixture.program.programDir()).size(), 1);
                const QFont text = test->findChild<QPlainTextEdit*>(QStringLiteral("txtQuestion"))->font();
                QVERIFY(QFontMetrics(text).lineSpacing() >=
                        kvd::TextSize(200).lineHeight(test->screen()->geometry().height()));
                // One Return comes before the items. Then for each item one Return is pressed,
                // then code Downs and a Space.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                for (int item = 1; item <= kvd::ItemCount; ++item) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // instructions, or nothing
                    // Every third item is answered 2 and the rest 1. For example, item 3 gives two
                    // Downs and '2', and item 4 gives one Down and '1'; expected collects these
                    // digits in item order.
                    const int code = item % 3 == 0 ? 2 : 1;
                    for (int i = 0; i < code; ++i)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    expected += QString::number(code);
                }
            })
            .then([](QWidget* prompt) {
                QCOMPARE(prompt->objectName(), QStringLiteral("frmMyInputBox"));
                // The secret code "k" answers the prompt that follows the test and ends the chain.
                confirmInFocus(QStringLiteral("k"));
            });
        window.exec();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(helpAtReady, QStringLiteral("Press Enter to continue."));
        const auto shown = MessageBox::takeShown();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first().text, QStringLiteral("Press the Enter key when ready to continue."));
        QCOMPARE(shown.first().icon, MessageBox::NoIcon);
        QCOMPARE(shown.first().buttons, MessageBox::Buttons(MessageBox::Ok));
        QCOMPARE(fixture.store().count(), 3);
        const kvd::ClientRecord stored = kvd::ClientRecord::fromBytes(
            kvdtest::recordOf(kvdtest::readFile(fixture.program.clientFile()), 3));
        QCOMPARE(stored.trimmed(Field::Name), QStringLiteral("Ann Lee"));
        QCOMPARE(stored.get(Field::Answers), expected);
        // The narration's first sound is Inst0.wav.
        QCOMPARE(fixture.narration().played().first(), QStringLiteral("Inst0.wav"));
        // The sitting journal is gone once the client is stored.
        QVERIFY(kvd::SittingJournal::inFolder(fixture.program.programDir()).isEmpty());
    }

    // The paper chain to its end: the answer sheet keyed into the response grids and saved stores the new
    // client; cancelled there, the client is dropped.
    void paperChainStoresTheKeyedSheet_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Save") << true;
        QTest::newRow("Cancel") << false;
    }
    void paperChainStoresTheKeyedSheet()
    {
        QFETCH(bool, save);
        // The question table is filled here so the response grid has its items; the earlier tests
        // leave it empty.
        QVERIFY(kvdtest::fillQuestionTable(m_fixture->state.questionDb, kvdtest::sheetAnswers()));
        QString sheet;
        // For items 1 to 88 the answers alternate by item % 2, so item 1 is '2' and item 2 is '1'.
        // From item 89 they use item % 4, so item 89 is '2', 91 is '4' and 92 is '1'.
        for (int item = 1; item <= kvd::ItemCount; ++item)
            sheet += QChar(u'1' + item % (item <= 88 ? 2 : 4));
        SelectEntryMethodWindow window;
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate::currentDate());
        workflow.attach(window);
        kvdtest::ModalScript script;
        script.then([](QWidget* modal) { press(modal, SelectEntryMethodWindow::EnterFromAnswerSheet); })
            .then(typeClientInformation)
            .then(typeCourtHistory)
            .then([&](QWidget* grid) {
                // Each answer digit is typed as one key into whichever widget has focus.
                for (QChar answer : std::as_const(sheet))
                    QTest::keyClick(QApplication::focusWidget(), char(answer.unicode()));
                // Button 0 saves the grid and button 1 cancels it.
                press(grid, save ? 0 : 1);
            });
        window.exec();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().last(), QStringLiteral("frmNewEntry"));
        QVERIFY(MessageBox::takeShown().isEmpty());
        if (!save) {
            verifyNothingStored();
            QCOMPARE(workflow.storedClient(), 0);
            QCOMPARE(m_fixture->state.store.client(3).bytes(), kvd::ClientRecord().bytes());
            return;
        }
        kvd::ClientRecord expected = annLee();
        expected.set(Field::Answers, sheet);
        // The saved client is exactly annLee() with the keyed answers, appended after the two
        // clients already on file.
        QCOMPARE(kvdtest::readFile(m_fixture->clientFile()), m_fileBefore + expected.bytes());
        QCOMPARE(m_fixture->state.store.count(), 3);
        QCOMPARE(m_fixture->state.store.client(3), expected);
        QCOMPARE(workflow.storedClient(), 3);
    }

    // After a completed on-screen test only the secret code leads back; a cancelled prompt comes again.
    void completedTestIsGuardedByTheSecretCode()
    {
        // With completeLaterSteps on, the test presentation counts as done without a window, so
        // the chain goes straight to the secret code prompt.
        ProbedWorkflow workflow(*m_fixture);
        SelectEntryMethodWindow window;
        workflow.attach(window);
        workflow.completeLaterSteps = true;
        QString helpLine;
        bool methodsShown = true;
        kvdtest::ModalScript script;
        script.then([](QWidget* modal) { press(modal, 0); })
            .then(typeClientInformation)
            .then(typeCourtHistory)
            .then([&](QWidget* prompt) {
                QCOMPARE(prompt->objectName(), QStringLiteral("frmMyInputBox"));
                helpLine = window.findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
                // While the prompt is up, the help line asks for the code and the method group is
                // hidden.
                methodsShown = window.findChild<QGroupBox*>(QStringLiteral("fraSelectMethod"))->isVisible();
                // Cancelling the prompt brings it up again; "x" then gives the "Incorrect Secret
                // Code" box and a third prompt, which "k" answers.
                press(prompt, 1);
            })
            .then([](QWidget*) { confirmInFocus(QStringLiteral("x")); })
            .then([](QWidget*) { confirmInFocus(QStringLiteral("k")); });
        window.exec();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        // Here seen() starts with the method window itself, because exec() made it modal.
        QCOMPARE(script.seen(),
                 (QStringList{QStringLiteral("frmSelectEntryMethod"), QStringLiteral("frmClientInfo"),
                              QStringLiteral("frmCourtHistory"), QStringLiteral("frmMyInputBox"),
                              QStringLiteral("frmMyInputBox"), QStringLiteral("frmMyInputBox")}));
        QCOMPARE(helpLine, QStringLiteral("Enter Secret Code to continue."));
        QVERIFY(!methodsShown);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Incorrect Secret Code"));
        QVERIFY(!window.isVisible());
    }
};

// QTest builds main to run each private slot of TestSelectEntryMethod, with init and cleanup
// around it.
QTEST_MAIN(TestSelectEntryMethod)
#include "tst_selectentrymethod.moc"
