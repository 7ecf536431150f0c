// The current client's report on screen: its text in the fixed-width report font, printing it, and saving it
// as a PDF file with the pages the printer gets.

#include "../print/PdfTools.h"
#include "SupervisorFixture.h"
#include "print/SystemPrinter.h"
#include "supervisor/ClientReportWindow.h"

#include <QPlainTextEdit>

using namespace kvdtest;
using kvd::ClientReportWindow;
using kvd::MessageBox;

namespace {

// Looks up the report text by object name. It is null if the window has no such child.
QPlainTextEdit* reportText(QWidget* window)
{
    return window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
}

QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// Each test builds its own fixture and window. cleanup resets the window before the fixture, so
// the window never outlives the store, printer and save picker it was built from.
class TestClientReportWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<SupervisorFixture> f;
    std::unique_ptr<ClientReportWindow> m_window;

    // Opens the report window on client 2 of three.
    void open(bool summary = false)
    {
        f = std::make_unique<SupervisorFixture>();
        QVERIFY(f->load(
            QStringList{QStringLiteral("Ann Able"), QStringLiteral("Bob Baker"), QStringLiteral("Cy Cole")}));
        // Client 2 of the three loaded is "Bob Baker", as the tests expect, so the client number
        // counts from 1.
        m_window = std::make_unique<ClientReportWindow>(f->setup(summary), 2, f->saveFiles);
        m_window->show();
        m_window->activateWindow();
        // The window must be active, because later key presses go to QApplication::focusWidget().
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        f.reset();
    }

    void showsTheCurrentClientsReportAndPrintsIt()
    {
        open();
        QVERIFY(m_window->reportShown());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Client Report"));
        // The window writes the report to REPORT.PRN in the program folder, and the test reads it
        // back from there.
        const QString report = kvd::ReadReportText(f->reportFile());
        QCOMPARE(reportedName(report), QStringLiteral("Bob Baker"));
        QString shown = report;
        // The shown text has "\n" line ends. CRLF is replaced first, because replacing a lone "\r"
        // first would turn each CRLF into two line breaks.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QCOMPARE(reportText(m_window.get())->toPlainText(), shown);
        QVERIFY(reportText(m_window.get())->isReadOnly());
        QVERIFY(QFontInfo(reportText(m_window.get())->font()).fixedPitch());
        QCOMPARE(button(m_window.get(), "cmdPrintReport")->text(), QStringLiteral("&Print Report"));
        QCOMPARE(button(m_window.get(), "cmdSavePdf")->text(), QStringLiteral("Save as P&DF..."));
        QCOMPARE(button(m_window.get(), "cmdCancel")->text(), QStringLiteral("&Close"));

        // An access key clicks its button a moment later, as the button is shown pressed meanwhile.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(f->printer.jobs().size(), 1);
        // The printer gets the report split into pages as reportPages splits it.
        QCOMPARE(f->printer.jobs().first().pages, kvd::reportPages(report));
        QVERIFY(f->printer.jobs().first().ended);
        QVERIFY(m_window->isVisible());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!m_window->isVisible());
        // Neither printing nor closing showed any message.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // From the keyboard alone: Tab to a button and Enter or Space presses it; Enter in the report text
    // presses nothing.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // Keypad Enter comes with KeypadModifier, as a real keypad key does.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        open();
        reportText(m_window.get())->setFocus();
        QTest::keyClick(reportText(m_window.get()), Qt::Key_Return);
        // The wait gives any delayed button click time to happen before the test checks that
        // nothing was printed.
        QTest::qWait(50);
        QVERIFY(f->printer.jobs().isEmpty());
        QVERIFY(m_window->isVisible());

        // TabFocusReason gives the button focus as reaching it by Tab would.
        button(m_window.get(), "cmdPrintReport")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button(m_window.get(), "cmdPrintReport"), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(f->printer.jobs().size(), 1);
        QVERIFY(m_window->isVisible());

