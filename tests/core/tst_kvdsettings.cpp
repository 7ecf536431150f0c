/*
 * Checks how KvdSettings reads a Windows-style INI file with CRLF lines and [Path], [Settings] and
 * [Presentation] sections, how it writes single keys back, and how kvd::resolveDataFolder maps a
 * stored FilePath onto the program folder. Each test writes the file with kvdtest::writeFile and
 * then builds a fresh KvdSettings on it, so every reading starts from what is on disk. The init
 * slot deletes the file before each test function and each data row, so no row sees another row's
 * file. Each data-driven test pairs a _data table with a body that fetches its columns.
 */
#include "TestSupport.h"
#include "core/KvdSettings.h"
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using kvd::KvdSettings;
using namespace Qt::StringLiterals;

class TestKvdSettings : public QObject
{
    Q_OBJECT

private:
    // Every test uses this one path inside the temporary folder, which lives as long as the test
    // object.
    QString iniPath() const { return m_dir.filePath(u"kvd.ini"_s); }

    QTemporaryDir m_dir;

private Q_SLOTS:
    // The file is removed rather than emptied because defaultsWithoutFile and the "no file" text
    // size row both need it to be absent.
    void init() { QFile::remove(iniPath()); }

    void defaultsWithoutFile();
    void pathReading_data();
    void pathReading();
    void flagReading_data();
    void flagReading();
    void savesKeepOtherSettings();
    void saveFailureIsReported();
    void secretCode_data();
    void secretCode();
    void textSize_data();
    void textSize();

    void resolveDataFolder_data();
    void resolveDataFolder();
};

// With no file, every getter gives its default, and ReadFilePath must agree with GetINIFilePath.
void TestKvdSettings::defaultsWithoutFile()
{
    const KvdSettings settings(iniPath());
    QCOMPARE(settings.GetINIFilePath(), u"a:"_s);
    QCOMPARE(settings.ReadFilePath(), u"a:"_s);
    QCOMPARE(settings.GetINISndPath(), u"c:"_s);
    QVERIFY(settings.GetNumLockSetting());
    QVERIFY(settings.GetPrintDOSSetting());
    QCOMPARE(settings.secretCode(), u"K"_s);
    QVERIFY(!QFile::exists(iniPath())); // reading never creates the file
}

void TestKvdSettings::pathReading_data()
{
    QTest::addColumn<QByteArray>("pathSection");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("sndPath");

    const QByteArray long60(60, 'x');
    // Each row gives the body of the [Path] section and the FilePath and SndPath values expected
    // back. A missing key gives the default ("a:" or "c:"), but a key that is present and blank
    // gives an empty string, so a missing key and an empty value are told apart. The length rows
    // fix the limit: 49 characters stay, and 60 are cut to their first 49.
    QTest::newRow("folder used unchanged") << QByteArray("FilePath=f:\\clients\r\nSndPath=c:\\kvd\\wav\\\r\n")
                                           << u"f:\\clients"_s << u"c:\\kvd\\wav\\"_s;
    QTest::newRow("missing keys") << QByteArray("Other=1\r\n") << u"a:"_s << u"c:"_s;
    QTest::newRow("empty values") << QByteArray("FilePath=\r\nSndPath=  \r\n") << QString() << QString();
    QTest::newRow("49 characters kept") << "FilePath=" + QByteArray(49, 'p') + "\r\n"
                                        << QString(49, u'p') << u"c:"_s;
    QTest::newRow("longer value cut to 49") << "FilePath=" + long60 + "\r\n" << QString(49, u'x') << u"c:"_s;
    // Inside quotes only the leading blanks go, so "  d:\data  " comes back as "d:\data  " with
    // its two trailing blanks.
    QTest::newRow("quoted blanks: leading ones trimmed")
        << QByteArray("FilePath=\"  d:\\data  \"\r\n") << u"d:\\data  "_s << u"c:"_s;
    // Blanks around the key and around the value are dropped, so "FilePath =   e:   " reads as
    // "e:".
    QTest::newRow("blanks around value") << QByteArray("FilePath =   e:   \r\n") << u"e:"_s << u"c:"_s;
}

void TestKvdSettings::pathReading()
{
    QFETCH(QByteArray, pathSection);
    QFETCH(QString, filePath);
    QFETCH(QString, sndPath);

    kvdtest::writeFile(iniPath(), "[Path]\r\n" + pathSection);
    const KvdSettings settings(iniPath());
    QCOMPARE(settings.GetINIFilePath(), filePath);
    QCOMPARE(settings.ReadFilePath(), filePath);
    QCOMPARE(settings.GetINISndPath(), sndPath);
}

