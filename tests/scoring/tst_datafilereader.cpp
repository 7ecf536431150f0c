/*
 * Exercises DataFileReader, which reads comma-separated fields from a byte buffer as 16-bit
 * numbers, optionally quoted texts or whole lines. On failure it gives an error naming the file,
 * the line and the field number. Most cases go through run, which drives one reader from a string
 * of operation letters, so each data row is only bytes, a sequence of reads and the values or
 * error expected. Further slots check that the first error stays and check the wording from fail.
 * They also check how expectEnd treats blanks and end-of-file marks after the last value, and open
 * on a real file, a missing file and a folder.
 */
#include "scoring/DataFileReader.h"

#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"

using namespace kvd;
using namespace Qt::StringLiterals;

class TestDataFileReader : public QObject
{
    Q_OBJECT

    // Runs reads by the letters of ops (i number, s text, l whole line) and gives the values read, or
    // "error: <message>" for the first failing read.
    static QStringList run(const QByteArray& bytes, const QString& ops)
    {
        DataFileReader reader(bytes, u"TEST.TXT"_s);
        QStringList values;
        for (const QChar op : ops) {
            bool ok = false;
            QString text;
            qint16 number = 0;
            if (op == u'i') {
                ok = reader.readInt(number);
                // The number is turned into text even when the read failed, but that text is
                // dropped by the early return below.
                text = QString::number(number);
            } else if (op == u's') {
                ok = reader.readString(text);
            } else {
                // Any letter other than 'i' or 's' reads a whole line.
                ok = reader.readLine(text);
            }
            // Stops at the first failure, so later letters are never run and the list ends with
            // the values read so far plus the error.
            if (!ok)
                return values << u"error: "_s + reader.error();
            values << text;
        }
        return values;
    }

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QStringList>("expected");

        // Inside quotes, commas and outer blanks are kept; CR LF ends the line.
        QTest::newRow("quoted field keeps commas and blanks")
            << QByteArray("\" a, b \",c\r\n") << u"ss"_s << QStringList{u" a, b "_s, u"c"_s};
        // Blanks and tabs around an unquoted field are removed.
        QTest::newRow("bare fields lose surrounding blanks")
            << QByteArray("  abc   ,\tdef  \n") << u"ss"_s << QStringList{u"abc"_s, u"def"_s};
        // Text between a closing quote and the next comma is dropped, not appended.
        QTest::newRow("rest after a closing quote is skipped")
            << QByteArray("\"ab\" junk,next") << u"ss"_s << QStringList{u"ab"_s, u"next"_s};
        // Two adjacent commas give an empty text, which a string read accepts (a number read
        // rejects it, see below).
        QTest::newRow("empty field between commas")
            << QByteArray("a,,b") << u"sss"_s << QStringList{u"a"_s, u""_s, u"b"_s};
        // CR LF, LF and a lone CR each end a line, and the last field needs no line end.
        QTest::newRow("CR LF, LF and CR end lines")
            << QByteArray("1\r\n2\n3\r4") << u"iiii"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        // Field reads skip empty and blank-only lines before the field.
        QTest::newRow("blank lines before a field are skipped")
            << QByteArray("\r\n  \r\n\n 5 \r\n") << u"i"_s << QStringList{u"5"_s};
        // Both 16-bit bounds are accepted, and a plus sign is allowed.
        QTest::newRow("signed numbers") << QByteArray("-3,+4, 0 ,-32768,32767") << u"iiiii"_s
                                        << QStringList{u"-3"_s, u"4"_s, u"0"_s, u"-32768"_s, u"32767"_s};
        // Quotes are removed before the number is parsed.
        QTest::newRow("quoted number") << QByteArray("\"12\"") << u"i"_s << QStringList{u"12"_s};
        // After a field that ended its line, readLine returns the next line whole, keeping its
        // blanks and commas.
        QTest::newRow("line after a field starts on the next line")
            << QByteArray("7\r\n  whole, line  \r\nnext") << u"ill"_s
            << QStringList{u"7"_s, u"  whole, line  "_s, u"next"_s};
        // After a comma, readLine takes the rest of the current line instead.
        QTest::newRow("line after a comma takes the rest of that line")
            << QByteArray("1,rest of line\nx") << u"il"_s << QStringList{u"1"_s, u"rest of line"_s};
        // Unlike field reads, readLine does not skip empty lines. The final LF ends "c" and
        // produces no extra line.
        QTest::newRow("empty lines are lines")
            << QByteArray("a\r\n\r\nb\rc\n") << u"llll"_s << QStringList{u"a"_s, u""_s, u"b"_s, u"c"_s};
        // The bytes are decoded as Windows-1252, so 0xE9 and 0xF1 become é and ñ, and 0x80 becomes
        // the euro sign.
        QTest::newRow("Windows-1252 text")
            << QByteArray("\"\xE9t\xE9\",\x80\n\xF1o\xF1o") << u"ssl"_s
            << QStringList{u"\u00e9t\u00e9"_s, u"\u20ac"_s, u"\u00f1o\u00f1o"_s};

