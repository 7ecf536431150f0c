// ScoreAndPrint with real data files: a report replaces REPORT.PRN only when it is complete, and a failure
// leaves no REPORT.PRN that could be taken for this client's.
#include "TestSupport.h"

#include "records/ClientRecord.h"
#include "reports/ScoreAndPrint.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace kvd;

namespace {

// Written as REPORT.PRN before each run, so a test can tell a replaced report from one left in
// place.
const QByteArray OldReport = "an earlier client's report\r\n";

// A program folder with the data files and an earlier report, in a temporary folder or in the one given.
class ProgramFolder
{
public:
    // m_dir is declared before m_folder, so it is constructed first and its path is ready for this
    // initializer. When a folder is given, the temporary folder is still made but left empty.
    explicit ProgramFolder(const QString& folder = {}) : m_folder(folder.isEmpty() ? m_dir.path() : folder)
    {
        // Copies every data file of the golden program folder. The results of the copies are not
        // checked here.
        const QDir program(QFINDTESTDATA("golden/program"));
        for (const QString& name : program.entryList(QDir::Files))
            QFile::copy(program.filePath(name), path(name));
        kvdtest::writeFile(path(u"REPORT.PRN"_s), OldReport);
    }
    QString path(const QString& name = {}) const
    {
        return name.isEmpty() ? m_folder : QDir(m_folder).filePath(name);
    }
    QByteArray report() const { return kvdtest::readFile(path(u"REPORT.PRN"_s)); }
    bool leftoverTemporary() const
    {
        // Hidden is needed because the names looked for start with a dot, which QDir treats as
        // hidden on Unix.
        return !QDir(m_folder).entryList({u".REPORT.PRN*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty();
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

ClientRecord validClient()
{
    return ClientRecord::fromBytes(kvdtest::readFile(QFINDTESTDATA("golden/valid/client.dat")));
}

using Damage = std::function<QByteArray(QByteArray)>;

Damage lineWrittenTwice(qsizetype index)
{
    // The bytes are split at LF, so each piece keeps its CR. Inserting a copy of piece index
    // (counted from 0) doubles that line and moves every later line down one.
    return [index](const QByteArray& bytes) {
        QList<QByteArray> lines = bytes.split('\n');
        lines.insert(index, lines.at(index));
        return lines.join('\n');
    };
}

Damage appended(const QByteArray& tail)
{
    return [tail](const QByteArray& bytes) { return bytes + tail; };
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class ScoreAndPrintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesTheEarlierReport()
    {
        ProgramFolder program;
        // The 3 is the test number printed in the report; testNumberIsTheRecordNumberGiven shows
        // it is not read from the client.
        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {false, 3});
        QVERIFY2(result.ok, qPrintable(result.message));
        // Success leaves the message empty.
        QVERIFY(result.message.isEmpty());
        const QByteArray report = program.report();
        QVERIFY(report.startsWith("\r\n                              NORVANE\r\n"));
        QVERIFY(report.endsWith("       151-161  3333333333 3\r\n\r\n")); // no summary
        QVERIFY(!program.leftoverTemporary());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("file");
        // Rows with a positive count cut the file to its first keepBytes bytes instead of removing
        // it.
        QTest::addColumn<int>("keepBytes"); // -1: remove the file
        QTest::newRow("scoring data missing") << u"KVDB.TXT"_s << -1;
        QTest::newRow("scoring data short") << u"KVDB.TXT"_s << 3000;
        QTest::newRow("report texts missing") << u"KVDRPT.TXT"_s << -1;
        QTest::newRow("report texts short") << u"KVDRPT.TXT"_s << 1500;
        QTest::newRow("invalid-test paragraph missing") << u"KVDTRU.TXT"_s << -1;
        QTest::newRow("paragraph file missing") << u"KVDSE.TXT"_s << -1;
    }

    void failures()
    {
        QFETCH(QString, file);
        QFETCH(int, keepBytes);
        ProgramFolder program;
        if (keepBytes < 0)
            QVERIFY(QFile::remove(program.path(file)));
        else
            kvdtest::writeFile(program.path(file), kvdtest::readFile(program.path(file)).left(keepBytes));

        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {true, 3});
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(file), qPrintable(result.message));
        // The earlier report written by ProgramFolder must be gone as well, so a failed run cannot
        // leave a report that looks like this client's.
        QVERIFY(!QFile::exists(program.path(u"REPORT.PRN"_s)));
        QVERIFY(!program.leftoverTemporary());
    }

    // KVDB.TXT and KVDRPT.TXT are read by count: values left after the last one mean a damaged file (a line
    // written twice moves every later value, which may still pass every range check), so no report is made.
    // Blank lines, blanks and an end-of-file mark are not values.
    void dataFilesReadByCount_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("reported");
        QTest::newRow("scoring data: the item list of scale 2 written twice")
            << u"KVDB.TXT"_s << lineWrittenTwice(77) << false;
        // One extra value after the last field is enough to refuse the file.
        QTest::newRow("scoring data: one more value") << u"KVDB.TXT"_s << appended("0\r\n") << false;
        QTest::newRow("scoring data: blank lines, blanks and an end-of-file mark")
            << u"KVDB.TXT"_s << appended("\r\n  \r\n\t\r\n\x1a") << true;
        QTest::newRow("report texts: a significant-item text written twice")
            << u"KVDRPT.TXT"_s << lineWrittenTwice(20) << false;
        QTest::newRow("report texts: blank lines and an end-of-file mark")
            << u"KVDRPT.TXT"_s << appended("\r\n \r\n\x1a\x1a") << true;
    }

