// Printing the reports of several clients on the system's default printer through a real print spooler: a
// private cupsd whose queue writes each job to a file (tests/print/cups-test-queue.sh).

#include "../print/CupsTestQueue.h"
#include "SupervisorFixture.h"
#include "print/SystemPrinter.h"

#include <QRegularExpression>

using namespace kvdtest;

class TestCupsPrinting : public QObject
{
    Q_OBJECT

    CupsTestQueue m_cups;

    static int completedJobs(const QString& queue)
    {
        const QString jobs =
            runTool(QStringLiteral("lpstat"),
                    {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
        return int(jobs.split(u'\n', Qt::SkipEmptyParts).size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!havePdfTools())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        const QString script = QFINDTESTDATA("../print/cups-test-queue.sh");
        QVERIFY(!script.isEmpty());
        bool notInstalled = false;
        const QString problem = m_cups.start(script, &notInstalled);
        if (notInstalled)
            QSKIP(qPrintable(problem));
        if (!problem.isEmpty())
            QSKIP(qPrintable(QStringLiteral("cupsd cannot run here: ") + problem));
    }

    void cleanupTestCase() { m_cups.stop(); }

    // Every report is one job on the default queue, in record order; the last job is the last client's
    // report, page for page.
    void printsEveryReportAsOneJob()
    {
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able"), QStringLiteral("Bob Baker")}));
        const std::unique_ptr<kvd::PrinterDevice> system = kvd::createSystemPrinterDevice();
        const QString queue = QStringLiteral("kvd-letter");
        const int before = completedJobs(queue);

        QCOMPARE(kvd::PrintClientReports(nullptr, {f.store, f.programDir(), *system, false}, {1, 2}), 2);

        QVERIFY(kvd::MessageBox::takeShown().isEmpty());
        QVERIFY2(CupsTestQueue::waitForJobs(), "the print jobs did not finish within a minute");
        QCOMPARE(completedJobs(queue) - before, 2);
        const QString output = m_cups.output(queue);
        const QStringList pages =
            kvd::reportPages(kvd::ReadReportText(kvd::reportCopyPath(f.programDir(), 2)));
        QCOMPARE(pdfPageCount(output), int(pages.size()));
        const QList<PdfWord> words = pdfWords(output);
        QCOMPARE(pdfPageLines(words, 1), reportPageLines(pages.first()));
        QVERIFY(pdfPageLines(words, 1).join(u'\n').contains(QStringLiteral("NAME: Bob Baker")));
    }
};

QTEST_MAIN(TestCupsPrinting)
#include "tst_cupsprinting.moc"
