/*
 * Tests how scan settings are read from and saved to an ini file in a temporary folder, and the
 * rules for the batch maximum and a typed batch size. Every test function and data row starts with
 * no ini file, because init removes it. readRules puts an [Other] section ahead of the scan
 * section, so a key there must not count. Saving must update keys in place, add the missing ones,
 * and leave comments and other sections as they were.
 */
#include "TestSupport.h"
#include "core/ScanSettings.h"

#include <QTemporaryDir>
#include <QTest>

using kvd::ScanSettings;
using namespace Qt::StringLiterals;

class TestScanSettings : public QObject
{
    Q_OBJECT

private:
    // m_dir lives as long as the test object, so without init the same file would carry over from
    // one test to the next.
    QString iniPath() const { return m_dir.filePath(u"kvdtest.ini"_s); }

    QTemporaryDir m_dir;

private Q_SLOTS:
    // QTest calls this before each test function and before each data row, so defaults are never
    // read from a file an earlier row wrote.
    void init() { QFile::remove(iniPath()); }

    void defaultsWithoutFile();
    void readRules_data();
    void readRules();
    void saveWritesEveryKeyAndKeepsTheRest();
    void saveFailureIsReported();
    void batchMaximum_data();
    void batchMaximum();
    void batchSize_data();
    void batchSize();
};

void TestScanSettings::defaultsWithoutFile()
{
    // Fields in aggregate order: NumberInBatch 10, NameSetting 0, ScanReview true, ScanPrint
    // false, ScanPause true.
    QCOMPARE(kvd::LoadScanSettings(iniPath()), (ScanSettings{10, 0, true, false, true}));
    // Loading must not create the file.
    QVERIFY(!QFile::exists(iniPath()));
}

void TestScanSettings::readRules_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("names");
    QTest::addColumn<bool>("review");
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("pause");

    QTest::newRow("missing keys") << QByteArray("Other=1\r\n") << 10 << 0 << true << false << true;
    QTest::newRow("stored values") << QByteArray("NumberInBatch=7\r\nNameSetting=2\r\nScanReview=False\r\n"
                                                 "ScanPrint=True\r\nScanPause=False\r\n")
                                   << 7 << 2 << false << true << false;
    // "true" starts with T and reads true, and "yes" reads false. An empty ScanPause reads false
    // rather than its default of true.
    QTest::newRow("only the first letter, upper-cased, decides")
        << QByteArray("ScanReview=true\r\nScanPrint=yes\r\nScanPause=\r\n") << 10 << 0 << true << false
        << false;
    // Blanks around '=' and a leading quote are skipped before the first letter is taken.
    QTest::newRow("T after blanks and quotes")
        << QByteArray("ScanPrint = \"Terse\"\r\nScanReview=tx\r\n") << 10 << 0 << true << true << true;
    // A NameSetting outside 0 to 2 falls back to 0.
    QTest::newRow("name setting above 2")
        << QByteArray("NameSetting=5\r\n") << 10 << 0 << true << false << true;
    QTest::newRow("name setting below 0")
        << QByteArray("NameSetting=-1\r\n") << 10 << 0 << true << false << true;
    // Only leading digits count: "12 sheets" gives 12 and "1x" gives 1.
    QTest::newRow("leading number of the value")
        << QByteArray("NumberInBatch=12 sheets\r\nNameSetting=1x\r\n") << 12 << 1 << true << false << true;
    // A value with no digits reads 0 and keeps it, while an empty value takes the default.
    QTest::newRow("no digits reads 0")
        << QByteArray("NumberInBatch=many\r\n") << 0 << 0 << true << false << true;
    QTest::newRow("empty number gives the default")
        << QByteArray("NumberInBatch=\r\n") << 10 << 0 << true << false << true;
    // 40000 lies above 32767, so it counts as out of range and gives the default 10. 65537 gives
    // the default 0.
    QTest::newRow("number beyond 16 bits gives the default")
        << QByteArray("NumberInBatch=40000\r\nNameSetting=65537\r\n") << 10 << 0 << true << false << true;
}

void TestScanSettings::readRules()
{
    QFETCH(QByteArray, section);
    QFETCH(int, number);
    QFETCH(int, names);
    QFETCH(bool, review);
    QFETCH(bool, print);
    QFETCH(bool, pause);

    // The section is written in lower case while saving writes [ScanSettings], so the section name
    // matches without regard to case.
    kvdtest::writeFile(iniPath(), "[Other]\r\nScanPrint=True\r\n[scansettings]\r\n" + section);
    const ScanSettings read = kvd::LoadScanSettings(iniPath());
    QCOMPARE(read.NumberInBatch, number);
    QCOMPARE(read.NameSetting, names);
    QCOMPARE(read.ScanReview, review);
    QCOMPARE(read.ScanPrint, print);
    QCOMPARE(read.ScanPause, pause);
}