        // Trailing blank lines are not a field. The field number counts the failing read as field
        // 3, and the message has no line number because the file has ended.
        QTest::newRow("early end where a number is due")
            << QByteArray("1,2\r\n \r\n") << u"iii"_s
            << QStringList{u"1"_s, u"2"_s,
                           u"error: TEST.TXT: the file ends where a number was expected (field 3)."_s};
        QTest::newRow("early end where a line is due")
            << QByteArray("a\n") << u"sl"_s
            << QStringList{u"a"_s, u"error: TEST.TXT: the file ends where a line was expected (field 2)."_s};
        QTest::newRow("text where a number is due")
            << QByteArray("1\n\n2,x2") << u"iii"_s
            << QStringList{
                   u"1"_s, u"2"_s,
                   u"error: TEST.TXT, line 3: \"x2\" is not a whole number from -32768 to 32767 (field 3)."_s};
        QTest::newRow("line count over mixed line ends")
            << QByteArray("1 \r2\t\r\n\r\n x") << u"iii"_s
            << QStringList{
                   u"1"_s, u"2"_s,
                   u"error: TEST.TXT, line 4: \"x\" is not a whole number from -32768 to 32767 (field 3)."_s};
        QTest::newRow("decimal where a number is due")
            << QByteArray("1.5") << u"i"_s
            << QStringList{
                   u"error: TEST.TXT, line 1: \"1.5\" is not a whole number from -32768 to 32767 (field 1)."_s};
        // A value one past the range is rejected, not clamped as CourtValue clamps its texts.
        QTest::newRow("number out of 16 bits")
            << QByteArray("32768") << u"i"_s
            << QStringList{
                   u"error: TEST.TXT, line 1: \"32768\" is not a whole number from -32768 to 32767 (field 1)."_s};
        QTest::newRow("empty field where a number is due")
            << QByteArray("1,,2") << u"ii"_s
            << QStringList{
                   u"1"_s,
                   u"error: TEST.TXT, line 1: \"\" is not a whole number from -32768 to 32767 (field 2)."_s};
        // Inner blanks are not removed, and the whole field "1 2" is quoted in the message.
        QTest::newRow("blanks inside a number")
            << QByteArray("1 2") << u"i"_s
            << QStringList{
                   u"error: TEST.TXT, line 1: \"1 2\" is not a whole number from -32768 to 32767 (field 1)."_s};
        // Control characters, including the trailing 0x1A that is part of this field, are written
        // as escapes in the message.
        QTest::newRow("control characters in a bad field are shown as escapes")
            << QByteArray("\x1b[2J\t7\x1a") << u"i"_s
            << QStringList{
                   u"error: TEST.TXT, line 1: \"\\x1b[2J\\t7\\x1a\" is not a whole number from -32768 to "
                   u"32767 (field 1)."_s};
        // Only the first 50 characters of a long field are quoted, followed by "...".
        QTest::newRow("a long bad field is cut")
            << QByteArray(100000, '9') + "x" << u"i"_s
            << QStringList{u"error: TEST.TXT, line 1: \""_s + u"9"_s.repeated(50) +
                           u"...\" is not a whole number from -32768 to 32767 (field 1)."_s};
    }

    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, ops);
        QFETCH(QStringList, expected);
        QCOMPARE(run(bytes, ops), expected);
    }

    // The later fields "1" and "abc" would read fine on their own, so this shows that failure is
    // sticky rather than tied to the position.
    void firstErrorSticks()
    {
        DataFileReader reader(QByteArray("x,1,abc"), u"TEST.TXT"_s);
        qint16 number = 0;
        QString text;
        QVERIFY(!reader.readInt(number));
        const QString first = reader.error();
        QVERIFY(!reader.readInt(number));
        QVERIFY(!reader.readString(text));
        QVERIFY(!reader.readLine(text));
        QCOMPARE(reader.error(), first);
        QVERIFY(reader.failed());
    }

    void failNamesTheLastField()
    {
        DataFileReader reader(QByteArray("1\n2,3"), u"KVDB.TXT"_s);
        qint16 number = 0;
        QVERIFY(reader.readInt(number) && reader.readInt(number));
        QVERIFY(!reader.fail(u"too many"_s));
        QCOMPARE(reader.error(), u"KVDB.TXT, line 2: too many (field 2)."_s);
    }

    // After the one value the "file" should hold.
    void endAfterTheLastValue_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // empty: the end is accepted

        QTest::newRow("nothing left") << QByteArray("1") << QString();
        // A comma after the last value, blanks, tabs and blank lines with any line end are all
        // accepted as the end.
        QTest::newRow("blanks and blank lines") << QByteArray("1 ,\r\n \t\r\n\n\r") << QString();
        // A 0x1A byte after the last value counts as the end of the file.
        QTest::newRow("end-of-file mark") << QByteArray("1\r\n\x1a") << QString();
        QTest::newRow("end-of-file marks among blank lines")
            << QByteArray("1\r\n\x1a\x1a \r\n\r\n\x1a") << QString();
        // The extra value is quoted and counted as the next field number.
        QTest::newRow("one more value")
            << QByteArray("1,2\r\n")
            << u"TEST.TXT, line 1: the file holds more values than expected: \"2\" follows the last one "
               u"(field 2)."_s;
        // The line given is the one holding the extra value, past the blank line.
        QTest::newRow("a line written twice")
            << QByteArray("1\r\n\r\n  1\r\n")
            << u"TEST.TXT, line 3: the file holds more values than expected: \"1\" follows the last one "
               u"(field 2)."_s;
        // Text after a 0x1A mark is still read and reported, and a quoted text is shown without
        // its quotes.
        QTest::newRow("a text after an end-of-file mark")
            << QByteArray("1\r\n\x1a\"a, b\"")
            << u"TEST.TXT, line 2: the file holds more values than expected: \"a, b\" follows the last one "
               u"(field 2)."_s;
    }

    void endAfterTheLastValue()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        DataFileReader reader(bytes, u"TEST.TXT"_s);
        qint16 number = 0;
        QVERIFY(reader.readInt(number));
        // expectEnd returns true exactly when no error is expected, and on success error() stays
        // empty.
        QCOMPARE(reader.expectEnd(), error.isEmpty());
        QCOMPARE(reader.error(), error);
    }

    // fileName gives only the file name, not the folder path that was opened. atEndOfFile holds
    // after the last field, although a CR LF still follows it.
    void openReadsTheFile()
    {
        QTemporaryDir dir;
        const QString path = kvdtest::writeFile(dir.filePath(u"KVDB.TXT"_s), QByteArray("5,\"x\"\r\n"));
        QString error;
        std::optional<DataFileReader> reader = DataFileReader::open(path, &error);
        QVERIFY(reader);
        QVERIFY(error.isEmpty());
        QCOMPARE(reader->fileName(), u"KVDB.TXT"_s);
        qint16 number = 0;
        QString text;
        QVERIFY(reader->readInt(number) && reader->readString(text));
        QCOMPARE(number, qint16(5));
        QCOMPARE(text, u"x"_s);
        QVERIFY(reader->atEndOfFile());
    }

    // For a missing file, open returns no reader and its error names the file.
    void openReportsAMissingFile()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!DataFileReader::open(dir.filePath(u"KVDRPT.TXT"_s), &error));
        QVERIFY2(error.contains(u"KVDRPT.TXT"_s) && error.contains(u"not found"_s), qPrintable(error));
    }

    // A folder path gives a "cannot be read" error instead of "not found".
    void openReportsAFolder()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!DataFileReader::open(dir.path(), &error));
        QVERIFY2(error.contains(u"cannot be read"_s), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDataFileReader)
#include "tst_datafilereader.moc"
