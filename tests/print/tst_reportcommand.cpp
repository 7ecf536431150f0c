// kvd-cli report: its refusals, and the reports, numbered copies and PDF files it writes for a
// demonstration deployment.

#include "CupsTestQueue.h"
#include "TestSupport.h"
#include "print/ReportText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>

using namespace kvd;

namespace {

// Runs kvd-cli as a separate process against a demonstration deployment that initTestCase builds
// once, and checks its exit code, standard output and standard error. Every run goes through
// cli(), which returns what the run produced as a CliRun. cli() sets the child's CUPS_SERVER to a
// socket no spooler listens on, or to m_cupsServer while that is set. The tests share one program
// folder and one data folder, so later tests find REPORT.PRN and the tempN copies that earlier
// ones wrote.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private:
    // Every folder and file the tests create lives here; the tests also use it as the runtime
    // folder given to kvd-cli.
    QTemporaryDir m_dir;
    QString m_cli;
    QString m_program; // a demonstration program folder
    QString m_data;    // its data disk with the sample clients
    int m_clients = 0;
    QString m_cupsServer; // where kvd-cli finds its spooler; none when empty

    CliRun cli(const QStringList& arguments)
    {
        QProcess process;
        // The child starts from this process's environment with CUPS_SERVER overridden. So a
        // spooler started by CupsTestQueue::start, which sets CUPS_SERVER in this process, reaches
        // kvd-cli only while m_cupsServer names it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without a spooler printing finds no default printer.
        environment.insert(QStringLiteral("CUPS_SERVER"),
                           m_cupsServer.isEmpty() ? m_dir.filePath(QStringLiteral("no-cupsd.sock"))
                                                  : m_cupsServer);
        // Removing these keeps a destination set in the caller's environment from being used as
        // the printer.
        environment.remove(QStringLiteral("LPDEST"));
        environment.remove(QStringLiteral("PRINTER"));
        // Qt warns on every start without a runtime folder of its own.
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        // The folder is limited to its owner, the permissions Qt expects of a runtime folder.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(environment);
        process.start(m_cli, arguments);
        // A run that has not finished after two minutes aborts the whole test program through
        // qFatal.
        if (!process.waitForFinished(120000))
            qFatal("kvd-cli did not finish");
        // A crash is reported as -1, so it fails both the exit code 0 checks and the
        // greater-than-0 refusal checks.
        return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      QString::fromLocal8Bit(process.readAllStandardOutput()),
                      QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // KVD_TEST_BIN_DIR must name the folder holding the built kvd-cli; the check below fails
        // with a hint when it does not.
        m_cli = QDir(qEnvironmentVariable("KVD_TEST_BIN_DIR")).filePath(QStringLiteral("kvd-cli"));
        QVERIFY2(QFileInfo(m_cli).isExecutable(),
                 qPrintable(m_cli + QStringLiteral(" is missing: build kvd-cli")));
        const QString content = QFINDTESTDATA("../../content");
        QVERIFY(!content.isEmpty());
        m_program = path(QStringLiteral("program"));
        m_data = path(QStringLiteral("data"));
        // The program and data folders built here are read and written by every later test.
        const CliRun build = cli({QStringLiteral("build-deployment"), QStringLiteral("--content"), content,
                                  QStringLiteral("--program-dir"), m_program, QStringLiteral("--data-dir"),
                                  m_data, QStringLiteral("--no-narration")});
        QVERIFY2(build.exitCode == 0, qPrintable(build.err));
        // The client count is the client file's size taken as 253 bytes per client; for example,
        // 759 bytes gives 3 clients.
        m_clients = int(QFileInfo(QDir(m_data).filePath(QStringLiteral("DATA401.KVD"))).size() / 253);
        // At least two are needed because later tests ask for record 2.
        QVERIFY(m_clients >= 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message"); // how the one line starts
        const QString program = m_program;
        const QString data = m_data;
        // One empty folder serves as a data folder with no client file and as a program folder
        // with no scoring data.
        const QString empty = path(QStringLiteral("empty"));
        QDir().mkpath(empty);
        auto args = [](std::initializer_list<QString> list) { return QStringList(list); };
        const QString report = QStringLiteral("report");
        const QString p = QStringLiteral("--program-dir");
        const QString d = QStringLiteral("--data-dir");
        const QString r = QStringLiteral("--record");

        QTest::newRow("no data folder")
            << args({report, p, program, d, path(QStringLiteral("gone")), r, QStringLiteral("1")})
            << QStringLiteral("the data folder %1 does not exist").arg(path(QStringLiteral("gone")));
        QTest::newRow("no program folder")
            << args({report, p, path(QStringLiteral("gone")), d, data, r, QStringLiteral("1")})
            << QStringLiteral("the program folder %1 does not exist").arg(path(QStringLiteral("gone")));
        QTest::newRow("no client file")
            << args({report, p, program, d, empty, r, QStringLiteral("1")})
            << QStringLiteral("the data folder %1 holds no client file DATA401.KVD").arg(empty);
        // m_clients + 1 is the first record past the end; with 3 clients, record 4 is refused and
        // the message reports 3 client(s).
        QTest::newRow("record past the last")
            << args({report, p, program, d, data, r, QString::number(m_clients + 1)})
            << QStringLiteral("record %1 is out of range: the client file %2 holds %3 client(s)")
                   .arg(m_clients + 1)
                   .arg(QDir(data).filePath(QStringLiteral("DATA401.KVD")))
                   .arg(m_clients);
        QTest::newRow("record 0") << args({report, p, program, d, data, r, QStringLiteral("0")})
                                  << QStringLiteral("--record needs a record number from 1 up, not \"0\"");
        QTest::newRow("record not a number")
            << args({report, p, program, d, data, r, QStringLiteral("two")})
            << QStringLiteral("--record needs a record number from 1 up, not \"two\"");
        // Giving neither --record nor --all, or giving both, is only checked for a message
        // starting with usage:.
        QTest::newRow("neither record nor all")
            << args({report, p, program, d, data}) << QStringLiteral("usage:");
        QTest::newRow("record and all")
            << args({report, p, program, d, data, r, QStringLiteral("1"), QStringLiteral("--all")})
            << QStringLiteral("usage:");
        QTest::newRow("unknown paper") << args({report, p, program, d, data, r, QStringLiteral("1"),
                                                QStringLiteral("--paper"), QStringLiteral("a5")})
                                       << QStringLiteral("--paper is letter or a4, not \"a5\"");
        // The reason is the scoring's own message, which names the missing file.
        QTest::newRow("no scoring data")
            << args({report, p, empty, d, data, r, QStringLiteral("1")})
            << QStringLiteral("record 1: The file %1").arg(QDir(empty).filePath(QStringLiteral("KVDB.TXT")));
        // cli() points CUPS_SERVER at a socket with no spooler here, so --print finds no default
        // printer.
        QTest::newRow("no default printer")
            << args({report, p, program, d, data, r, QStringLiteral("1"), QStringLiteral("--print")})
            << QStringLiteral("no default printer is set up, so nothing can be printed");
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run = cli(arguments);
        // Every refusal must exit with a positive code, write exactly one line to standard error
        // starting with kvd-cli:, and write nothing to standard output.
        QVERIFY(run.exitCode > 0);
        QVERIFY2(run.err.startsWith(QStringLiteral("kvd-cli: ") + message), qPrintable(run.err));
        QCOMPARE(run.err.count(u'\n'), 1);
        QCOMPARE(run.out, QString());
        // No refusal may create a client file or a report in the empty folder, which several rows
        // reuse.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("empty/DATA401.KVD"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("empty/REPORT.PRN"))));
    }

    // A write-protected data disk is read for reports as it is.
    void reportFromWriteProtectedDisk()
    {
        kvdtest::SmallDisk disk(64);
        // A disk that cannot be mounted or write-protected on this machine skips the test instead
        // of failing it.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        const QByteArray clients = kvdtest::readFile(QDir(m_data).filePath(QStringLiteral("DATA401.KVD")));
        kvdtest::writeFile(disk.filePath(QStringLiteral("DATA401.KVD")), clients);
        if (!disk.writeProtect())
            QSKIP(qPrintable(disk.error()));
        const QString report = QDir(m_program).filePath(QStringLiteral("REPORT.PRN"));
        // Removing the old report means the checks below pass only on a report this run wrote.
        QFile::remove(report);

        const CliRun run =
            cli({QStringLiteral("report"), QStringLiteral("--program-dir"), m_program,
                 QStringLiteral("--data-dir"), disk.path(), QStringLiteral("--record"), QStringLiteral("2")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Standard output names each file written, one per line; here that is only the report.
        QCOMPARE(run.out, report + u'\n');
        QVERIFY(kvdtest::readFile(report).contains("(TEST #2)"));
        // The client file must be byte for byte what was copied onto the disk, so the report was
        // made without writing to it.
        QCOMPARE(kvdtest::readFile(disk.filePath(QStringLiteral("DATA401.KVD"))), clients);
    }

    void oneReportToPdf()
    {
        const QString pdf = path(QStringLiteral("one.pdf"));
        const CliRun run =
            cli({QStringLiteral("report"), QStringLiteral("--program-dir"), m_program,
                 QStringLiteral("--data-dir"), m_data, QStringLiteral("--record"), QStringLiteral("2"),
                 QStringLiteral("--summary"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString report = QDir(m_program).filePath(QStringLiteral("REPORT.PRN"));
        // With --pdf, standard output gives the report path first and then the PDF path.
        QCOMPARE(run.out, report + u'\n' + pdf + u'\n');

        const QStringList pages = reportPages(ReadReportText(report));
        // Two or more pages make the page-by-page comparison below cover a page break.
        QVERIFY(pages.size() >= 2);
        QCOMPARE(kvdtest::pdfPageCount(pdf), int(pages.size()));
        const QList<kvdtest::PdfWord> words = kvdtest::pdfWords(pdf);
        for (int page = 1; page <= pages.size(); ++page)
            QCOMPARE(kvdtest::pdfPageLines(words, page), kvdtest::reportPageLines(pages.at(page - 1)));
        for (const kvdtest::PdfWord& word : words) {
            // Without --paper the PDF is Letter, 612 by 792 points. Words must keep an 18-point
            // margin on every side, with half a point of slack: x from 17.5 to 594.5, y from 17.5
            // to 774.5.
            QCOMPARE(word.pageSize, QSizeF(612, 792));
            QVERIFY(QRectF(17.5, 17.5, 577, 757).contains(word.box));
        }
    }

    // Links planted under the names of the report, its temporary and a numbered copy are replaced or left
    // alone; the files they point at (here the client file) are never written.
    void plantedLinksAreNotFollowed()
    {
        const QString clientFile = QDir(m_data).filePath(QStringLiteral("DATA401.KVD"));
        const QByteArray clients = kvdtest::readFile(clientFile);
        const QString other = kvdtest::writeFile(path(QStringLiteral("elsewhere/other.txt")), "other");
        const QDir program(m_program);
        const QStringList names{QStringLiteral("REPORT.PRN"), QStringLiteral("REPORT.PRN.tmp"),
                                QStringLiteral("temp1")};
        // REPORT.PRN and its .tmp name link to the client file, and temp1 to an unrelated file.
        // Afterwards neither target may have changed.
        for (const QString& name : names) {
            QFile::remove(program.filePath(name));
            QVERIFY(QFile::link(name == names.last() ? other : clientFile, program.filePath(name)));
        }
        // The .tmp link is the one name the run may leave in place, so it is removed when the test
        // ends, even after a failed check.
        const auto removeLinks = qScopeGuard([&] { QFile::remove(program.filePath(names.at(1))); });

        const CliRun run = cli({QStringLiteral("report"), QStringLiteral("--program-dir"), m_program,
                                QStringLiteral("--data-dir"), m_data, QStringLiteral("--all")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(kvdtest::readFile(clientFile), clients);
        QCOMPARE(kvdtest::readFile(other), QByteArray("other"));
        // REPORT.PRN and temp1 must now be regular files holding a report; NORVANE is text the
        // check expects in every report here.
        for (const QString& name : {names.first(), names.last()}) {
            QVERIFY(!QFileInfo(program.filePath(name)).isSymLink());
            QVERIFY(kvdtest::readFile(program.filePath(name)).contains("NORVANE"));
        }
    }

    // Each record's report is kept under its record number, the same report a single run writes.
    void allReportsToNumberedFiles()
    {
        // --paper is given in capitals here and accepted, while the refusals above reject a5.
        const CliRun run =
            cli({QStringLiteral("report"), QStringLiteral("--program-dir"), m_program,
                 QStringLiteral("--data-dir"), m_data, QStringLiteral("--all"), QStringLiteral("--pdf"),
                 path(QStringLiteral("all.pdf")), QStringLiteral("--paper"), QStringLiteral("A4")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QStringList listed;
        // With --all and --pdf X.pdf, record n gets tempn in the program folder and Xn.pdf beside
        // X.pdf, e.g. all2.pdf. Standard output lists them in record order, each copy before its
        // PDF.
        for (int record = 1; record <= m_clients; ++record) {
            const QString copy = QDir(m_program).filePath(QStringLiteral("temp%1").arg(record));
            const QString pdf = path(QStringLiteral("all%1.pdf").arg(record));
            listed << copy << pdf;
            QVERIFY(QFileInfo::exists(copy));
            QCOMPARE(kvdtest::pdfPageCount(pdf), int(reportPages(ReadReportText(copy)).size()));
            // A4 is 595 by 842 points.
            QCOMPARE(kvdtest::pdfWords(pdf).first().pageSize, QSizeF(595, 842));
        }
        QCOMPARE(run.out, listed.join(u'\n') + u'\n');

        // temp2 from the --all run must equal what a single run for record 2 writes to REPORT.PRN.
        // temp1 must differ, so the numbered copies are not one report repeated.
        const QByteArray second = kvdtest::readFile(QDir(m_program).filePath(QStringLiteral("temp2")));
        const CliRun single =
            cli({QStringLiteral("report"), QStringLiteral("--program-dir"), m_program,
                 QStringLiteral("--data-dir"), m_data, QStringLiteral("--record"), QStringLiteral("2")});
        QVERIFY2(single.exitCode == 0, qPrintable(single.err));
        QCOMPARE(kvdtest::readFile(QDir(m_program).filePath(QStringLiteral("REPORT.PRN"))), second);
        QVERIFY(kvdtest::readFile(QDir(m_program).filePath(QStringLiteral("temp1"))) != second);
    }

    void printsOnTheDefaultPrinter()
    {
        // This spooler lives only for this test: the destructor stops it on any return, including
        // after a failed check.
        kvdtest::CupsTestQueue cups;
        bool notInstalled = false;
        const QString problem = cups.start(QFINDTESTDATA("cups-test-queue.sh"), &notInstalled);
        if (notInstalled)
            QSKIP(qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Setting m_cupsServer makes cli() point kvd-cli at this spooler.
        m_cupsServer = cups.socket();
        // The count is the number of lines in lpstat's list of completed jobs, one line per job
        // this spooler finished.
        const auto completedJobs = [] {
            return kvdtest::runTool(QStringLiteral("lpstat"),
                                    {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")})
                .count(u'\n');
        };

        CliRun run = cli({QStringLiteral("report"), QStringLiteral("--program-dir"), m_program,
                          QStringLiteral("--data-dir"), m_data, QStringLiteral("--record"),
                          QStringLiteral("1"), QStringLiteral("--print")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(kvdtest::CupsTestQueue::waitForJobs());
        const QString report = QDir(m_program).filePath(QStringLiteral("REPORT.PRN"));
        // kvd-letter is this spooler's default queue, so a job printed to the default printer
        // lands in its output file.
        QCOMPARE(kvdtest::pdfPageCount(cups.output(QStringLiteral("kvd-letter"))),
                 int(reportPages(ReadReportText(report)).size()));
        QCOMPARE(completedJobs(), 1);

        // One job per client, and the report file holds the last one printed.
        run = cli({QStringLiteral("report"), QStringLiteral("--program-dir"), m_program,
                   QStringLiteral("--data-dir"), m_data, QStringLiteral("--all"), QStringLiteral("--print")});
        // m_cupsServer is cleared before any check, so a failed check cannot leave later tests
        // pointing at a spooler that stops when cups goes out of scope.
        m_cupsServer.clear();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(kvdtest::CupsTestQueue::waitForJobs());
        // One job from the single run plus one per client from --all; with 3 clients, 4 completed
        // jobs.
        QCOMPARE(completedJobs(), 1 + m_clients);
        QCOMPARE(kvdtest::readFile(report),
                 kvdtest::readFile(QDir(m_program).filePath(QStringLiteral("temp%1").arg(m_clients))));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
