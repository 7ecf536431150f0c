/*
 * Checks IniFile against exact file bytes: each row writes a file, then either reads a value or
 * writes one and compares the whole file afterwards. Reads match section and key names
 * case-insensitively and trimmed, accept CR, LF and CRLF line ends, take the first match, decode
 * Windows-1252, and fall back to a default. Writes change only the matched value's text, add
 * missing keys and sections in the file's own line-break style, and refuse what could not be
 * stored, leaving the file untouched and lastError set. All tests share one temporary folder and
 * one file path, and init clears the file before each test.
 */
#include "TestSupport.h"
#include "core/IniFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using kvd::IniFile;
using namespace Qt::StringLiterals;

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    QString iniPath() const { return m_dir.filePath(u"test.ini"_s); }

    // The folder lives as long as the test object, so every test shares it, and it is removed when
    // the object goes.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Removing the file first means a test that writes none of its own starts with no file at all,
    // as writeCreatesMissingFile needs.
    void init() { QFile::remove(iniPath()); }

    void readString_data();
    void readString();
    void readStringWithoutFile();
    void readInt_data();
    void readInt();
    void writeString_data();
    void writeString();
    void writeCreatesMissingFile();
    void writeRefusesWhatCannotBeStored_data();
    void writeRefusesWhatCannotBeStored();
    void writeFailsWhenFolderIsMissing();
    void writtenValueReadsBack();
};

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    // A bufferSize of 0 leaves values uncut. A positive size keeps at most size minus one
    // characters: 4 gives the three-character f:\, and 3 cuts abcdef to ab.
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QString>("expected");

    const QByteArray path = "; data folder\r\n[Path]\r\nFilePath=f:\\clients\r\nSndPath=c:\\wav\r\n";
    QTest::newRow("plain") << path << u"Path"_s << u"FilePath"_s << u"a:"_s << 0 << u"f:\\clients"_s;
    QTest::newRow("second key") << path << u"Path"_s << u"SndPath"_s << u"c:"_s << 0 << u"c:\\wav"_s;
    // Section and key names match case-insensitively, and blanks and tabs around the asked names
    // are ignored, just as they are around the file's own names.
    QTest::newRow("names in other case")
        << path << u"pATH"_s << u"filepath"_s << u"a:"_s << 0 << u"f:\\clients"_s;
    QTest::newRow("blanks around asked names")
        << path << u" Path\t"_s << u"  FilePath "_s << u"a:"_s << 0 << u"f:\\clients"_s;
    QTest::newRow("odd spacing") << QByteArray("  [ Path ]  \r\n   FilePath   =   b:   \r\n") << u"Path"_s
                                 << u"FilePath"_s << u"a:"_s << 0 << u"b:"_s;
    QTest::newRow("tabs and LF") << QByteArray("\t[Path]\n\tFilePath\t=\tb:\t\n") << u"Path"_s
                                 << u"FilePath"_s << u"a:"_s << 0 << u"b:"_s;
    // A lone CR ends a line just as LF or CRLF does, and the next row mixes all three in one file.
    QTest::newRow("lone CR ends lines")
        << QByteArray("; from an old tool\r[Path]\rFilePath=f:\\clients\rSndPath=c:\\wav\r") << u"Path"_s
        << u"SndPath"_s << u"c:"_s << 0 << u"c:\\wav"_s;
    QTest::newRow("mixed line ends") << QByteArray("[S]\rA=1\r\n[T]\nB=2\r") << u"S"_s << u"A"_s << u"d"_s
                                     << 0 << u"1"_s;
    QTest::newRow("no final line break")
        << QByteArray("[S]\nA=1") << u"S"_s << u"A"_s << u"d"_s << 0 << u"1"_s;
    // A value wholly inside one matching pair of quotes loses the quotes and keeps its inner
    // blanks. Unmatched or lone quotes, and quotes inside a value, stay as text.
    QTest::newRow("double quotes") << QByteArray("[S]\r\nA=\"  a b  \"\r\n") << u"S"_s << u"A"_s << u"d"_s
                                   << 0 << u"  a b  "_s;
    QTest::newRow("single quotes") << QByteArray("[S]\r\nA='x'\r\n") << u"S"_s << u"A"_s << u"d"_s << 0
                                   << u"x"_s;
    QTest::newRow("unmatched quotes")
        << QByteArray("[S]\r\nA=\"x'\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << u"\"x'"_s;
    QTest::newRow("lone quote") << QByteArray("[S]\r\nA=\"\r\n") << u"S"_s << u"A"_s << u"d"_s << 0
                                << u"\""_s;
    QTest::newRow("quotes inside") << QByteArray("[S]\r\nA=a \"b\" c\r\n") << u"S"_s << u"A"_s << u"d"_s << 0
                                   << u"a \"b\" c"_s;
    QTest::newRow("equals in value") << QByteArray("[S]\r\nA=b=c\r\n") << u"S"_s << u"A"_s << u"d"_s << 0
                                     << u"b=c"_s;
    // Only a line that starts with ';' after any blanks is a comment, so a semicolon later in a
    // value stays part of it.
    QTest::newRow("semicolon in value is kept")
        << QByteArray("[S]\r\nA=1 ; note\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << u"1 ; note"_s;
    // A key that is present with an empty value returns empty text, not the default.
    QTest::newRow("empty value is not the default")
        << QByteArray("[S]\r\nA=\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << QString();
    QTest::newRow("missing section") << path << u"Settings"_s << u"FilePath"_s << u"True"_s << 0 << u"True"_s;
    QTest::newRow("missing key") << path << u"Path"_s << u"Other"_s << u"x"_s << 0 << u"x"_s;
    // A key counts only under its own section. One under the next section, one before any section,
    // or a line without '=' leaves the default.
    QTest::newRow("key of the next section")
        << QByteArray("[S]\r\n[T]\r\nA=1\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << u"d"_s;
    QTest::newRow("key before any section")
        << QByteArray("A=1\r\n[S]\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << u"d"_s;
    QTest::newRow("line without equals")
        << QByteArray("[S]\r\nA\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << u"d"_s;
    QTest::newRow("commented key") << QByteArray("[S]\r\n;A=old\r\n  ; A=older\r\nA=new\r\n") << u"S"_s
                                   << u"A"_s << u"d"_s << 0 << u"new"_s;
    QTest::newRow("commented section")
        << QByteArray(";[S]\r\nA=1\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << u"d"_s;
    // With duplicates the first match wins, both for keys that differ only in case and for a
    // section repeated later as [s].
    QTest::newRow("first key wins") << QByteArray("[S]\r\nA=1\r\na=2\r\n") << u"S"_s << u"A"_s << u"d"_s << 0
                                    << u"1"_s;
    QTest::newRow("first section wins")
        << QByteArray("[S]\r\nA=1\r\n[T]\r\n[s]\r\nA=2\r\n") << u"S"_s << u"A"_s << u"d"_s << 0 << u"1"_s;
    // Bytes above 0x7F are decoded as Windows-1252, as the expected text shows.
    QTest::newRow("Windows-1252 text") << QByteArray("[S]\r\nA=caf\xe9 \x80 \x93q\x94\r\n") << u"S"_s
                                       << u"A"_s << u"d"_s << 0 << u"café € “q”"_s;
    QTest::newRow("buffer cuts value") << path << u"Path"_s << u"FilePath"_s << u"a:"_s << 4 << u"f:\\"_s;
    QTest::newRow("buffer fits value")
        << path << u"Path"_s << u"FilePath"_s << u"a:"_s << 11 << u"f:\\clients"_s;
    QTest::newRow("buffer cuts default") << path << u"Path"_s << u"Other"_s << u"abcdef"_s << 3 << u"ab"_s;
    // The default loses its trailing blanks but keeps its leading one.
    QTest::newRow("default loses trailing blanks")
        << path << u"Path"_s << u"Other"_s << u" x  "_s << 0 << u" x"_s;
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(int, bufferSize);
    QFETCH(QString, expected);

    kvdtest::writeFile(iniPath(), content);
    QCOMPARE(IniFile(iniPath()).readString(section, key, defaultValue, bufferSize), expected);
}

void TestIniFile::readStringWithoutFile()
{
    QCOMPARE(IniFile(iniPath()).readString(u"Path", u"FilePath", u"a:"_s), u"a:"_s);
    // A folder in place of the file cannot be read: the default again, no crash.
    QCOMPARE(IniFile(m_dir.path()).readString(u"Path", u"FilePath", u"a:"_s), u"a:"_s);
}

// Integers take a 0x or 0b prefix but not an octal one, so 010 reads as 10. Text after the digits
// is ignored, text with no digits gives 0, and 4294967295 wraps to -1 at 32 bits. An empty value
// gives the default 99, unlike readString, which returns empty text.
void TestIniFile::readInt_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("N=12") << 12;
    QTest::newRow("negative") << QByteArray("N=-7") << -7;
    QTest::newRow("plus sign") << QByteArray("N=+5") << 5;
    QTest::newRow("quoted") << QByteArray("N=\"25\"") << 25;
    QTest::newRow("hexadecimal") << QByteArray("N=0x1F") << 31;
    QTest::newRow("binary") << QByteArray("N=0b101") << 5;
    QTest::newRow("leading zero stays decimal") << QByteArray("N=010") << 10;
    QTest::newRow("digits then text") << QByteArray("N=12abc") << 12;
    QTest::newRow("text") << QByteArray("N=abc") << 0;
    QTest::newRow("wraps at 32 bits") << QByteArray("N=4294967295") << -1;
    QTest::newRow("empty value") << QByteArray("N=") << 99;
    QTest::newRow("missing key") << QByteArray("M=3") << 99;
}

void TestIniFile::readInt()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);

    // Each line is placed alone under a [ScanSettings] header with CRLF ends.
    kvdtest::writeFile(iniPath(), "[ScanSettings]\r\n" + line + "\r\n");
    QCOMPARE(IniFile(iniPath()).readInt(u"ScanSettings", u"N", 99), expected);
}

void TestIniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Only the value is rewritten. The spacing before it, the blanks after [Path], every untouched
    // byte (including the non-ASCII ones in the comment) and the missing final line break all
    // stay, while the old value's trailing blanks go with it.
    QTest::newRow("replace keeps every other byte")
        << QByteArray(
               "; caf\xe9 \x81\t \r\n[Path]  \r\n  FilePath =  a:  \r\nSndPath=c:\r\n\r\n[Settings]\r\nX=1")
        << u"Path"_s << u"FilePath"_s << u"f:\\clients"_s
        << QByteArray("; caf\xe9 \x81\t \r\n[Path]  \r\n  FilePath =  f:\\clients\r\nSndPath=c:\r\n\r\n"
                      "[Settings]\r\nX=1");
    QTest::newRow("replace in LF file")
        << QByteArray("[S]\nA=1\nB=2\n") << u"S"_s << u"A"_s << u"3"_s << QByteArray("[S]\nA=3\nB=2\n");
    QTest::newRow("replace in CR file keeps the next lines")
        << QByteArray("[Path]\rFilePath=a:\rSndPath=c:\\wav\r") << u"Path"_s << u"FilePath"_s
        << u"f:\\clients"_s << QByteArray("[Path]\rFilePath=f:\\clients\rSndPath=c:\\wav\r");
    // Each line keeps its own ending; only the text between '=' and the end of that line changes.
    QTest::newRow("replace keeps every line end")
        << QByteArray("[S]\r\nA=1\rB=2\nC=3\r\n\r") << u"S"_s << u"B"_s << u"x"_s
        << QByteArray("[S]\r\nA=1\rB=x\nC=3\r\n\r");
    QTest::newRow("replace names in other case")
        << QByteArray("[path]\r\nfilepath=a:\r\n") << u"Path"_s << u"FilePath"_s << u"b:"_s
        << QByteArray("[path]\r\nfilepath=b:\r\n");
    // The replacement is written without the old quotes, and the blanks around '=' stay as they
    // were.
    QTest::newRow("replace quoted value") << QByteArray("[S]\r\nA = \"old\"\r\n") << u"S"_s << u"A"_s
                                          << u"new"_s << QByteArray("[S]\r\nA = new\r\n");
    QTest::newRow("replace empty value") << QByteArray("[S]\r\nA=\r\nB=\r\n") << u"S"_s << u"A"_s << u"x"_s
                                         << QByteArray("[S]\r\nA=x\r\nB=\r\n");
    // As with reading, only the first key, or the key in the first matching section, is replaced.
    QTest::newRow("replace first of two keys") << QByteArray("[S]\r\nA=1\r\nA=2\r\n") << u"S"_s << u"A"_s
                                               << u"x"_s << QByteArray("[S]\r\nA=x\r\nA=2\r\n");
    QTest::newRow("replace in first of two sections")
        << QByteArray("[S]\r\nA=1\r\n[S]\r\nA=2\r\n") << u"S"_s << u"A"_s << u"x"_s
        << QByteArray("[S]\r\nA=x\r\n[S]\r\nA=2\r\n");
    QTest::newRow("replace on last line without break")
        << QByteArray("[S]\r\nA=1") << u"S"_s << u"A"_s << u"2"_s << QByteArray("[S]\r\nA=2");
    QTest::newRow("replace with empty value")
        << QByteArray("[S]\r\nA=1\r\n") << u"S"_s << u"A"_s << QString() << QByteArray("[S]\r\nA=\r\n");
    // A new key goes right after the last non-blank line of its section, and a comment counts as
    // filled. The blank lines before the next section therefore stay after it.
    QTest::newRow("new key after last filled line of its section")
        << QByteArray("[S]\r\nA=1\r\n; end of S\r\n\r\n\r\n[T]\r\nB=2\r\n") << u"S"_s << u"C"_s << u"3"_s
        << QByteArray("[S]\r\nA=1\r\n; end of S\r\nC=3\r\n\r\n\r\n[T]\r\nB=2\r\n");
    QTest::newRow("new key in empty section")
        << QByteArray("[S]\r\n[T]\r\n") << u"S"_s << u"C"_s << u"3"_s << QByteArray("[S]\r\nC=3\r\n[T]\r\n");
    // When the section runs to the end of a file that has no final break, one is added before the
    // new line, in the file's own style.
    QTest::newRow("new key in last section without break")
        << QByteArray("[S]\nA=1") << u"S"_s << u"C"_s << u"3"_s << QByteArray("[S]\nA=1\nC=3\n");
    QTest::newRow("new key in CR file")
        << QByteArray("[S]\rA=1\r[T]\r") << u"S"_s << u"C"_s << u"3"_s << QByteArray("[S]\rA=1\rC=3\r[T]\r");
    QTest::newRow("new key keeps commented copy") << QByteArray("[S]\r\n;C=old\r\n") << u"S"_s << u"C"_s
                                                  << u"3"_s << QByteArray("[S]\r\n;C=old\r\nC=3\r\n");
    QTest::newRow("new section at end") << QByteArray("[S]\r\nA=1\r\n") << u"T"_s << u"B"_s << u"2"_s
                                        << QByteArray("[S]\r\nA=1\r\n[T]\r\nB=2\r\n");
    QTest::newRow("new section in LF file")
        << QByteArray("[S]\nA=1\n") << u"T"_s << u"B"_s << u"2"_s << QByteArray("[S]\nA=1\n[T]\nB=2\n");
    // A new section follows the existing last line directly; no blank line is added or removed.
    QTest::newRow("new section after blank last line")
        << QByteArray("[S]\nA=1\n\n") << u"T"_s << u"B"_s << u"2"_s << QByteArray("[S]\nA=1\n\n[T]\nB=2\n");
    QTest::newRow("new section after last line without break")
        << QByteArray("[S]\nA=1") << u"T"_s << u"B"_s << u"2"_s << QByteArray("[S]\nA=1\n[T]\nB=2\n");
    QTest::newRow("new section in CR file")
        << QByteArray("[S]\rA=1") << u"T"_s << u"B"_s << u"2"_s << QByteArray("[S]\rA=1\r[T]\rB=2\r");
    // An empty file has no line break to copy, so added lines end in CRLF.
    QTest::newRow("new section in empty file")
        << QByteArray() << u"T"_s << u"B"_s << u"2"_s << QByteArray("[T]\r\nB=2\r\n");
    // The file's first line break sets the style of added lines, so C=3 gets CRLF even though its
    // neighbours use LF.
    QTest::newRow("first line break decides") << QByteArray("[S]\r\nA=1\nB=2\n") << u"S"_s << u"C"_s << u"3"_s
                                              << QByteArray("[S]\r\nA=1\nB=2\nC=3\r\n");
    QTest::newRow("names written trimmed")
        << QByteArray() << u" T "_s << u"\tB "_s << u"2"_s << QByteArray("[T]\r\nB=2\r\n");
    QTest::newRow("value in Windows-1252") << QByteArray("[S]\r\nA=1\r\n") << u"S"_s << u"A"_s << u"café €"_s
                                           << QByteArray("[S]\r\nA=caf\xe9 \x80\r\n");
}

void TestIniFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    kvdtest::writeFile(iniPath(), before);
    IniFile ini(iniPath());
    // lastError is printed on failure and must be empty after a success.
    QVERIFY2(ini.writeString(section, key, value), qPrintable(ini.lastError()));
    QCOMPARE(kvdtest::readFile(iniPath()), after);
    QVERIFY(ini.lastError().isEmpty());
}

void TestIniFile::writeCreatesMissingFile()
{
    IniFile ini(iniPath());
    QVERIFY(ini.writeString(u"Path", u"FilePath", u"a:"_s));
    QVERIFY(ini.writeString(u"Settings", u"NumLock", u"True"_s));
    QVERIFY(ini.writeString(u"Path", u"SndPath", u"c:"_s));
    // A later key of an existing section goes into that section, before [Settings], while a new
    // section is appended at the end of the file.
    QCOMPARE(kvdtest::readFile(iniPath()),
             QByteArray("[Path]\r\nFilePath=a:\r\nSndPath=c:\r\n[Settings]\r\nNumLock=True\r\n"));
}

void TestIniFile::writeRefusesWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Each refused item could not be read back as written. A line break would start new lines, and
    // a key with '=' or a leading ';', a blank key, or a section with ']' would all parse
    // differently. Characters outside Windows-1252 have no byte to store.
    QTest::newRow("line break in value") << u"S"_s << u"A"_s << u"1\r\n[X]"_s;
    QTest::newRow("character outside Windows-1252") << u"S"_s << u"A"_s << u"Ω"_s;
    QTest::newRow("equals in key") << u"S"_s << u"A=B"_s << u"1"_s;
    QTest::newRow("comment key") << u"S"_s << u";A"_s << u"1"_s;
    QTest::newRow("empty key") << u"S"_s << u"  "_s << u"1"_s;
    QTest::newRow("bracket in section") << u"S]"_s << u"A"_s << u"1"_s;
    QTest::newRow("empty section") << QString() << u"A"_s << u"1"_s;
}

