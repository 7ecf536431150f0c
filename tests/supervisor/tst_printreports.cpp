// Printing the reports of all clients and of selected clients: the order of the print jobs, the numbered
// copies, the selection list, and runs that end early (a printer failure, a report that cannot be written,
// the supervisor's Stop).

#include "SupervisorFixture.h"
#include "supervisor/PrintSelectedWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>

using namespace kvdtest;
using kvd::MessageBox;
using kvd::PrintSelectedWindow;
using Failure = kvdtest::RecordingPrinter::Failure;

// Registers the enum so QTest can carry it as a data column and QFETCH can read it.
Q_DECLARE_METATYPE(kvdtest::RecordingPrinter::Failure)

namespace {

// Five clients; each test loads a prefix of them with mid, so record n holds Names.at(n - 1).
const QStringList Names = {QStringLiteral("Ann Able"), QStringLiteral("Bob Baker"), QStringLiteral("Cy Cole"),
                           QStringLiteral("Dee Dunn"), QStringLiteral("Eve Ely")};

QListWidget* nameList(QWidget* window)
{
    return window->findChild<QListWidget*>(QStringLiteral("lbNameDisplay"));
}

// Reads the numbered copy n (temp n) kept in the program folder. The copies are numbered by print
// order, not by record number.
QString reportCopy(const SupervisorFixture& f, int n)
{
    return kvd::ReadReportText(kvd::reportCopyPath(f.programDir(), n));
}

} // namespace

class TestPrintReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // From the supervisor options, after the secret code: every report is written and kept as temp1..temp3,
    // then printed in record order, one job each; the client file is untouched and client 1 is current.
    void printAllPrintsEveryReportInRecordOrder()
    {
        SupervisorFixture f;
        const QStringList names = Names.mid(0, 3);
        QVERIFY(f.load(names));
        const QByteArray before = f.clientFileContent();

        // The window starts with client 2 current, so the check that client 1 is current
        // afterwards shows the run moves the current client.
        kvd::SupervisorOptionsWindow window(f.store, 2, f.places(), f.devices(), f.secretCode(), {});
        ModalScript script;
        script
            .then([](QWidget* options) {
                // Print option 2 is the one that prints all reports; ExecuteSelection then asks
                // for the secret code, which the second step types.
                options->findChild<QRadioButton*>(QStringLiteral("optPrintOption_2"))->click();
                pressMenuButton(options, kvd::SupervisorOptionsWindow::ExecuteSelection);
            })
            .then([](QWidget* prompt) { typeSecretCode(prompt, QStringLiteral("k")); });
        window.exec();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(printedNames(f.printer), names);
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(reportedName(reportCopy(f, k)), names.at(k - 1));
            // Each job's pages must match the pages split from its saved copy, so the printer
            // receives exactly what was kept.
            QCOMPARE(f.printer.jobs().at(k - 1).pages, kvd::reportPages(reportCopy(f, k)));
        }
        // REPORT.PRN is overwritten for each client, so after the run it holds the last report
        // written, the same bytes as temp3.
        QCOMPARE(readFile(f.reportFile()), readFile(kvd::reportCopyPath(f.programDir(), 3)));
        QCOMPARE(window.currentClient(), 1);
        QCOMPARE(f.clientFileContent(), before);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // The list shows every client as the main menu does; the second client is the current entry (the first
    // when there is only one), nothing is selected, and "Print Selected" is ready.
    void selectionListStartsOnTheSecondClient_data()
    {
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("currentRow");
        // Row indexes start at 0: with one client the current row is 0, otherwise it is row 1, the
        // second client.
        QTest::newRow("one client") << 1 << 0;
        QTest::newRow("two clients") << 2 << 1;
        QTest::newRow("five clients") << 5 << 1;
    }
    void selectionListStartsOnTheSecondClient()
    {
        QFETCH(int, clients);
        QFETCH(int, currentRow);
        SupervisorFixture f;
        QVERIFY(f.load(Names.mid(0, clients)));
        PrintSelectedWindow window(f.setup());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QListWidget* list = nameList(&window);
        QCOMPARE(list->count(), clients);
        // The entry is the record number, a dash and the name, padded: "1-Ann Able" has 10
        // characters, and the 17 spaces make 27.
        QCOMPARE(list->item(0)->text(), QStringLiteral("1-Ann Able") + QString(17, u' '));
        QCOMPARE(list->currentRow(), currentRow);
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(menuButton(&window, PrintSelectedWindow::PrintSelected)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("MsgPanel"))->text(),
                 QStringLiteral("Use up or down arrow keys or mouse to select client."));
        // The client frame's window colour must be pure cyan.
        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("fraClient"))->palette().color(QPalette::Window),
                 QColor(0, 255, 255));

        const QStringList instructions =
            window.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"))->toPlainText().split(u'\n');
        // Splitting 17 lines, each ended by a line break, on '\n' gives 18 parts, the last one
        // empty.
        QCOMPARE(instructions.size(), 18); // 17 lines, each ended by a line break
        QCOMPARE(instructions.first(), QStringLiteral("- Select the client names of the"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Print Selected Reports"));
    }

    // Selections by mouse and keyboard; the reports print in list order, whatever the order of selecting.
    // "click:n" clicks list entry n, "key:..." types into the list, "all" chooses "Select All".
    void printSelectedPrintsInListOrder_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("printed");
        // Click indexes are list rows counted from 0, so "click:4" selects record 5. The run still
        // prints record 2 first because printing follows list order.
        QTest::newRow("records 5 and 2") << QStringList{QStringLiteral("click:4"), QStringLiteral("click:1")}
                                         << QStringList{Names.at(1), Names.at(4)};
        // Clicking row 2 twice toggles it off again, leaving only row 3 (Dee Dunn).
        QTest::newRow("a second click unselects")
            << QStringList{QStringLiteral("click:2"), QStringLiteral("click:3"), QStringLiteral("click:2")}
            << QStringList{Names.at(3)};
        // With five clients the current row starts at 1. Space marks Bob, two Downs and Space mark
        // row 3 (Dee), and three Ups and Space mark row 0 (Ann). Together these print Ann, Bob and
        // Dee.
        QTest::newRow("arrow keys and Space")
            << QStringList{QStringLiteral("key:space"), QStringLiteral("key:down"),
                           QStringLiteral("key:down"),  QStringLiteral("key:space"),
                           QStringLiteral("key:up"),    QStringLiteral("key:up"),
                           QStringLiteral("key:up"),    QStringLiteral("key:space")}
            << QStringList{Names.at(0), Names.at(1), Names.at(3)};
        QTest::newRow("select all") << QStringList{QStringLiteral("all")} << Names;
    }
    void printSelectedPrintsInListOrder()
    {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, printed);
        SupervisorFixture f;
        QVERIFY(f.load(Names));
        const QByteArray before = f.clientFileContent();
        PrintSelectedWindow window(f.setup());
        ModalScript script;
        script.then([actions](QWidget* modal) {
            QListWidget* list = nameList(modal);
            for (const QString& action : actions) {
                // The text after the colon; for "all" it is empty and unused.
                const QString what = action.section(u':', 1);
                if (action == QStringLiteral("all")) {
                    pressMenuButton(modal, PrintSelectedWindow::SelectAll);
                } else if (action.startsWith(QStringLiteral("click:"))) {
                    QListWidgetItem* item = list->item(what.toInt());
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(item).center());
                } else {
                    // Any key word other than space or up is taken as Down.
                    const Qt::Key key = what == QStringLiteral("space") ? Qt::Key_Space
                                        : what == QStringLiteral("up")  ? Qt::Key_Up
                                                                        : Qt::Key_Down;
                    QTest::keyClick(list, key);
                }
            }
            pressMenuButton(modal, PrintSelectedWindow::PrintSelected);
        });
        // A print run closes the window as Accepted, unlike leaving through ReturnToMainMenu,
        // which gives Rejected.
        QCOMPARE(window.exec(), int(QDialog::Accepted));

        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(printedNames(f.printer), printed);
        // Copy k holds the k-th printed report, e.g. in "records 5 and 2" temp1 is Bob Baker's.
        for (int k = 1; k <= printed.size(); ++k)
            QCOMPARE(reportedName(reportCopy(f, k)), printed.at(k - 1));
        QCOMPARE(f.clientFileContent(), before);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void printingNothingSelectedIsToldAndTheWindowStays()
    {
        SupervisorFixture f;
        QVERIFY(f.load(Names.mid(0, 3)));
        PrintSelectedWindow window(f.setup());
        bool stillOpen = false;
        ModalScript script;
        script.then([&stillOpen](QWidget* modal) {
            pressMenuButton(modal, PrintSelectedWindow::PrintSelected);
            // Checked between the two presses: after the "nothing selected" message the window
            // must still be visible, and only the Return button closes it.
            stillOpen = modal->isVisible();
            pressMenuButton(modal, PrintSelectedWindow::ReturnToMainMenu);
        });
        QCOMPARE(window.exec(), int(QDialog::Rejected));
        QVERIFY(stillOpen);
        QVERIFY(f.printer.jobs().isEmpty());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Print Selected Reports"));
        QVERIFY(shown[0].text.startsWith(QStringLiteral("No client is selected.")));
    }

    // The printer fails at one report: the run ends there and the message says which reports were printed.
    void printerFailureEndsTheRun_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("fromReport");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("summary");
        // fromReport is the printer opening at which the failure is injected; openings count from
        // 1, one per report.
        QTest::newRow("no printer at the first report")
            << Failure::NoDefaultPrinter << 1 << QStringLiteral("No Default Printer")
            << int(MessageBox::Exclamation) << QStringLiteral("No report was printed.");
        QTest::newRow("printer refuses the second report")
            << Failure::CannotStart << 2 << QStringLiteral("Printer Error") << int(MessageBox::Critical)
            << QStringLiteral("Reports printed (1 of 3): 1-Ann Able.\n"
                              "Reports not printed: 2-Bob Baker, 3-Cy Cole.");
        QTest::newRow("third job fails")
            << Failure::JobFails << 3 << QStringLiteral("Printer Error") << int(MessageBox::Critical)
            << QStringLiteral("Reports printed (2 of 3): 1-Ann Able, 2-Bob Baker.\n"
                              "Reports not printed: 3-Cy Cole.");
    }
    void printerFailureEndsTheRun()
    {
        QFETCH(Failure, failure);
        QFETCH(int, fromReport);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, summary);
        SupervisorFixture f;
        QVERIFY(f.load(Names.mid(0, 3)));
        const QByteArray before = f.clientFileContent();
        // The hook runs before each printer opening with its count, so only the opening numbered
        // fromReport fails and the earlier ones print normally.
        f.printer.beforeOpen = [&f, failure, fromReport](int opening) {
            if (opening == fromReport)
                f.printer.failWith(failure);
        };

        // The return value is the number of reports printed, fromReport - 1: 0, 1 or 2 in the rows
        // above.
        QCOMPARE(kvd::PrintClientReports(nullptr, f.setup(), {1, 2, 3}), fromReport - 1);

        int ended = 0;
        // Counts the jobs that reached their end; a job the printer failed does not count, even if
        // it was begun.
        for (const RecordingPrinter::Job& job : f.printer.jobs())
            ended += job.ended ? 1 : 0;
        QCOMPARE(ended, fromReport - 1);
        QCOMPARE(printedNames(f.printer).mid(0, ended), Names.mid(0, ended));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, title);
        QCOMPARE(int(shown[0].icon), icon);
        // The printed/not-printed summary always ends the message, after a blank line.
        QVERIFY2(shown[0].text.endsWith(QStringLiteral("\n\n") + summary), qPrintable(shown[0].text));
        // Without a default printer no client's report was started, so that message does not open
        // with a client line.
        if (failure != Failure::NoDefaultPrinter) {
            QVERIFY2(shown[0].text.startsWith(QStringLiteral("The report of client %1 was not printed.\n")
                                                  .arg(kvd::clientLabel(f.store, fromReport))),
                     qPrintable(shown[0].text));
        }
        QCOMPARE(f.clientFileContent(), before);
    }

    // "Stop Printing" while the second report prints: that report is finished, the third is not begun.
    void stopEndsTheRunBetweenTwoReports()
    {
        SupervisorFixture f;
        QVERIFY(f.load(Names.mid(0, 3)));
        QString progressShown;
        // Fires while the second report's printer is being opened. Escape on the progress dialog
        // asks to stop, yet that report still prints, so two reports are counted.
        f.printer.beforeOpen = [&progressShown](int opening) {
            if (opening != 2)
                return;
            // If the active modal widget is not the progress dialog, progressShown stays empty and
            // the comparison below fails.
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress)
                return;
            progressShown = progress->labelText();
            QTest::keyClick(progress, Qt::Key_Escape);
        };

        QCOMPARE(kvd::PrintClientReports(nullptr, f.setup(), {1, 2, 3}), 2);

        QCOMPARE(progressShown, QStringLiteral("Printing report 2 of 3"));
        QCOMPARE(printedNames(f.printer), Names.mid(0, 2));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Print Reports"));
        QCOMPARE(shown[0].icon, MessageBox::Information);
        QCOMPARE(shown[0].text,
                 QStringLiteral("Printing was stopped.\n\nReports printed (2 of 3): 1-Ann Able, "
                                "2-Bob Baker.\nReports not printed: 3-Cy Cole."));
    }

    // Without the scoring data no report can be written: nothing is printed.
    void reportThatCannotBeWrittenPrintsNothing()
    {
        SupervisorFixture f;
        QVERIFY(f.load(Names.mid(0, 2)));
        // Removing KVDB.TXT makes the very first report fail to be written, so the run ends before
        // any printer is opened and returns 0.
        QVERIFY(QFile::remove(f.programFile(QStringLiteral("KVDB.TXT"))));

        QCOMPARE(kvd::PrintClientReports(nullptr, f.setup(), {1, 2}), 0);

        QVERIFY(f.printer.jobs().isEmpty());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Print Reports"));
        QVERIFY2(shown[0].text.startsWith(
                     QStringLiteral("The report of client 1-Ann Able could not be written.\n")),
                 qPrintable(shown[0].text));
        // The message must name the missing file so the supervisor can tell what is wrong.
        QVERIFY(shown[0].text.contains(QStringLiteral("KVDB.TXT")));
        QVERIFY(shown[0].text.endsWith(QStringLiteral("\n\nNo report was printed.")));
    }
};

QTEST_MAIN(TestPrintReports)
#include "tst_printreports.moc"
