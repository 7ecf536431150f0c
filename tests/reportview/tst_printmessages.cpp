// What the user is told when a report cannot be printed or shown, and the report text in the report window.

#include "TestSupport.h"
#include "print/SystemPrinter.h"
#include "reportview/ReportMessages.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

using namespace kvd;

class TestPrintMessages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString fixture() const { return QFINDTESTDATA("../print/fixtures/REPORT.PRN"); }

    // The one box shown since the last call.
    MessageBox::Shown onlyBox()
    {
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (shown.size() != 1)
            qFatal("expected one message box, got %d", int(shown.size()));
        return shown.first();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A spooler that is not there: no printer exists, whatever the machine has set up.
        qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("no-cupsd.sock"))));
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        MessageBox::setTestMode(true);
    }

    void init() { MessageBox::resetTestState(); }

    void missingReportFile()
    {
        const QString missing = m_dir.filePath(QStringLiteral("REPORT.PRN"));
        QVERIFY(!PrintReportFile(nullptr, missing));
        const MessageBox::Shown box = onlyBox();
        QCOMPARE(box.title, QStringLiteral("Print Report"));
        QCOMPARE(box.icon, MessageBox::Exclamation);
        QCOMPARE(
            box.text,
            QStringLiteral("The report file %1 was not found.\nThe report was not printed.").arg(missing));
        QVERIFY(!QApplication::overrideCursor());
    }

    void noDefaultPrinter()
    {
        QVERIFY(!openDefaultPrinter());
        QVERIFY(!PrintReportFile(nullptr, fixture()));
        const MessageBox::Shown box = onlyBox();
        QCOMPARE(box.title, QStringLiteral("No Default Printer"));
        QCOMPARE(box.icon, MessageBox::Exclamation);
        QVERIFY2(box.text.startsWith(QStringLiteral("No default printer is set up on this computer")),
                 qPrintable(box.text));
        QVERIFY(!QApplication::overrideCursor());
    }

    void printerThatCannotStart()
    {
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
        QString expected = QString::fromLatin1(kvdtest::readFile(fixture()));
        // The file without its last character ends in a CR, which shows as the last line break.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(control.toPlainText(), expected);
        QVERIFY(control.toPlainText().contains(QStringLiteral("Ruiz, Jos\u00e9")));
    }

    void reportWindowWithoutReportFile()
    {
        QPlainTextEdit control;
        control.setPlainText(QStringLiteral("an earlier client's report"));
        const QString missing = m_dir.filePath(QStringLiteral("REPORT.PRN"));
        QVERIFY(!ShowReportText(&control, missing));
        QCOMPARE(control.toPlainText(), QString());
        const MessageBox::Shown box = onlyBox();
        QCOMPARE(box.title, QStringLiteral("Client Report"));
        QCOMPARE(
            box.text,
            QStringLiteral("The report file %1 was not found.\nThe report cannot be shown.").arg(missing));
    }
};

QTEST_MAIN(TestPrintMessages)
#include "tst_printmessages.moc"
