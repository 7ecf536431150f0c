// The supervisor options window: its tabs and texts, focus marks, the empty data disk, the secret code before
// a report, the summary check box, and the verification and deletion it starts.

#include "SupervisorFixture.h"
#include "ui/MenuChoices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace kvdtest;
using kvd::MessageBox;
using kvd::SupervisorOptionsWindow;

namespace {

// Looks up the tab widget by object name among all descendants of the window, so it also works on
// the window handed to a script step.
QTabWidget* tabs(QWidget* window)
{
    return window->findChild<QTabWidget*>(QStringLiteral("sstSupervisorOperations"));
}

// Builds the object name from the index, so the tests' 0 to 2 and the enum value AllClientsReports
// must match the numeric suffixes of the three option buttons.
QRadioButton* printOption(QWidget* window, int i)
{
    return window->findChild<QRadioButton*>(QStringLiteral("optPrintOption_%1").arg(i));
}

QCheckBox* checkBox(QWidget* window, const char* name)
{
    return window->findChild<QCheckBox*>(QLatin1String(name));
}

// Reads the label in the Current Client frame, which shows either the current client's name or the
// text the active tab puts there.
QString currentName(QWidget* window)
{
    return window->findChild<QLabel*>(QStringLiteral("lblNameDisplay"))->text();
}

// Collects the text of every label under the given page, recursively, so a test can look for a
// whole paragraph without knowing which label holds it.
QStringList labelTexts(QWidget* parent)
{
    QStringList texts;
    for (const QLabel* label : parent->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

} // namespace

// Each slot builds its own SupervisorFixture, so no client file, printer job or message-box record
// carries over between slots or data rows.
class TestSupervisorOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the static texts, the defaults and how the Current Client frame follows the active
    // tab, without executing any operation.
    void tabsAndTexts()
    {
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able"), QStringLiteral("Bob Baker")}));
        // The 2 is the current client number, which picks the second loaded client, Bob Baker. The
        // empty callback is never called, because nothing is executed here.
        SupervisorOptionsWindow window(f.store, 2, f.places(), f.devices(), f.secretCode(), {});
        window.show();
        // The window must be exposed before the focus and help-panel checks below can hold.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.windowTitle(), QStringLiteral("Supervisor Options"));
        QTabWidget* tab = tabs(&window);
        QCOMPARE(tab->count(), 3);
        QCOMPARE(tab->tabText(0), QStringLiteral("&Reports"));
        QCOMPARE(tab->tabText(1), QStringLiteral("&Verify Data"));
        QCOMPARE(tab->tabText(2), QStringLiteral("&Delete Names"));
        // Comparing against the enum ties ReportsTab to tab index 0, which is also the tab a new
        // window opens on.
        QCOMPARE(tab->currentIndex(), int(SupervisorOptionsWindow::ReportsTab));

        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("fraPrintOption"))->title(),
                 QStringLiteral("Choose Report Option"));
        QCOMPARE(printOption(&window, 0)->text(), QStringLiteral("Print above current client's report"));
        QCOMPARE(printOption(&window, 1)->text(),
                 QStringLiteral("Select and print multiple clients' reports"));
        QCOMPARE(printOption(&window, 2)->text(), QStringLiteral("Print all clients' reports"));
        // The defaults are: the first print option chosen, the summary unticked and the ID-number
        // deletion ticked.
        QVERIFY(printOption(&window, 0)->isChecked());
        QCOMPARE(checkBox(&window, "chkPrintSummaryPage")->text(), QStringLiteral("One-page summary report"));
        QVERIFY(!checkBox(&window, "chkPrintSummaryPage")->isChecked());
        QVERIFY(!window.printSummary());
        QCOMPARE(checkBox(&window, "chkDeleteIDNumber")->text(), QStringLiteral("Also delete ID Number"));
        QVERIFY(checkBox(&window, "chkDeleteIDNumber")->isChecked());