    void dataFilesReadByCount()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        QFETCH(bool, reported);
        ProgramFolder intact;
        // A run on an untouched copy gives the reference report that the accepted damage must
        // reproduce byte for byte.
        QVERIFY(ScoreAndPrint(validClient(), intact.path(), {true, 3}).ok);
        ProgramFolder program;
        kvdtest::writeFile(program.path(file), damage(kvdtest::readFile(program.path(file))));

        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {true, 3});
        if (reported) {
            QVERIFY2(result.ok, qPrintable(result.message));
            QCOMPARE(program.report(), intact.report());
        } else {
            QVERIFY(!result.ok);
            // A refused file is named with the line of the first surplus value, as in the
            // KVDRPT.TXT length test.
            QVERIFY2(result.message.startsWith(file + u", line "_s) &&
                         result.message.contains(u"the file holds more values than expected"_s),
                     qPrintable(result.message));
            QVERIFY(!QFile::exists(program.path(u"REPORT.PRN"_s)));
        }
    }

    void reportFileCannotBeWritten()
    {
        // The test is skipped when the small disk cannot be mounted on this machine.
        kvdtest::SmallDisk disk(512);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        // The program folder is built on the small disk, so the earlier report and the data files
        // are there before the filler takes the rest of the space.
        ProgramFolder program(disk.path());
        disk.fill(u"filler"_s); // the report does not fit
        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {false, 3});
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(u"REPORT.PRN"_s), qPrintable(result.message));
        // The earlier report is removed even though the new one could not be written.
        QVERIFY(!QFile::exists(program.path(u"REPORT.PRN"_s)));
        QVERIFY(!program.leftoverTemporary());
    }

    // Links planted under the report's names are replaced or left alone, never written through.
    void plantedLinksAreNotFollowed()
    {
        ProgramFolder program;
        QTemporaryDir elsewhere;
        const QString clientFile = kvdtest::writeFile(elsewhere.filePath(u"DATA401.KVD"_s), "clients");
        const QString other = kvdtest::writeFile(elsewhere.filePath(u"other.txt"_s), "other");
        QVERIFY(QFile::remove(program.path(u"REPORT.PRN"_s)));
        // REPORT.PRN points at an unrelated file and REPORT.PRN.tmp at a client data file. Both
        // targets must keep their contents after the run.
        QVERIFY(QFile::link(other, program.path(u"REPORT.PRN"_s)));
        QVERIFY(QFile::link(clientFile, program.path(u"REPORT.PRN.tmp"_s)));

        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {false, 3});
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(kvdtest::readFile(clientFile), QByteArray("clients"));
        QCOMPARE(kvdtest::readFile(other), QByteArray("other"));
        // REPORT.PRN ends up as a plain file holding the new report, not a link.
        QVERIFY(!QFileInfo(program.path(u"REPORT.PRN"_s)).isSymLink());
        QVERIFY(program.report().startsWith("\r\n                              NORVANE\r\n"));
        QVERIFY(!program.leftoverTemporary());
    }

    void paragraphFileWithoutMarkersStillReports()
    {
        ProgramFolder program;
        kvdtest::writeFile(program.path(u"KVDVA.TXT"_s), "no markers in this file\r\n");
        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {false, 3});
        QVERIFY2(result.ok, qPrintable(result.message));
        const QByteArray report = program.report();
        // The scale's heading and range are still printed, but no paragraph text: neither the
        // golden file's LOW text nor the replacement's single line.
        QVERIFY(report.contains("       Truthfulness SCALE: LOW RISK RANGE"));
        QVERIFY(!report.contains("VA LOW line"));
        QVERIFY(!report.contains("no markers"));
    }

    void programFilesInLowerCase()
    {
        ProgramFolder program;
        const QDir dir(program.path());
        // Every .TXT data file is renamed to lower case, so the run succeeds only if the program
        // files are looked up without regard to letter case.
        for (const QString& name : dir.entryList({u"*.TXT"_s}, QDir::Files))
            QVERIFY(QFile::rename(dir.filePath(name), dir.filePath(name.toLower())));
        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {false, 3});
        QVERIFY2(result.ok, qPrintable(result.message));
    }

    void testNumberIsTheRecordNumberGiven()
    {
        ProgramFolder program;
        const ReportResult result = ScoreAndPrint(validClient(), program.path(), {false, 9});
        QVERIFY2(result.ok, qPrintable(result.message));
        QVERIFY(program.report().contains("DATE   (TEST #9)\r\n"));
    }

    void responsesOutsideTheScaleAreUnanswered()
    {
        ProgramFolder program;
        ClientRecord client = validClient();
        // Answers outside the scale (X, 7 and a blank) are listed as 0 in the answer grid.
        client.setAnswer(1, u'X'); // section 1: listed as 0, not T
        client.setAnswer(100, u'7');
        client.setAnswer(101, u' ');
        const ReportResult result = ScoreAndPrint(client, program.path(), {false, 3});
        QVERIFY2(result.ok, qPrintable(result.message));
        const QByteArray report = program.report();
        QVERIFY(report.contains("         1- 50  0FFFFFFFFF TTTTTTTTFF"));
        // Answer 100 is the last digit of the 51-100 line and answer 101 the first of the 101-150
        // line, and both now print as 0.
        QVERIFY(report.contains(" 1141111440 \r\n       101-150  0111411414 "));
    }
};

QTEST_GUILESS_MAIN(ScoreAndPrintTest)
#include "tst_scoreandprint.moc"