void TestScanSettings::saveWritesEveryKeyAndKeepsTheRest()
{
    kvdtest::writeFile(iniPath(),
                       "; batch settings\r\n[ScanSettings]\r\nScanPrint=yes\r\n[Other]\r\nKey=1\r\n");
    const ScanSettings settings{3, 1, false, true, false};
    // The existing ScanPrint=yes is rewritten in place as True. The other keys are added after it
    // within the section, in field order, with CRLF line ends.
    QVERIFY(kvd::SaveScanSettings(iniPath(), settings));
    QCOMPARE(kvdtest::readFile(iniPath()),
             QByteArray("; batch settings\r\n[ScanSettings]\r\nScanPrint=True\r\nNumberInBatch=3\r\n"
                        "NameSetting=1\r\nScanReview=False\r\nScanPause=False\r\n[Other]\r\nKey=1\r\n"));
    QCOMPARE(kvd::LoadScanSettings(iniPath()), settings);
}

void TestScanSettings::saveFailureIsReported()
{
    const QString folderInTheWay = m_dir.filePath(u"blocked"_s);
    // A folder at the file's own path makes the save fail.
    QVERIFY(QDir().mkpath(folderInTheWay + u"/kvdtest.ini"_s));
    QString error;
    QVERIFY(!kvd::SaveScanSettings(folderInTheWay + u"/kvdtest.ini"_s, ScanSettings{}, &error));
    // The error must name the file it could not write.
    QVERIFY2(error.contains(u"kvdtest.ini"_s), qPrintable(error));
}

void TestScanSettings::batchMaximum_data()
{
    QTest::addColumn<int>("clients");
    QTest::addColumn<int>("maximum");
    // Every row fits a maximum of 50 minus the clients, floored at 0: 2 clients give 48, and 51
    // give 0.
    QTest::newRow("empty disk") << 0 << 50;
    QTest::newRow("two clients") << 2 << 48;
    QTest::newRow("full disk") << 50 << 0;
    QTest::newRow("more than a disk holds") << 51 << 0;
}

void TestScanSettings::batchMaximum()
{
    QFETCH(int, clients);
    QTEST(kvd::batchMaximumFor(clients), "maximum");
}

// The number of sheets typed: Enter and Tab take any value from 1 to the maximum, confirming takes the value
// rounded to a whole number.
void TestScanSettings::batchSize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("onEnter");
    QTest::addColumn<bool>("onConfirm");
    QTest::newRow("1") << u"1"_s << 48 << 1.0 << true << true;
    QTest::newRow("the maximum") << u"48"_s << 48 << 48.0 << true << true;
    QTest::newRow("one more") << u"49"_s << 48 << 49.0 << false << false;
    QTest::newRow("0") << u"0"_s << 48 << 0.0 << false << false;
    QTest::newRow("negative") << u"-3"_s << 48 << -3.0 << false << false;
    // Accepted on Enter but not on confirm, while 48.4 is the other way round.
    QTest::newRow("0.4 rounds to none") << u"0.4"_s << 48 << 0.4 << true << false;
    QTest::newRow("48.4 rounds to the maximum") << u"48.4"_s << 48 << 48.4 << false << true;
    QTest::newRow("leading blanks, trailing text") << u"  7 sheets"_s << 48 << 7.0 << true << true;
    QTest::newRow("no number") << u"seven"_s << 48 << 0.0 << false << false;
    // With a maximum of 0, even 1 is refused both ways.
    QTest::newRow("a full disk takes none") << u"1"_s << 0 << 1.0 << false << false;
}

void TestScanSettings::batchSize()
{
    QFETCH(QString, typed);
    QFETCH(int, maximum);
    QTEST(kvd::typedBatchSize(typed), "value");
    // The third argument is false for Enter or Tab and true for confirming.
    QTEST(kvd::batchSizeAccepted(typed, maximum, false), "onEnter");
    QTEST(kvd::batchSizeAccepted(typed, maximum, true), "onConfirm");
}

QTEST_GUILESS_MAIN(TestScanSettings)
#include "tst_scansettings.moc"