        // tab->widget(1) is the Verify Data page. The paragraph must match exactly, including its
        // double spaces after full stops.
        QVERIFY(labelTexts(tab->widget(1))
                    .contains(QStringLiteral(
                        "This option gives you the opportunity to re-enter the client's responses from the "
                        "answer sheet.  "
                        "After you enter the responses, any differences from what was just entered and what "
                        "was previously "
                        "saved will be reported.  This gives you the opportunity to correct any errors.")));
        QVERIFY(labelTexts(tab->widget(2))
                    .contains(QStringLiteral("This option will delete the Inmate's Name and Number from the "
                                             "data disk.  USE WITH CAUTION!  Once "
                                             "the inmate name and number has been deleted from this data "
                                             "disk, it CANNOT be retrieved.")));
        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("fraVerifyComments"))->title(),
                 QStringLiteral("Option Comments"));
        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("fraDeleteComments"))->title(),
                 QStringLiteral("Option Comments"));
        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("frCurrentClient"))->title(),
                 QStringLiteral("Current Client"));

        QCOMPARE(menuButton(&window, 0)->text(), QStringLiteral("Execute Selection"));
        QCOMPARE(menuButton(&window, 1)->text(), QStringLiteral("Go to Main Menu"));
        // Initial focus sits on Execute Selection, so Enter alone would run the chosen operation.
        QCOMPARE(QApplication::focusWidget(), menuButton(&window, 0));
        auto* help = window.findChild<QLabel*>(QStringLiteral("MsgPanel"));
        QCOMPARE(help->text(), QStringLiteral("Perform the selected operation."));
        // The Right arrow moves focus to the next menu button, and the help panel follows focus
        // rather than a click.
        QTest::keyClick(menuButton(&window, 0), Qt::Key_Right);
        QCOMPARE(help->text(), QStringLiteral("Close the Utilities window returning to the Main Menu."));

        // The current client, "All Clients" on Delete Names, and the print option chosen before back on
        // Reports.
        QCOMPARE(currentName(&window), QStringLiteral("Bob Baker"));
        printOption(&window, 2)->click();
        tab->setCurrentIndex(SupervisorOptionsWindow::DeleteNamesTab);
        // Delete Names works on every client, so the frame shows "All Clients" rather than Bob
        // Baker while that tab is active.
        QCOMPARE(currentName(&window), QStringLiteral("All Clients"));
        tab->setCurrentIndex(SupervisorOptionsWindow::VerifyDataTab);
        QCOMPARE(currentName(&window), QStringLiteral("Bob Baker"));
        tab->setCurrentIndex(SupervisorOptionsWindow::ReportsTab);
        QCOMPARE(currentName(&window), QStringLiteral("Bob Baker"));
        QVERIFY(printOption(&window, 2)->isChecked());
    }

    // Option buttons and check boxes are bold while they have the focus; the panel round the tabs is cyan
    // while the tabs have it. Ticking the summary check box sets PrintSummary.
    void focusMarksAndTheSummaryCheckBox()
    {
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able")}));
        SupervisorOptionsWindow window(f.store, 1, f.places(), f.devices(), f.secretCode(), {});
        window.show();
        // The window must be active for setFocus and Tab key clicks to move real focus, hence the
        // wait for activation rather than exposure.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const int panel = SupervisorOptionsWindow::TabPanel;
        // (0, 0, 255) is plain blue, the panel colour while focus is away from the tab bar.
        QCOMPARE(kvd::menuPanelColor(&window, panel), QColor(0, 0, 255));

        tabs(&window)->tabBar()->setFocus(Qt::TabFocusReason);
        QCOMPARE(kvd::menuPanelColor(&window, panel), QColor(0, 255, 255));
        // Tab from the tab bar lands on the first option button, which also turns the panel back
        // to blue.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), printOption(&window, 0));
        QCOMPARE(kvd::menuPanelColor(&window, panel), QColor(0, 0, 255));
        QVERIFY(printOption(&window, 0)->font().bold());

        QCheckBox* summary = checkBox(&window, "chkPrintSummaryPage");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), summary);
        QVERIFY(!printOption(&window, 0)->font().bold());
        QVERIFY(summary->font().bold());
        // Space toggles the focused check box. The window then reports the summary both through
        // printSummary() and through the PrintSummary property.
        QTest::keyClick(summary, Qt::Key_Space);
        QVERIFY(summary->isChecked());
        QVERIFY(window.printSummary());
        QVERIFY(window.property("PrintSummary").toBool());
        QTest::keyClick(summary, Qt::Key_Tab);
        QVERIFY(!summary->font().bold());
    }

    // With no client every tab only says so, under its own title: no secret code, no verification, no
    // deletion.
    void emptyDataDiskIsToldOnEachTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        QTest::newRow("Reports") << int(SupervisorOptionsWindow::ReportsTab)
                                 << QStringLiteral("Print Report");
        QTest::newRow("Verify Data") << int(SupervisorOptionsWindow::VerifyDataTab)
                                     << QStringLiteral("Verify Data");
        QTest::newRow("Delete Names")
            << int(SupervisorOptionsWindow::DeleteNamesTab) << QStringLiteral("Delete Names");
    }
    // The empty client list means any Execute Selection must stop at the information box,
    // whichever tab is active.
    void emptyDataDiskIsToldOnEachTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, title);
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{}));
        // Counts calls of the verification callback; the Verify Data row needs this count to stay
        // 0.
        int verifications = 0;
        SupervisorOptionsWindow window(f.store, 1, f.places(), f.devices(), f.secretCode(),
                                       [&](QWidget*, int) { ++verifications; });
        // Each then step handles the next modal window in turn; here there is only the options
        // window itself.
        ModalScript script;
        script.then([tab](QWidget* options) {
            tabs(options)->setCurrentIndex(tab);
            pressMenuButton(options, SupervisorOptionsWindow::ExecuteSelection);
        });
        // The window still closes as Accepted after the information box, even though nothing was
        // done.
        QCOMPARE(window.exec(), int(QDialog::Accepted));

        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(verifications, 0);
        // Exactly one message box was recorded, with the row's title, so no secret code prompt or
        // confirmation appeared first.
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, title);
        QCOMPARE(shown[0].text, QStringLiteral("Database empty.\nThere are no clients on this data disk."));
        QCOMPARE(shown[0].icon, MessageBox::Information);
        // Neither a report file nor a print job may appear for an empty disk.
        QVERIFY(!QFile::exists(f.reportFile()));
        QVERIFY(f.printer.jobs().isEmpty());
    }

    // Every report option asks for the secret code first: cancelled, nothing is shown or printed; typed
    // wrong, it is asked again.
    void reportsNeedTheSecretCode_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("entries"); // "<cancel>" leaves the prompt
        QTest::addColumn<QString>("window");      // the window that follows, if any
        const QString cancel = QStringLiteral("<cancel>");
        // Each entry is one answer to one secret code prompt. "x" is always the wrong answer, and
        // "<cancel>" ends the sequence without a following window.
        QTest::newRow("current client, cancelled") << 0 << QStringList{cancel} << QString();
        QTest::newRow("selected clients, cancelled") << 1 << QStringList{cancel} << QString();
        QTest::newRow("all clients, wrong then cancelled")
            << 2 << QStringList{QStringLiteral("x"), cancel} << QString();
        // The rows accept both "K" and "k" as the right answer, so the comparison must ignore
        // case.
        QTest::newRow("current client, wrong then right")
            << 0 << QStringList{QStringLiteral("x"), QStringLiteral("K")} << QStringLiteral("frmScanReport");
        QTest::newRow("selected clients, right")
            << 1 << QStringList{QStringLiteral("k")} << QStringLiteral("frmPrintSelected");
    }
    void reportsNeedTheSecretCode()
    {
        QFETCH(int, option);
        QFETCH(QStringList, entries);
        QFETCH(QString, window);
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able"), QStringLiteral("Bob Baker")}));
        SupervisorOptionsWindow options(f.store, 1, f.places(), f.devices(), f.secretCode(), {});
        ModalScript script;
        script.then([option](QWidget* modal) {
            printOption(modal, option)->click();
            pressMenuButton(modal, SupervisorOptionsWindow::ExecuteSelection);
        });
        // One step is added per expected prompt. Button 1 of the prompt cancels it, and any other
        // entry is typed as the code.
        for (const QString& entry : entries) {
            script.then([entry](QWidget* prompt) {
                if (entry == QStringLiteral("<cancel>"))
                    pressMenuButton(prompt, 1);
                else
                    typeSecretCode(prompt, entry);
            });
        }
        // The window that follows the right code is rejected at once so that options.exec() can
        // return.
        if (!window.isEmpty())
            script.then([](QWidget* next) { qobject_cast<QDialog*>(next)->reject(); });
        options.exec();

        // finished() shows every queued step was used, so the number of prompts matched the
        // entries exactly.
        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        // The expected order is the options window, one input box per entry, then the following
        // window if any.
        QStringList expected{QStringLiteral("frmSupervisorOptions")};
        for (qsizetype i = 0; i < entries.size(); ++i)
            expected.append(QStringLiteral("frmMyInputBox"));
        if (!window.isEmpty())
            expected.append(window);
        QCOMPARE(script.seen(), expected);
        // Only the current-client report with the right code writes the report file; a cancelled
        // prompt or the selected-clients window leaves none.
        QCOMPARE(QFile::exists(f.reportFile()), window == QStringLiteral("frmScanReport"));
        QVERIFY(f.printer.jobs().isEmpty());
    }

    // The summary check box decides whether the reports get the one-page summary.
    void summaryCheckBoxReachesTheReport_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::newRow("ticked") << true;
        QTest::newRow("unticked") << false;
    }
    void summaryCheckBoxReachesTheReport()
    {
        QFETCH(bool, summary);
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able")}));
        SupervisorOptionsWindow options(f.store, 1, f.places(), f.devices(), f.secretCode(), {});
        ModalScript script;
        script
            .then([summary](QWidget* modal) {
                printOption(modal, SupervisorOptionsWindow::AllClientsReports)->click();
                if (summary)
                    checkBox(modal, "chkPrintSummaryPage")->click();
                pressMenuButton(modal, SupervisorOptionsWindow::ExecuteSelection);
            })
            .then([](QWidget* prompt) { typeSecretCode(prompt, QStringLiteral("K")); });
        options.exec();

        QVERIFY(script.finished());
        QCOMPARE(f.printer.jobs().size(), 1);
        // Joining the pages with form feeds lets a single contains() search the whole job.
        const QString printed = f.printer.jobs().first().pages.join(u'\f');
        QCOMPARE(printed.contains(QStringLiteral("ONE PAGE SUMMARY")), summary);
    }

    // Verify Data runs the verification for the current client, over the supervisor window; no secret code.
    void verifyDataRunsTheVerification()
    {
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able"), QStringLiteral("Bob Baker")}));
        QList<QWidget*> parents;
        QList<int> current;
        // Records the parent window and the client number of each verification call.
        SupervisorOptionsWindow options(f.store, 2, f.places(), f.devices(), f.secretCode(),
                                        [&](QWidget* parent, int number) {
                                            parents.append(parent);
                                            current.append(number);
                                        });
        ModalScript script;
        script.then([](QWidget* modal) {
            // Alt+V is the mnemonic of "&Verify Data", so this switches tab through the keyboard.
            QTest::keyClick(tabs(modal)->tabBar(), Qt::Key_V, Qt::AltModifier);
            pressMenuButton(modal, SupervisorOptionsWindow::ExecuteSelection);
        });
        QCOMPARE(options.exec(), int(QDialog::Accepted));
        // The verification runs once, with the options window as its parent and the current client
        // number 2 from the constructor.
        QCOMPARE(parents, QList<QWidget*>{&options});
        QCOMPARE(current, QList<int>{2});
        // No message box means no secret code prompt or warning came before the verification.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // Delete Names asks first; Yes deletes the names (and the numbers while "Also delete ID Number" is
    // ticked), No changes nothing.
    void deleteNamesFromTheTab_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("alsoNumbers");
        QTest::newRow("yes, with the numbers") << true << true;
        QTest::newRow("yes, names only") << true << false;
        QTest::newRow("no") << false << true;
    }
    void deleteNamesFromTheTab()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, alsoNumbers);
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able"), QStringLiteral("Bob Baker")}));
        // A byte snapshot taken before the window runs, compared after to prove "No" leaves the
        // client file untouched.
        const QByteArray before = f.clientFileContent();
        // Queues the answer for the confirmation box, so it returns without user input.
        MessageBox::presetAnswers({confirm ? MessageBox::Yes : MessageBox::No});
        SupervisorOptionsWindow options(f.store, 1, f.places(), f.devices(), f.secretCode(), {});
        ModalScript script;
        script.then([alsoNumbers](QWidget* modal) {
            tabs(modal)->setCurrentIndex(SupervisorOptionsWindow::DeleteNamesTab);
            // "Also delete ID Number" starts ticked, so one click unticks it for the names-only
            // row.
            if (!alsoNumbers)
                checkBox(modal, "chkDeleteIDNumber")->click();
            pressMenuButton(modal, SupervisorOptionsWindow::ExecuteSelection);
        });
        options.exec();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        // "Yes" leads to a second box after the WARNING! confirmation; "No" ends after the
        // warning.
        QCOMPARE(shown.size(), confirm ? 2 : 1);
        QCOMPARE(shown[0].title, QStringLiteral("WARNING!"));
        if (!confirm) {
            QCOMPARE(f.clientFileContent(), before);
            return;
        }
        const QByteArray after = f.clientFileContent();
        // Both loaded records are checked, although the current client is 1, because deletion
        // covers all clients. recordOf counts records from 1.
        for (int n = 1; n <= 2; ++n) {
            const kvd::ClientRecord old = kvd::ClientRecord::fromBytes(recordOf(before, n));
            const kvd::ClientRecord now = kvd::ClientRecord::fromBytes(recordOf(after, n));
            QVERIFY(now.get(kvd::Field::Name) != old.get(kvd::Field::Name));
            // The ID number changes exactly when its check box stayed ticked, and each deleted
            // record carries delete flag 1.
            QCOMPARE(now.get(kvd::Field::IDNumber) != old.get(kvd::Field::IDNumber), alsoNumbers);
            QCOMPARE(now.deleteFlag(), 1);
        }
    }

    // Go to Main Menu must only close the window: no verification, prompt, message box or print.
    void goToMainMenuOnlyCloses()
    {
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able")}));
        SupervisorOptionsWindow options(f.store, 1, f.places(), f.devices(), f.secretCode(),
                                        [](QWidget*, int) { QFAIL("verified"); });
        ModalScript script;
        script.then([](QWidget* modal) { pressMenuButton(modal, SupervisorOptionsWindow::GoToMainMenu); });
        // Closing through Go to Main Menu returns Rejected, unlike the Accepted of the executed
        // operations.
        QCOMPARE(options.exec(), int(QDialog::Rejected));
        QCOMPARE(script.seen(), QStringList{QStringLiteral("frmSupervisorOptions")});
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(f.printer.jobs().isEmpty());
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSupervisorOptions)
#include "tst_supervisoroptions.moc"