void TestKvdSettings::flagReading_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("on");

    // A flag is on when its value begins with the exact letters "Tru" in that case: "Truthy" is
    // on, while "true", "TRUE" and "Tr" are off. The key name matches in any case, and a missing
    // key leaves the flag at its default of on.
    QTest::newRow("True") << QByteArray("NumLock=True") << true;
    QTest::newRow("False") << QByteArray("NumLock=False") << false;
    QTest::newRow("lower case true") << QByteArray("NumLock=true") << false;
    QTest::newRow("upper case TRUE") << QByteArray("NumLock=TRUE") << false;
    QTest::newRow("starts with Tru") << QByteArray("NumLock=Truthy") << true;
    QTest::newRow("Tr only") << QByteArray("NumLock=Tr") << false;
    QTest::newRow("empty") << QByteArray("NumLock=") << false;
    QTest::newRow("blanks and quotes") << QByteArray("  numlock = \"True\"  ") << true;
    QTest::newRow("missing key") << QByteArray("Other=False") << true;
}

void TestKvdSettings::flagReading()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, on);

    QByteArray printDos = line;
    // Both spellings of the key are renamed, so the lower-case "blanks and quotes" row also gets a
    // PrintDOS twin.
    printDos.replace("NumLock", "PrintDOS").replace("numlock", "printdos");
    // In the first file the PrintDOS twin sits in a separate [Other] section, so [Settings] holds
    // only the NumLock line.
    kvdtest::writeFile(iniPath(), "[Settings]\r\n" + line + "\r\n[Other]\r\n" + printDos + "\r\n");
    QCOMPARE(KvdSettings(iniPath()).GetNumLockSetting(), on);

    kvdtest::writeFile(iniPath(), "[Settings]\r\n" + printDos + "\r\n");
    QCOMPARE(KvdSettings(iniPath()).GetPrintDOSSetting(), on);
}

void TestKvdSettings::savesKeepOtherSettings()
{
    const QByteArray before =
        "[Path]\r\nFilePath=a:\r\nSndPath=c:\\wav\r\n\r\n[Options]\r\nSystemDB=/x/zlmltd.mda\r\n";
    kvdtest::writeFile(iniPath(), before);
    KvdSettings settings(iniPath());

    QVERIFY(settings.SaveFilePath(u"f:\\clients"_s));
    QVERIFY(settings.SaveNumLockSetting(false));
    QVERIFY(settings.SavePrintDOSSetting(true));
    // Saving changes only the named keys. FilePath is replaced in place, the blank line and the
    // unrelated [Options] section stay byte for byte, and the missing [Settings] section is added
    // at the end with its keys in the order of the save calls.
    QCOMPARE(kvdtest::readFile(iniPath()),
             QByteArray("[Path]\r\nFilePath=f:\\clients\r\nSndPath=c:\\wav\r\n\r\n[Options]\r\n"
                        "SystemDB=/x/zlmltd.mda\r\n[Settings]\r\nNumLock=False\r\nPrintDOS=True\r\n"));
    // The same object reports the saved values at once.
    QCOMPARE(settings.GetINIFilePath(), u"f:\\clients"_s);
    QVERIFY(!settings.GetNumLockSetting());
    QVERIFY(settings.GetPrintDOSSetting());

    // Flipping both flags back checks saving when the keys are already in the file.
    QVERIFY(settings.SaveNumLockSetting(true));
    QVERIFY(settings.SavePrintDOSSetting(false));
    QVERIFY(settings.GetNumLockSetting());
    QVERIFY(!settings.GetPrintDOSSetting());
}

void TestKvdSettings::saveFailureIsReported()
{
    // The file's folder does not exist, so every save fails and fills lastError, and the value
    // held in memory stays at its default "a:".
    KvdSettings settings(m_dir.filePath(u"no-such-folder/kvd.ini"_s));
    QVERIFY(!settings.SaveFilePath(u"f:\\clients"_s));
    QVERIFY(!settings.lastError().isEmpty());
    QVERIFY(!settings.SaveNumLockSetting(true));
    QCOMPARE(settings.GetINIFilePath(), u"a:"_s);
}