void TestIniFile::writeRefusesWhatCannotBeStored()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QByteArray before = "[S]\r\nA=old\r\n";
    kvdtest::writeFile(iniPath(), before);
    IniFile ini(iniPath());
    QVERIFY(!ini.writeString(section, key, value));
    QVERIFY(!ini.lastError().isEmpty());
    // A refused write leaves the file byte for byte as it was.
    QCOMPARE(kvdtest::readFile(iniPath()), before);

    QVERIFY(ini.writeString(u"S", u"A", u"new"_s)); // a later good write clears the error
    QVERIFY(ini.lastError().isEmpty());
}

void TestIniFile::writeFailsWhenFolderIsMissing()
{
    const QString path = m_dir.filePath(u"missing/kvd.ini"_s);
    IniFile ini(path);
    QVERIFY(!ini.writeString(u"Path", u"FilePath", u"a:"_s));
    // The error names the path, and no file is created when its folder is missing.
    QVERIFY2(ini.lastError().contains(path), qPrintable(ini.lastError()));
    QVERIFY(!QFile::exists(path));

    IniFile folder(m_dir.path()); // a folder where the file should be
    QVERIFY(!folder.writeString(u"Path", u"FilePath", u"a:"_s));
    QVERIFY(!folder.lastError().isEmpty());
    // A folder in the file's place makes the write fail, and the folder is left standing.
    QVERIFY(QFileInfo(m_dir.path()).isDir());
}

void TestIniFile::writtenValueReadsBack()
{
    IniFile ini(iniPath());
    // Each value, the empty and non-ASCII ones included, is written over the last one and read
    // back. The empty one comes back empty, not as the default.
    for (const QString& value : {u"f:\\clients"_s, u"a:"_s, u"Straße ñ"_s, QString()}) {
        QVERIFY(ini.writeString(u"Path", u"FilePath", value));
        QCOMPARE(ini.readString(u"Path", u"FilePath", u"default"_s), value);
    }
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
