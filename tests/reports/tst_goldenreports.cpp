// Whole reports compared byte for byte with reports checked by hand. Each case folder under golden/ holds
// the client record (client.dat, 253 bytes), options.txt (record=N, summary=0|1) and the expected
// REPORT.PRN; the program files (KVDB.TXT, KVDRPT.TXT, KVDTRU.TXT, paragraph files) are in golden/program.
// KVD_UPDATE_GOLDEN=1 rewrites the expected files from the current output (check them again by hand).
#include "TestSupport.h"

#include "records/ClientRecord.h"
#include "reports/ScoreAndPrint.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kvd;

namespace {

QString goldenFolder()
{
    return QFINDTESTDATA("golden");
}

// Copies the program files into folder.
void copyProgramFiles(const QString& folder)
{
    const QDir program(goldenFolder() + u"/program"_s);
    for (const QString& name : program.entryList(QDir::Files))
        QVERIFY(QFile::copy(program.filePath(name), folder + u'/' + name));
}

ReportOptions readOptions(const QString& path)
{
    ReportOptions options;
    const QList<QByteArray> lines = kvdtest::readFile(path).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("record="))
            options.recordNumber = line.mid(7).trimmed().toInt();
        else if (line.startsWith("summary="))
            options.summary = line.mid(8).trimmed() == "1";
    }
    return options;
}

// The first line where two reports differ, for a readable failure.
QString firstDifference(const QByteArray& actual, const QByteArray& expected)
{
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (qsizetype i = 0; i < qMax(a.size(), e.size()); ++i) {
        const QByteArray left = a.value(i, "<none>");
        const QByteArray right = e.value(i, "<none>");
        if (left != right)
            return u"line %1:\n actual:   [%2]\n expected: [%3]"_s.arg(i + 1).arg(QString::fromLatin1(left),
                                                                                  QString::fromLatin1(right));
    }
    return {};
}

} // namespace

class GoldenReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void report_data()
    {
        QTest::addColumn<QString>("caseName");
        QTest::newRow("valid test with summary") << u"valid"_s;
        QTest::newRow("invalid test") << u"invalid"_s;
    }

    void report()
    {
        QFETCH(QString, caseName);
        const QString caseFolder = goldenFolder() + u'/' + caseName;
        QTemporaryDir program;
        QVERIFY(program.isValid());
        copyProgramFiles(program.path());

        const ClientRecord client = ClientRecord::fromBytes(kvdtest::readFile(caseFolder + u"/client.dat"_s));
        const ReportResult result =
            ScoreAndPrint(client, program.path(), readOptions(caseFolder + u"/options.txt"_s));
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.reportPath, program.filePath(u"REPORT.PRN"_s));

        const QByteArray actual = kvdtest::readFile(result.reportPath);
        const QString expectedPath = caseFolder + u"/REPORT.PRN"_s;
        if (qEnvironmentVariableIntValue("KVD_UPDATE_GOLDEN") == 1) {
            kvdtest::writeFile(expectedPath, actual);
            QSKIP("Expected report rewritten; check it by hand.");
        }
        const QByteArray expected = kvdtest::readFile(expectedPath);
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
    }
};

QTEST_GUILESS_MAIN(GoldenReports)
#include "tst_goldenreports.moc"