        button(m_window.get(), "cmdCancel")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button(m_window.get(), "cmdCancel"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!m_window->isVisible());
        // Closing does not print again, so one job remains.
        QCOMPARE(f->printer.jobs().size(), 1);
    }

    void summaryIsAddedWhenAskedFor()
    {
        open(true);
        // The summary appears only because setup(true) asks for it and the golden client holds a
        // valid test.
        QVERIFY(reportText(m_window.get())->toPlainText().contains(QStringLiteral("ONE PAGE SUMMARY")));
    }

    // The PDF has the report's pages, each with the text of the page.
    void savesTheReportAsPdf()
    {
        open();
        const QString pdf = f->root.filePath(QStringLiteral("out/bob.pdf"));
        QDir().mkpath(QFileInfo(pdf).path());
        // The save picker answers the next dialog with this path.
        f->saveFiles.answers = {pdf};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);

        QTRY_COMPARE(f->saveFiles.captions, QStringList{QStringLiteral("Save Report as PDF")});
        // The suggested name carries the client number, 2.
        QVERIFY(f->saveFiles.startPaths.first().endsWith(QStringLiteral("report-2.pdf")));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("The report was saved as %1.").arg(pdf));
        QVERIFY(readFile(pdf).startsWith("%PDF"));
        // Only bob.pdf exists in the folder, so saving leaves no other file beside it.
        QCOMPARE(QDir(QFileInfo(pdf).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("bob.pdf")});
        // The skip comes after the checks on the file, so those still run where the tools are
        // missing.
        if (!havePdfTools())
            QSKIP(
                "pdfinfo and pdftotext (poppler-utils) are not installed: the PDF's pages are not read back");
        const QStringList pages = kvd::reportPages(kvd::ReadReportText(f->reportFile()));
        QCOMPARE(pdfPageCount(pdf), int(pages.size()));
        const QList<PdfWord> words = pdfWords(pdf);
        // Pages are numbered from 1 for pdfPageLines and from 0 in the list.
        for (int page = 1; page <= pages.size(); ++page)
            QCOMPARE(pdfPageLines(words, page), reportPageLines(pages.at(page - 1)));
    }

    // Nothing is written when the dialog is cancelled; a file that cannot be made, or one in the program or
    // data folder, is refused with a message and an earlier file of that name stays as it was.
    void pdfThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("where"); // below the fixture's folder; empty: cancelled
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << QString() << QString();
        QTest::newRow("missing folder")
            << QStringLiteral("gone/bob.pdf") << QStringLiteral("cannot be written");
        QTest::newRow("client file") << QStringLiteral("data/DATA401.KVD") << QStringLiteral("data disk");
        QTest::newRow("program folder")
            << QStringLiteral("program/KVDB.TXT") << QStringLiteral("program's own");
        QTest::newRow("below the program folder")
            << QStringLiteral("program/reports/bob.pdf") << QStringLiteral("program's own");
    }
    void pdfThatCannotBeSaved()
    {
        QFETCH(QString, where);
        QFETCH(QString, message);
        open();
        // An empty path makes the picker answer as a cancelled dialog.
        const QString path = where.isEmpty() ? QString() : f->root.filePath(where);
        // The folder under program is made, so the refusal comes from its place and not from a
        // missing folder.
        if (where.contains(QStringLiteral("/reports/")))
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray before = path.isEmpty() ? QByteArray() : readFile(path);
        // The lists of files before and after must match: no file is added or removed.
        const QStringList files = f->allFiles();
        f->saveFiles.answers = {path};
        // A mouse click presses the button at once, so the checks below need no QTRY wait, unlike
        // the access keys elsewhere.
        QTest::mouseClick(button(m_window.get(), "cmdSavePdf"), Qt::LeftButton);

        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(shown[0].title, QStringLiteral("Save as PDF"));
            QVERIFY2(shown[0].text.contains(message), qPrintable(shown[0].text));
            QVERIFY2(shown[0].text.contains(path), qPrintable(shown[0].text));
        }
        QCOMPARE(f->allFiles(), files);
        if (!path.isEmpty())
            QCOMPARE(readFile(path), before);
        QVERIFY(m_window->isVisible());
    }

    // Without the scoring data there is no report: the window says why and offers only "Close".
    void reportThatCannotBeWritten()
    {
        // This test builds its own fixture instead of calling open(), because KVDB.TXT must be
        // removed before the window is made.
        f = std::make_unique<SupervisorFixture>();
        QVERIFY(f->load(QStringList{QStringLiteral("Ann Able")}));
        QVERIFY(QFile::remove(f->programFile(QStringLiteral("KVDB.TXT"))));
        ClientReportWindow window(f->setup(), 1, f->saveFiles);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(!window.reportShown());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Client Report"));
        QVERIFY(shown[0].text.contains(QStringLiteral("KVDB.TXT")));
        QVERIFY(!button(&window, "cmdPrintReport")->isEnabled());
        QVERIFY(!button(&window, "cmdSavePdf")->isEnabled());
        // Close, the only enabled button, holds the focus.
        QCOMPARE(QApplication::focusWidget(), button(&window, "cmdCancel"));
        QVERIFY(reportText(&window)->toPlainText().isEmpty());
    }
};

// Unlike the sheet search, this test needs a QApplication for its widgets.
QTEST_MAIN(TestClientReportWindow)
#include "tst_clientreportwindow.moc"
