// Printing on the system's default printer through a real print spooler: a private cupsd whose queues write
// each job to a file (started by cups-test-queue.sh next to this file).

#include "PdfTools.h"
#include "app/ui/MessageBox.h"
#include "reports/print/ReportPrinter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

using namespace kvd;

class TestCupsQueue : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_script;
    bool m_started = false;

    QString lpstatJobs() { return kvdtest::runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!kvdtest::havePdfTools())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        m_script = QFINDTESTDATA("cups-test-queue.sh");
        QVERIFY(!m_script.isEmpty());
        QProcess start;
        start.start(QStringLiteral("/bin/sh"), {m_script, QStringLiteral("start"), m_dir.path(),
                                                QString::number(QCoreApplication::applicationPid())});
        QVERIFY(start.waitForFinished(30000));
        const QString message = QString::fromLocal8Bit(start.readAllStandardError()).trimmed();
        if (start.exitCode() == 2)
            QSKIP(qPrintable(message));
        QVERIFY2(start.exitCode() == 0, qPrintable(message));
        m_started = true;
        qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("cups.sock"))));
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        MessageBox::setTestMode(true);
    }

    void cleanupTestCase()
    {
        if (m_started)
            QProcess::execute(QStringLiteral("/bin/sh"), {m_script, QStringLiteral("stop"), m_dir.path()});
    }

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
        QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}), 0);
        const QString output = m_dir.filePath(QStringLiteral("out/%1.out").arg(queue));
        QFile::remove(output);

        const QString report = QFINDTESTDATA("fixtures/REPORT.PRN");
        QVERIFY(PrintReportFile(nullptr, report));
        QCOMPARE(MessageBox::takeShown().size(), 0);

        QDeadlineTimer deadline(60000);
        while (!lpstatJobs().isEmpty() && !deadline.hasExpired())
            QTest::qWait(100);
        QVERIFY2(lpstatJobs().isEmpty(), "the print job did not finish within a minute");
        QVERIFY2(QFile::exists(output), "the queue wrote no output");

        QCOMPARE(kvdtest::pdfPageCount(output), 4);
        const QList<kvdtest::PdfWord> words = kvdtest::pdfWords(output);
        QVERIFY(!words.isEmpty());
        const QStringList pages = reportPages(ReadReportText(report));
        for (int page = 1; page <= 4; ++page)
            QCOMPARE(kvdtest::pdfPageLines(words, page), kvdtest::reportPageLines(pages.at(page - 1)));
        for (const kvdtest::PdfWord& word : words) {
            QCOMPARE(word.pageSize, paper);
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
