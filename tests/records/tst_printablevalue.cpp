/*
 * Checks printableValue with data-driven rows: shows_data pairs each raw value with the text
 * expected, and QTest runs shows once per row. Ordinary letters pass unchanged, controls become
 * escapes, and output is cut to 50 shown characters plus "...".
 */
#include "records/PrintableValue.h"

#include <QTest>

using namespace kvd;
using namespace Qt::StringLiterals;

class TestPrintableValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shows_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");

        QTest::newRow("plain text") << u"Alcohol, Drugs"_s << u"Alcohol, Drugs"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("Windows-1252 letters stay")
            << u"caf\u00e9 \u20ac \u201cq\u201d"_s << u"caf\u00e9 \u20ac \u201cq\u201d"_s;
        QTest::newRow("backslashes of a path stay") << u"f:\\clients"_s << u"f:\\clients"_s;
        QTest::newRow("tab and line ends") << u"a\tb\r\nc"_s << u"a\\tb\\r\\nc"_s;
        QTest::newRow("terminal escape sequence") << u"\x1b[2J\x1b]0;x\x07"_s << u"\\x1b[2J\\x1b]0;x\\x07"_s;
        // Controls take the \xNN form by code value, covering C1 codes up to 0x9b.
        QTest::newRow("NUL, DEL and C1 controls") << u"\0\x7f\u0081\u009b"_s << u"\\x00\\x7f\\x81\\x9b"_s;
        QTest::newRow("end-of-file mark") << u"5\x1a"_s << u"5\\x1a"_s;
        QTest::newRow("bidi override and line separator") << u"a\u202eb\u2028"_s << u"a\\u202eb\\u2028"_s;
        QTest::newRow("character beyond 16 bits stays") << u"\U0001F600"_s << u"\U0001F600"_s;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << u"\\ud800"_s;
        QTest::newRow("50 characters fit") << u"x"_s.repeated(50) << u"x"_s.repeated(50);
        QTest::newRow("51 are cut") << u"x"_s.repeated(51) << u"x"_s.repeated(50) + u"..."_s;
        // 25 repeats of "9," give exactly 50 characters, so the 4 MB line keeps those before the
        // mark.
        QTest::newRow("4 MB line is cut") << u"9,"_s.repeated(2'000'000) << u"9,"_s.repeated(25) + u"..."_s;
        // Each ESC shows as four characters: 12 make 48, and a 13th would reach 52, beyond 50.
        QTest::newRow("escapes count as shown")
            << u"\x1b"_s.repeated(20) << u"\\x1b"_s.repeated(12) + u"..."_s;
        // 49 letters plus a two-unit pair would be 51, so the whole pair is dropped.
        QTest::newRow("no cut inside a surrogate pair")
            << u"x"_s.repeated(49) + u"\U0001F600"_s << u"x"_s.repeated(49) + u"..."_s;
    }

    void shows()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(printableValue(value), shown);
    }
};

QTEST_GUILESS_MAIN(TestPrintableValue)
#include "tst_printablevalue.moc"
