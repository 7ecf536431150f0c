// kvd-cli export: the CSV of a data disk, and the failures that give one line on stderr, a non-zero exit and
// no CSV file.
#include "TestClients.h"
#include "TestSupport.h"

#include "records/ClientStore.h"
#include "reports/ScoreExport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using kvdtest::readFile;

namespace {

// Result of one kvd-cli run: exit code, stdout and stderr. exitCode stays -1 when the process did
// not exit normally.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the kvd-cli binary found in KVD_TEST_BIN_DIR and waits up to 60 seconds. A hang stops the
// whole test program through qFatal rather than failing a single row. Both output streams are read
// after exit and decoded as UTF-8.
CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("KVD_TEST_BIN_DIR") + u"/kvd-cli"_s, arguments);
    if (!process.waitForFinished(60000))
        qFatal("kvd-cli did not finish");
    return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                  QString::fromUtf8(process.readAllStandardOutput()),
                  QString::fromUtf8(process.readAllStandardError())};
}

// A program folder with the golden scoring data and a data disk with the two golden clients.
struct CliFixture
{
    // The temporary root is removed when the fixture is destroyed, and every path below lies under
    // it.
    QTemporaryDir root;

    // Copies each golden program file, then joins the valid and the invalid golden client records
    // into one client file. That is why the export reports "2 client(s)".
    CliFixture()
    {
        QDir().mkpath(programDir());
        QDir().mkpath(dataDir());
        QDir().mkpath(outDir());
        const QDir golden(QFINDTESTDATA("golden/program"));
        for (const QString& name : golden.entryList(QDir::Files))
            kvdtest::writeFile(programDir() + u'/' + name, readFile(golden.filePath(name)));
        QByteArray clients;
        for (const char* name : {"golden/valid/client.dat", "golden/invalid/client.dat"})
            clients += readFile(QFINDTESTDATA(name));
        kvdtest::writeFile(clientFile(), clients);
    }

    QString programDir() const { return root.filePath(u"program"_s); }
    QString dataDir() const { return root.filePath(u"data"_s); }
    QString outDir() const { return root.filePath(u"out"_s); }
    // The fixed client file name is also the text that the client-file rows of failures() expect
    // in the error line.
    QString clientFile() const { return dataDir() + u"/DATA401.KVD"_s; }
    // The CSV goes into outDir, which failures() checks is still empty afterwards.
    QString csv() const { return outDir() + u"/scores.csv"_s; }

    CliRun exportTo(const QString& csvPath) const
    {
        return runCli(
            {u"export"_s, u"--program-dir"_s, programDir(), u"--data-dir"_s, dataDir(), u"--csv"_s, csvPath});
    }
};

} // namespace

class TestExportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The command writes what the program's own export writes for the same disk.
    void writesTheProgramsExport()
    {
        // Each test builds its own fixture, so runs never share a disk.
        CliFixture f;
        const CliRun run = f.exportTo(f.csv());
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, f.csv() + u": 2 client(s)\n"_s);

        // Builds the expected CSV in-process from the same data and program folders, loaded
        // read-only. The command must match the library's export byte for byte, not a stored file.
        kvd::ClientStore store;
        QVERIFY(store.LoadClients(f.dataDir(), kvd::ClientStore::Access::ReadOnly).ok());
        const QString expected = f.root.filePath(u"expected.csv"_s);
        QVERIFY(kvd::ExportScores(store, f.programDir(), expected).ok);
        QCOMPARE(readFile(f.csv()), readFile(expected));
    }

    void failures_data()
    {
        // Each row is a fault to set up, plus a text that the single error line must contain.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("named"); // in the error line
        QTest::newRow("no scoring data") << u"no KVDB.TXT"_s << u"KVDB.TXT"_s;
        QTest::newRow("no client file") << u"no client file"_s << u"DATA401.KVD"_s;
        QTest::newRow("client file unreadable") << u"client file is a folder"_s << u"DATA401.KVD"_s;
        QTest::newRow("CSV unwritable") << u"CSV folder missing"_s << u"scores.csv"_s;
        QTest::newRow("no --csv") << u"no --csv"_s << u"usage: kvd-cli export"_s;
    }
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, named);
        CliFixture f;
        // Only the "CSV folder missing" row changes this, to a path inside a folder that does not
        // exist.
        QString csv = f.csv();
        if (fault == u"no KVDB.TXT"_s) {
            QVERIFY(QFile::remove(f.programDir() + u"/KVDB.TXT"_s));
        } else if (fault == u"no client file"_s) {
            QVERIFY(QFile::remove(f.clientFile()));
        } else if (fault == u"client file is a folder"_s) {
            QVERIFY(QFile::remove(f.clientFile()));
            // The path still exists after this, but as a folder, so the command must fail on
            // reading it rather than on finding it.
            QVERIFY(QDir().mkpath(f.clientFile()));
        } else if (fault == u"CSV folder missing"_s) {
            csv = f.root.filePath(u"gone/scores.csv"_s);
        }
        // The "no --csv" row leaves the option out entirely, so a usage message is expected
        // instead of a file name.
        const CliRun run =
            fault == u"no --csv"_s
                ? runCli({u"export"_s, u"--program-dir"_s, f.programDir(), u"--data-dir"_s, f.dataDir()})
                : f.exportTo(csv);
        QVERIFY(run.exitCode != 0);
        QCOMPARE(run.out, QString());
        // Exactly one line: prefixed "kvd-cli: " and ending in the only newline.
        QVERIFY2(run.err.startsWith(u"kvd-cli: "_s) && run.err.count(u'\n') == 1 && run.err.endsWith(u'\n'),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        // Hidden files are listed too, so a leftover partial or temporary file would also fail
        // this check.
        QCOMPARE(QDir(f.outDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!QFile::exists(csv));
    }
};

QTEST_GUILESS_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