void TestKvdSettings::secretCode_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("code");

    // Only the first character of SecretCode counts, and it is raised to upper case, so "xyz"
    // gives "X". An empty or missing value gives "K".
    QTest::newRow("lower case letter") << QByteArray("SecretCode=q") << u"Q"_s;
    QTest::newRow("first character only") << QByteArray("SecretCode=xyz") << u"X"_s;
    QTest::newRow("empty value") << QByteArray("SecretCode=") << u"K"_s;
    QTest::newRow("missing key") << QByteArray("NumLock=True") << u"K"_s;
}

void TestKvdSettings::secretCode()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, code);

    kvdtest::writeFile(iniPath(), "[Settings]\r\n" + line + "\r\n");
    QCOMPARE(KvdSettings(iniPath()).secretCode(), code);
}

// A whole number of percent, clamped to 100..250; anything else is the normal size.
void TestKvdSettings::textSize_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("percent");

    QTest::newRow("no file") << QByteArray() << 100;
    QTest::newRow("missing key") << QByteArray("[Presentation]\r\nOther=150\r\n") << 100;
    QTest::newRow("a step") << QByteArray("[Presentation]\r\nTextSize=150\r\n") << 150;
    // Section and key names match in any case, blanks and a trailing % sign are dropped, and 130
    // shows that a value between steps is kept as given.
    QTest::newRow("between steps, blanks and a per cent sign")
        << QByteArray("[presentation]\r\ntextsize =  130 % \r\n") << 130;
    QTest::newRow("largest") << QByteArray("[Presentation]\r\nTextSize=250\r\n") << 250;
    QTest::newRow("too large") << QByteArray("[Presentation]\r\nTextSize=400\r\n") << 250;
    QTest::newRow("too small") << QByteArray("[Presentation]\r\nTextSize=50\r\n") << 100;
    QTest::newRow("negative") << QByteArray("[Presentation]\r\nTextSize=-200\r\n") << 100;
    QTest::newRow("empty") << QByteArray("[Presentation]\r\nTextSize=\r\n") << 100;
    QTest::newRow("a word") << QByteArray("[Presentation]\r\nTextSize=large\r\n") << 100;
    // Any text after the number, or a decimal part, makes the whole value invalid, so "200 big"
    // and "150.5" give 100 rather than 200 or 150.
    QTest::newRow("a number and a word") << QByteArray("[Presentation]\r\nTextSize=200 big\r\n") << 100;
    QTest::newRow("a fraction") << QByteArray("[Presentation]\r\nTextSize=150.5\r\n") << 100;
    QTest::newRow("in another section") << QByteArray("[Settings]\r\nTextSize=200\r\n") << 100;
}

void TestKvdSettings::textSize()
{
    QFETCH(QByteArray, file);
    QFETCH(int, percent);

    // A null array leaves the file absent, since init has removed it; an empty but non-null array
    // would create an empty file instead.
    if (!file.isNull())
        kvdtest::writeFile(iniPath(), file);
    QCOMPARE(KvdSettings(iniPath()).textSize().percent(), percent);
}

void TestKvdSettings::resolveDataFolder_data()
{
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("resolved");

    // Relative paths are joined to the program folder with backslashes turned into slashes:
    // "f:\clients" under "/opt/kvd" becomes "/opt/kvd/f:/clients", and "data\sub\" loses its
    // trailing separator. A path that starts with a separator is absolute and is not joined;
    // "/srv/kvd data/" even keeps its trailing slash. An empty or blank value gives an empty
    // string, never the program folder itself.
    QTest::newRow("default drive") << u"a:"_s << u"/opt/kvd/a:"_s;
    QTest::newRow("drive and folder") << u"f:\\clients"_s << u"/opt/kvd/f:/clients"_s;
    QTest::newRow("relative folder") << u"data\\sub\\"_s << u"/opt/kvd/data/sub"_s;
    QTest::newRow("absolute folder unchanged") << u"/srv/kvd data/"_s << u"/srv/kvd data/"_s;
    QTest::newRow("absolute with backslashes") << u"\\srv\\clients"_s << u"/srv/clients"_s;
    QTest::newRow("empty names no folder, not the program folder") << QString() << QString();
    QTest::newRow("spaces name no folder") << u"  "_s << QString();
}

void TestKvdSettings::resolveDataFolder()
{
    QFETCH(QString, filePath);
    QFETCH(QString, resolved);

    QCOMPARE(kvd::resolveDataFolder(filePath, u"/opt/kvd"_s), resolved);
}

QTEST_GUILESS_MAIN(TestKvdSettings)
#include "tst_kvdsettings.moc"
