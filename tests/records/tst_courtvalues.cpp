/*
 * Checks the kvd value conversions with QTest data tables: each _data slot lists rows of input and
 * expected result, and the slot of the same name fetches one row per run and compares one call.
 * numericValue reads a number out of free text, CountToStored and TextToStored turn typed text
 * into stored values, and StoredToText turns stored values back into text. EncryptText scrambles
 * text and, with its second argument true, restores it, and the last slot runs it over every
 * single-byte code.
 */
#include "records/CourtValues.h"
#include "records/Windows1252.h"

#include <QTest>

using namespace kvd;
using namespace Qt::StringLiterals;

class TestCourtValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numericValue_data();
    void numericValue();
    void countToStored_data();
    void countToStored();
    void textToStored_data();
    void textToStored();
    void storedToText_data();
    void storedToText();
    void encryptText_data();
    void encryptText();
    void encryptRestoresEveryByte();
};

void TestCourtValues::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Blanks are skipped anywhere in the number, even between the sign and the digits, and reading
    // stops at the first character that cannot continue it; text with no number, a lone sign or
    // two signs gives 0.
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("digits") << u"12"_s << 12.0;
    QTest::newRow("leading blanks") << u" \t7"_s << 7.0;
    QTest::newRow("blanks inside") << u"1 2"_s << 12.0;
    QTest::newRow("negative") << u"-1"_s << -1.0;
    QTest::newRow("sign then blank") << u"- 3"_s << -3.0;
    QTest::newRow("plus") << u"+4"_s << 4.0;
    QTest::newRow("decimals") << u"2.75"_s << 2.75;
    QTest::newRow("leading point") << u".5"_s << 0.5;
    QTest::newRow("trailing text") << u"15 years"_s << 15.0;
    // E and D both start an exponent, so 3d1 is 3 × 10 = 30; an E with no digits after it is
    // ignored, and a comma ends the number, so 2,5 reads as 2.
    QTest::newRow("exponent") << u"1E2"_s << 100.0;
    QTest::newRow("D exponent") << u"3d1"_s << 30.0;
    QTest::newRow("bare E") << u"5E"_s << 5.0;
    QTest::newRow("no number") << u"LS"_s << 0.0;
    QTest::newRow("lone sign") << u"-"_s << 0.0;
    QTest::newRow("double sign") << u"--5"_s << 0.0;
    QTest::newRow("comma is no point") << u"2,5"_s << 2.0;
}

void TestCourtValues::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(kvd::numericValue(text), expected);
}

void TestCourtValues::countToStored_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // An N in either case, anywhere in the text, gives -1; text with no number gives 0.
    QTest::newRow("lower-case n") << u"n"_s << -1;
    QTest::newRow("N inside") << u"3N"_s << -1;
    QTest::newRow("twelve") << u"12"_s << 12;
    QTest::newRow("blank") << u"  "_s << 0;
    QTest::newRow("letters") << u"ab"_s << 0;
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, while 2.49 rounds down to 2.
    QTest::newRow("half up") << u"2.5"_s << 3;
    QTest::newRow("half away from zero") << u"-2.5"_s << -3;
    QTest::newRow("below half") << u"2.49"_s << 2;
    QTest::newRow("stored -1") << u"-1"_s << -1;
    // Results are clamped to -32768..32767, even when the exponent makes the number too large for
    // a double.
    QTest::newRow("too big") << u"99999"_s << 32767;
    QTest::newRow("too small") << u"-99999"_s << -32768;
    QTest::newRow("overflowing exponent") << u"1E999"_s << 32767;
}

void TestCourtValues::countToStored()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    // The result is cast to int so that QCOMPARE compares it with the int column.
    QCOMPARE(int(CountToStored(text)), expected);
}

void TestCourtValues::textToStored_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // n and N/A are stored as -1; everything else, blanks included, is stored unchanged.
    QTest::newRow("n") << u"n"_s << u"-1"_s;
    QTest::newRow("N/A") << u"N/A"_s << u"-1"_s;
    QTest::newRow("life sentence") << u"LS"_s << u"LS"_s;
    QTest::newRow("number") << u"24"_s << u"24"_s;
    QTest::newRow("blank") << u" "_s << u" "_s;
}

void TestCourtValues::textToStored()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextToStored(text), expected);
}

void TestCourtValues::storedToText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // -1, with or without leading blanks, reads back as N; ls is upper-cased, but LS with a
    // trailing blank is left as it is, as are other numbers.
    QTest::newRow("-1") << u"-1"_s << u"N"_s;
    QTest::newRow("lower-case ls") << u"ls"_s << u"LS"_s;
    QTest::newRow("space 7") << u" 7"_s << u" 7"_s;
    QTest::newRow("zero") << u"0 "_s << u"0 "_s;
    QTest::newRow("-1 with blank") << u" -1"_s << u"N"_s;
    QTest::newRow("-10") << u"-10"_s << u"-10"_s;
    QTest::newRow("LS padded is not LS") << u"LS "_s << u"LS "_s;
}

void TestCourtValues::storedToText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StoredToText(text), expected);
}

void TestCourtValues::encryptText_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambled");
    // In these rows odd codes move up 3 and even codes move up 7: A (65) becomes D (68), B (66)
    // becomes I (73) and 0 (48) becomes 7 (55); spaces stay spaces.
    QTest::newRow("A B space C") << u"AB C"_s << u"DI F"_s;
    QTest::newRow("only spaces") << u"   "_s << u"   "_s;
    QTest::newRow("digits") << u"0123"_s << u"7496"_s;
    // 254 + 7 = 261 and 255 + 3 = 258, which wrap past 255 to 5 and 2; cp1252::decode turns those
    // bytes into the expected text.
    QTest::newRow("wraps past 255") << u"\u00FE\u00FF"_s << QString(cp1252::decode("\x05\x02"));
    // } (125) + 3 = 128, the byte that Windows-1252 shows as the euro sign, so the result is that
    // character and not U+0080.
    QTest::newRow("into the 0x80 range") << u"}"_s << u"\u20AC"_s;
}

void TestCourtValues::encryptText()
{
    QFETCH(QString, plain);
    QFETCH(QString, scrambled);
    // Each row is checked in both directions: scrambling plain must give scrambled, and restoring
    // scrambled must give plain back.
    QCOMPARE(EncryptText(plain, false), scrambled);
    QCOMPARE(EncryptText(scrambled, true), plain);
}

void TestCourtValues::encryptRestoresEveryByte()
{
    // All 256 byte values are decoded through Windows-1252, so each single-byte code is scrambled
    // and restored once.
    QByteArray all;
    for (int c = 0; c < 256; ++c)
        all.append(char(c));
    const QString text = cp1252::decode(all);
    const QString scrambled = EncryptText(text, false);
    // Scrambling keeps the length.
    QCOMPARE(scrambled.size(), text.size());
    // The only byte that becomes a space (29 -> 32) is then skipped when restoring.
    QString expected = text;
    expected[29] = u' ';
    QCOMPARE(EncryptText(scrambled, true), expected);
}

QTEST_GUILESS_MAIN(TestCourtValues)
#include "tst_courtvalues.moc"
