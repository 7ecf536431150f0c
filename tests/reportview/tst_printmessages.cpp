// What the user is told when a report cannot be printed or shown, and the report text in the report window.

#include "RecordingPrinter.h"
#include "TestSupport.h"
#include "print/SystemPrinter.h"
#include "reportview/ReportMessages.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

using namespace kvd;

// Registering the enum as a metatype lets it serve as a QTest data column in
// deviceFailuresAreTold_data and be read back with QFETCH.
Q_DECLARE_METATYPE(kvdtest::RecordingPrinter::Failure)

class TestPrintMessages : public QObject
{
    Q_OBJECT

private:
    // A temporary folder that lives for the whole test case; the tests only build paths in it, so
    // a REPORT.PRN path under it never exists and the spooler socket named in it is never there.
    QTemporaryDir m_dir;

    // QFINDTESTDATA looks the fixture up relative to the test's source and build folders, so the
    // test runs from any working directory.
    QString fixture() const { return QFINDTESTDATA("../print/fixtures/REPORT.PRN"); }

    // The one box shown since the last call.
    MessageBox::Shown onlyBox()
    {
        // takeShown also clears the record, so a later onlyBox call sees only boxes shown after
        // this one; qFatal ends the whole run rather than failing one check.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (shown.size() != 1)
            qFatal("expected one message box, got %d", int(shown.size()));
        return shown.first();
    }

private Q_SLOTS:
    // Runs once before every test, so each printer device created later already sees the
    // spooler-less environment.
    void initTestCase()
    {
        // A spooler that is not there: no printer exists, whatever the machine has set up.
        qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("no-cupsd.sock"))));
        // With LPDEST and PRINTER unset, no default destination can come from the environment
        // either.
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        // In test mode the boxes land in the list that takeShown returns, which is what onlyBox
        // inspects.
        MessageBox::setTestMode(true);
    }

    // Runs before each test, so boxes left by an earlier test are not counted by onlyBox.
    void init() { MessageBox::resetTestState(); }

    void missingReportFile()
    {
        const QString missing = m_dir.filePath(QStringLiteral("REPORT.PRN"));
        kvdtest::RecordingPrinter printer;
        // The missing file must fail the call before any job reaches the device, which the empty
        // job list below confirms.
        QVERIFY(!PrintReportFile(nullptr, missing, printer));
        QVERIFY(printer.jobs().isEmpty());
        const MessageBox::Shown box = onlyBox();
        QCOMPARE(box.title, QStringLiteral("Print Report"));
        QCOMPARE(box.icon, MessageBox::Exclamation);
        QCOMPARE(
            box.text,
            QStringLiteral("The report file %1 was not found.\nThe report was not printed.").arg(missing));
        // Every failure path must restore the busy cursor; a leftover override cursor would stay
        // set after the message.
        QVERIFY(!QApplication::overrideCursor());
    }

    void noDefaultPrinter()
    {
        // The real system device is used here, and openDefault failing confirms that initTestCase
        // left the machine with no default printer.
        const std::unique_ptr<PrinterDevice> system = createSystemPrinterDevice();
        QVERIFY(!system->openDefault());
        QVERIFY(!PrintReportFile(nullptr, fixture(), *system));
        const MessageBox::Shown box = onlyBox();
        QCOMPARE(box.title, QStringLiteral("No Default Printer"));
        QCOMPARE(box.icon, MessageBox::Exclamation);
        // Only the opening is compared here; the full wording is checked through RecordingPrinter
        // in deviceFailuresAreTold.
        QVERIFY2(box.text.startsWith(QStringLiteral("No default printer is set up on this computer")),
                 qPrintable(box.text));
        QVERIFY(!QApplication::overrideCursor());
    }

    void printsEveryPageOnTheGivenDevice()
    {
        kvdtest::RecordingPrinter printer;
        QVERIFY(PrintReportFile(nullptr, fixture(), printer));
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(printer.jobs().size(), 1);
        const kvdtest::RecordingPrinter::Job& job = printer.jobs().first();
        // The expected pages come from the same ReadReportText and reportPages calls, so the job
        // must hold exactly these four pages in order.
        const QStringList pages = reportPages(ReadReportText(fixture()));
        QCOMPARE(pages.size(), 4);
        QCOMPARE(job.pages, pages);
        // The job's extent must match what measureReport gives for the same pages, in both lines
        // and columns.
        QCOMPARE(job.extent.lines, measureReport(pages).lines);
        QCOMPARE(job.extent.columns, measureReport(pages).columns);
        QVERIFY(job.ended);
        QVERIFY(!QApplication::overrideCursor());
    }

    void deviceFailuresAreTold_data()
    {
        QTest::addColumn<kvdtest::RecordingPrinter::Failure>("failure");
        QTest::addColumn<QString>("title");
        // The icon is carried as int because MessageBox's enum has no registered metatype; the row
        // values and box.icon are both cast to compare.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        using Failure = kvdtest::RecordingPrinter::Failure;
        // The shared second line of both Printer Error texts, appended after the first line's
        // newline.
        const QString tryAgain = QStringLiteral("Check the printer, then print the report again.");
        QTest::newRow("no default printer")
            << Failure::NoDefaultPrinter << QStringLiteral("No Default Printer")
            << int(MessageBox::Exclamation)
            << QStringLiteral(
                   "No default printer is set up on this computer, so the report was not printed.\n"
                   "Set up a printer as the default printer, then print the report again.");
        // The printer name "Recorder" and the reason come from RecordingPrinter's failure; the
        // message puts both into its first line.
        QTest::newRow("printer cannot start")
            << Failure::CannotStart << QStringLiteral("Printer Error") << int(MessageBox::Critical)
            << QStringLiteral(
                   "The printer Recorder could not start the report: the printer is out of paper.\n") +
                   tryAgain;
        QTest::newRow("job fails")
            << Failure::JobFails << QStringLiteral("Printer Error") << int(MessageBox::Critical)
            << QStringLiteral(
                   "The report could not be sent to the printer Recorder: the job was cancelled.\n") +
                   tryAgain;
    }

    void deviceFailuresAreTold()
    {
        QFETCH(kvdtest::RecordingPrinter::Failure, failure);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, text);
        kvdtest::RecordingPrinter printer;
        printer.failWith(failure);

        QVERIFY(!PrintReportFile(nullptr, fixture(), printer));

        const MessageBox::Shown box = onlyBox();
        QCOMPARE(box.title, title);
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(box.text, text);
        QVERIFY(!QApplication::overrideCursor());
    }

    void printerThatCannotStart()
    {
        // A PDF file in a folder that does not exist cannot be opened, so starting the job fails
        // on a real QPrinter rather than a recording one.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString output = m_dir.filePath(QStringLiteral("missing-folder/out.pdf"));
        printer.setOutputFileName(output);
        QPrinterReportPrinter reportPrinter(printer, QPrinterReportPrinter::NarrowMargins);
        QVERIFY(!PrintReportFile(nullptr, fixture(), reportPrinter));
        const MessageBox::Shown box = onlyBox();
        QCOMPARE(box.title, QStringLiteral("Printer Error"));
        QCOMPARE(box.icon, MessageBox::Critical);
        QVERIFY2(box.text.contains(output) && box.text.contains(QStringLiteral("could not start")),
                 qPrintable(box.text));
        QVERIFY(!QApplication::overrideCursor());
    }

    void reportWindowShowsTheText()
    {
        QPlainTextEdit control;
        QVERIFY(ShowReportText(&control, fixture()));
        QCOMPARE(MessageBox::takeShown().size(), 0);
        // Decoding the bytes as Latin-1 is what makes the accented name checked below come out as
        // é.
        QString expected = QString::fromLatin1(kvdtest::readFile(fixture()));
        // The file without its last character ends in a CR, which shows as the last line break.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(control.toPlainText(), expected);
        QVERIFY(control.toPlainText().contains(QStringLiteral("Ruiz, Jos\u00e9")));
    }

    void reportWindowWithoutReportFile()
    {
        QPlainTextEdit control;
        // Text left from an earlier report proves that ShowReportText empties the control when the
        // file is missing.
        control.setPlainText(QStringLiteral("an earlier client's report"));
        const QString missing = m_dir.filePath(QStringLiteral("REPORT.PRN"));
        QVERIFY(!ShowReportText(&control, missing));
        QCOMPARE(control.toPlainText(), QString());
        const MessageBox::Shown box = onlyBox();
        // The report window uses its own title and second line, unlike the print path's "Print
        // Report".
        QCOMPARE(box.title, QStringLiteral("Client Report"));
        QCOMPARE(
            box.text,
            QStringLiteral("The report file %1 was not found.\nThe report cannot be shown.").arg(missing));
    }
};

QTEST_MAIN(TestPrintMessages)
#include "tst_printmessages.moc"
