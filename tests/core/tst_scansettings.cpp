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
    QString iniPath() const { return m_dir.filePath(u"kvdtest.ini"_s); }

    QTemporaryDir m_dir;

private Q_SLOTS:
    void init() { QFile::remove(iniPath()); }

    void defaultsWithoutFile();
    void readRules_data();
    void readRules();
    void saveWritesEveryKeyAndKeepsTheRest();
    void saveFailureIsReported();
};

void TestScanSettings::defaultsWithoutFile()
{
    QCOMPARE(kvd::LoadScanSettings(iniPath()), (ScanSettings{10, 0, true, false, true}));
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
    QTest::newRow("only the first letter, upper-cased, decides")
        << QByteArray("ScanReview=true\r\nScanPrint=yes\r\nScanPause=\r\n") << 10 << 0 << true << false
        << false;
    QTest::newRow("T after blanks and quotes")
        << QByteArray("ScanPrint = \"Terse\"\r\nScanReview=tx\r\n") << 10 << 0 << true << true << true;
    QTest::newRow("name setting above 2")
        << QByteArray("NameSetting=5\r\n") << 10 << 0 << true << false << true;
    QTest::newRow("name setting below 0")
        << QByteArray("NameSetting=-1\r\n") << 10 << 0 << true << false << true;
    QTest::newRow("leading number of the value")
        << QByteArray("NumberInBatch=12 sheets\r\nNameSetting=1x\r\n") << 12 << 1 << true << false << true;
    QTest::newRow("no digits reads 0")
        << QByteArray("NumberInBatch=many\r\n") << 0 << 0 << true << false << true;
    QTest::newRow("empty number gives the default")
        << QByteArray("NumberInBatch=\r\n") << 10 << 0 << true << false << true;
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
    QVERIFY(kvd::SaveScanSettings(iniPath(), settings));
    QCOMPARE(kvdtest::readFile(iniPath()),
             QByteArray("; batch settings\r\n[ScanSettings]\r\nScanPrint=True\r\nNumberInBatch=3\r\n"
                        "NameSetting=1\r\nScanReview=False\r\nScanPause=False\r\n[Other]\r\nKey=1\r\n"));
    QCOMPARE(kvd::LoadScanSettings(iniPath()), settings);
}

void TestScanSettings::saveFailureIsReported()
{
    const QString folderInTheWay = m_dir.filePath(u"blocked"_s);
    QVERIFY(QDir().mkpath(folderInTheWay + u"/kvdtest.ini"_s));
    QString error;
    QVERIFY(!kvd::SaveScanSettings(folderInTheWay + u"/kvdtest.ini"_s, ScanSettings{}, &error));
    QVERIFY2(error.contains(u"kvdtest.ini"_s), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestScanSettings)
#include "tst_scansettings.moc"
