// Printing on the system's default printer through a real print spooler: a private cupsd whose queues write
// each job to a file (started by cups-test-queue.sh next to this file).

#include "CupsTestQueue.h"
#include "print/SystemPrinter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

using namespace kvd;

// Prints a fixture report through the system printer device onto a private spooler, then checks
// the PDF the queue writes. initTestCase starts the spooler once for both data rows, and
// cleanupTestCase stops it. Each row makes its own queue the default with lpadmin and prints. It
// then waits for the queues to empty and checks the page count, each page's text and where every
// word sits.
class TestCupsQueue : public QObject
{
    Q_OBJECT

private:
    kvdtest::CupsTestQueue m_cups;

private Q_SLOTS:
    void initTestCase()
    {
        if (!kvdtest::havePdfTools())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        const QString script = QFINDTESTDATA("cups-test-queue.sh");
        QVERIFY(!script.isEmpty());
        bool notInstalled = false;
        const QString problem = m_cups.start(script, &notInstalled);
        // The start script exits with code 2 when cupsd is missing, which skips the test case; any
        // other failure fails it.
        if (notInstalled)
            QSKIP(qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void cleanupTestCase() { m_cups.stop(); }

    void printsEveryPageOnTheDefaultPrinter_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QMarginsF>("margins"); // the printable area the queue's driver gives
        QTest::newRow("Letter") << QStringLiteral("kvd-letter") << QSizeF(612, 792)
                                << QMarginsF(18, 36, 18, 36);
        QTest::newRow("A4") << QStringLiteral("kvd-a4") << QSizeF(595, 842) << QMarginsF(18, 36, 18, 36);
    }

    void printsEveryPageOnTheDefaultPrinter()
    {
        QFETCH(QString, queue);
        QFETCH(QSizeF, paper);
        QFETCH(QMarginsF, margins);
        // The default is switched for each row so the print below reaches this row's queue. The
        // old output is removed so a PDF left from an earlier row or run cannot pass.
        QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}), 0);
        const QString output = m_cups.output(queue);
        QFile::remove(output);

        const QString report = QFINDTESTDATA("fixtures/REPORT.PRN");
        const PrintProblem problem = printReportOnDefaultPrinter(report, *createSystemPrinterDevice());
        QVERIFY2(problem.ok(), qPrintable(problem.text));

        QVERIFY2(kvdtest::CupsTestQueue::waitForJobs(), "the print job did not finish within a minute");
        QVERIFY2(QFile::exists(output), "the queue wrote no output");

        QCOMPARE(kvdtest::pdfPageCount(output), 4);
        const QList<kvdtest::PdfWord> words = kvdtest::pdfWords(output);
        QVERIFY(!words.isEmpty());
        const QStringList pages = reportPages(ReadReportText(report));
        for (int page = 1; page <= 4; ++page)
            QCOMPARE(kvdtest::pdfPageLines(words, page), kvdtest::reportPageLines(pages.at(page - 1)));
        for (const kvdtest::PdfWord& word : words) {
            QCOMPARE(word.pageSize, paper);
            // The half point added on every side absorbs rounding in pdftotext's coordinates; for
            // Letter the allowed area runs from (17.5, 35.5) to (594.5, 756.5).
            const QRectF printable =
                QRectF(QPointF(0, 0), paper).marginsRemoved(margins).adjusted(-0.5, -0.5, 0.5, 0.5);
            QVERIFY2(printable.contains(word.box),
                     qPrintable(QStringLiteral("\"%1\" on page %2 is outside the printable area")
                                    .arg(word.text)
                                    .arg(word.page)));
        }
    }
};

QTEST_MAIN(TestCupsQueue)
#include "tst_cupsqueue.moc"
