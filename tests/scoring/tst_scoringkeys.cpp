/*
 * Checks that loadScoringKeys reads a KVDB.TXT file back into a ScoringKeys equal to the one
 * written. Rows build keys in memory, turn them into text fields with kvdbFields, lay the fields
 * out with joinFields and load them through a temporary file. Other rows damage the keys or the
 * fields and expect a refusal whose message starts with the file name and, where given, names the
 * line and field. Trailing content, a missing file and the shipped demonstration file are also
 * covered.
 */
#include "scoring/ScoringKeys.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "ScoringFixture.h"
#include "TestSupport.h"

#include <functional>

using namespace kvd;
using namespace Qt::StringLiterals;

using KeysChange = std::function<void(ScoringKeys&)>;
using FieldsChange = std::function<void(QStringList&)>;
// Both std::function types need registering to serve as QTest data columns.
Q_DECLARE_METATYPE(KeysChange)
Q_DECLARE_METATYPE(FieldsChange)

namespace {

// The fixture with a little of everything: varied key strings, scale lists of different lengths (one
// empty, one full), negative cut points and corrections.
ScoringKeys variedKeys()
{
    ScoringKeys keys = kvdtest::fixtureKeys();
    // Ten digits repeated nine times give 90 characters, cut to 88, the length used for section 1
    // elsewhere, so neighbouring positions always differ.
    keys.KeyString[1][1] = u"0123456789"_s.repeated(9).left(88);
    // 37 threes and a one give a 38-character string.
    keys.KeyString[2][3] = u"3"_s.repeated(37) + u"1"_s;
    keys.KeyString[3][4] = u"12"_s; // shorter than its section
    keys.ScaleItemList[1] = {5, 6, 7};
    keys.ScaleItemList[3] = {};
    // Fills scale 6 to MaxScaleItems; the 41-item row below is refused.
    for (int i = 0; i < ScoringKeys::MaxScaleItems; ++i)
        keys.ScaleItemList[6].append(qint16(100 + i));
    keys.ScaleItemList[8] = {161};
    // Raw score 113 with percentile 99 probes the top of the 0..113 range, and the next two lines
    // take a table down to the bottom, all zero.
    keys.Norms[3][4].Highest = 113;
    keys.Norms[3][4].Percentile[113] = 99;
    keys.Norms[2][2].Highest = 0;
    keys.Norms[2][2].Percentile.fill(0);
    // A negative correction checks that the sign survives writing and reading.
    keys.TruthCorrection[10][9] = -7;
    return keys;
}

std::optional<ScoringKeys> loadFrom(const QByteArray& bytes, QString* error)
{
    // The directory lives until the function returns, and loadScoringKeys runs inside the return
    // expression, so the file exists while it is read.
    QTemporaryDir dir;
    return loadScoringKeys(kvdtest::writeFile(dir.filePath(u"KVDB.TXT"_s), bytes), error);
}

} // namespace

class TestScoringKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryLayout_data()
    {
        QTest::addColumn<bool>("quoteStrings");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("separator");
        QTest::newRow("one field per line, CR LF") << true << 1 << QByteArray("\r\n") << QByteArray(",");
        QTest::newRow("ten per line, LF, bare strings") << false << 10 << QByteArray("\n") << QByteArray(",");
        // 100000 fields per line is more than the file holds, so everything lands on one line.
        QTest::newRow("all on one line") << true << 100000 << QByteArray("\r\n") << QByteArray(",");
        // A bare CR ends the lines, and blanks surround each comma, which the reader must skip.
        QTest::newRow("CR, blanks around commas") << false << 7 << QByteArray("\r") << QByteArray(" ,  ");
    }

    void readsEveryLayout()
    {
        QFETCH(bool, quoteStrings);
        QFETCH(int, perLine);
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, separator);
        const ScoringKeys keys = variedKeys();
        QString error;
        const auto loaded = loadFrom(
            kvdtest::joinFields(kvdtest::kvdbFields(keys, quoteStrings), perLine, lineEnd, separator),
            &error);
        QVERIFY2(loaded, qPrintable(error));
        QVERIFY(*loaded == keys);
        // Spot checks that do not rest on the writer's order.
        QCOMPARE(loaded->SignificantItemList[37], qint16(37));
        // A key string shorter than its section comes back at its written length.
        QCOMPARE(loaded->KeyString[3][4], u"12"_s);
        QCOMPARE(loaded->Norms[normGroupIndex(2, 1)][4].Highest, qint16(113));
        QCOMPARE(loaded->Norms[normGroupIndex(2, 3)][2].Percentile[20], qint16(4 * 20 + 5));
        QCOMPARE(loaded->Scale9Cuts[1], qint16(-48));
        QCOMPARE(loaded->Scale10Percentiles[normGroupIndex(1, 2)][46], qint16(93));
        // 40 is the MaxScaleItems fill done in variedKeys.
        QCOMPARE(loaded->ScaleItemList[6].size(), 40);
        QCOMPARE(loaded->FloorItemList[106], qint16(129));
        QCOMPARE(loaded->TruthCorrection[2][1], qint16(201));
    }

    // Values left after the last one mean a damaged file, which is refused; blank lines, blanks and an
    // end-of-file mark are not values.
    void endOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("accepted");
        // 12 fields per CR LF line, the layout the refusal rows also use, so a field number fixes
        // the line in a message.
        const QByteArray file = kvdtest::joinFields(kvdtest::kvdbFields(kvdtest::fixtureKeys()), 12, "\r\n");
        QTest::newRow("nothing after the last value") << file << true;
        QTest::newRow("blank lines and blanks") << file + "\r\n \r\n\t\r\n  " << true;
        QTest::newRow("end-of-file mark") << file + "\x1a" << true;
        QTest::newRow("one more number") << file + "0\r\n" << false;
        QTest::newRow("a text") << file + "\r\n\"x\"" << false;
        // The truth corrections, which no range check guards: the file still reads to its end.
        QList<QByteArray> lines = file.split('\n');
        // Inserting a copy of the line three pieces from the end adds values late in the file.
        // They read as truth corrections, so only the leftover values at the end expose the
        // damage.
        lines.insert(lines.size() - 3, lines.at(lines.size() - 3));
        QTest::newRow("a line written twice") << lines.join('\n') << false;
    }

    void endOfTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, accepted);
        QString error;
        const auto loaded = loadFrom(file, &error);
        // A refused file must give no value, and an accepted one must give exactly the fixture.
        QCOMPARE(loaded.has_value(), accepted);
        if (accepted)
            QVERIFY(*loaded == kvdtest::fixtureKeys());
        else
            QVERIFY2(error.startsWith(u"KVDB.TXT, line "_s) &&
                         error.contains(u"the file holds more values than expected"_s),
                     qPrintable(error));
    }

    void refusesBadData_data()
    {
        QTest::addColumn<KeysChange>("changeKeys");
        QTest::addColumn<FieldsChange>("changeFields");
        QTest::addColumn<QString>("message");
        const KeysChange sameKeys = [](ScoringKeys&) {};
        const FieldsChange sameFields = [](QStringList&) {};

        QTest::newRow("last value missing")
            << sameKeys << FieldsChange([](QStringList& f) { f.removeLast(); })
            << u"KVDB.TXT: the file ends where a number was expected (field 2330)."_s;
        // Keeping the first 40 fields cuts the file where field 41, a text, should follow.
        QTest::newRow("file ends in the key strings")
            << sameKeys << FieldsChange([](QStringList& f) { f = f.mid(0, 40); })
            << u"KVDB.TXT: the file ends where a text was expected (field 41)."_s;
        QTest::newRow("text in a norm table")
            << sameKeys << FieldsChange([](QStringList& f) { f[55] = u"7a"_s; })
            << u"KVDB.TXT, line 5: \"7a\" is not a whole number from -32768 to 32767 (field 56)."_s;
        QTest::newRow("significant item 0")
            << KeysChange([](ScoringKeys& k) { k.SignificantItemList[3] = 0; }) << sameFields
            << u"KVDB.TXT, line 1: the item number 0 is outside 1..161 (field 3)."_s;
        // This and the later rows match only the range part of the message.
        QTest::newRow("floor item 162") << KeysChange([](ScoringKeys& k) { k.FloorItemList[127] = 162; })
                                        << sameFields << u"the item number 162 is outside 1..161"_s;
        QTest::newRow("scale item 162") << KeysChange([](ScoringKeys& k) {
            k.ScaleItemList[2] = {1, 162};
        }) << sameFields << u"the item number 162 is outside 1..161"_s;
        QTest::newRow("highest raw score 114")
            << KeysChange([](ScoringKeys& k) { k.Norms[5][8].Highest = 114; }) << sameFields
            << u"the highest raw score 114 is outside 0..113"_s;
        QTest::newRow("negative highest raw score")
            << KeysChange([](ScoringKeys& k) { k.Norms[0][1].Highest = -1; }) << sameFields
            << u"the highest raw score -1 is outside 0..113"_s;
        QTest::newRow("scale list of 41 items")
            << KeysChange([](ScoringKeys& k) { k.ScaleItemList[4] = QList<qint16>(41, 1); }) << sameFields
            << u"the number of items of a scale 41 is outside 0..40"_s;
        QTest::newRow("percentile 101")
            << KeysChange([](ScoringKeys& k) { k.Scale10Percentiles[5][46] = 101; }) << sameFields
            << u"the percentile 101 is outside 0..100"_s;
        QTest::newRow("negative percentile")
            << KeysChange([](ScoringKeys& k) { k.Norms[1][3].Percentile[1] = -2; }) << sameFields
            << u"the percentile -2 is outside 0..100"_s;
    }

    void refusesBadData()
    {
        QFETCH(KeysChange, changeKeys);
        QFETCH(FieldsChange, changeFields);
        QFETCH(QString, message);
        ScoringKeys keys = kvdtest::fixtureKeys();
        // Keys are changed before writing, so the bad value appears in the file as the writer
        // emits it; field edits then damage the text itself.
        changeKeys(keys);
        QStringList fields = kvdtest::kvdbFields(keys);
        changeFields(fields);
        QString error;
        QVERIFY(!loadFrom(kvdtest::joinFields(fields, 12, "\r\n"), &error));
        // Every refusal message must begin with the file name.
        QVERIFY2(error.startsWith(u"KVDB.TXT"_s) && error.contains(message), qPrintable(error));
    }

    void reportsAMissingFile()
    {
        QTemporaryDir dir;
        QString error;
        // A fresh temporary directory holds no KVDB.TXT, so loading must fail, and the error must
        // name the file.
        QVERIFY(!loadScoringKeys(dir.filePath(u"KVDB.TXT"_s), &error));
        QVERIFY2(error.contains(u"KVDB.TXT"_s), qPrintable(error));
    }

    void demonstrationFileLoadsCompletely()
    {
        const QString path = QStringLiteral(KVD_SOURCE_DIR "/content/scoring/KVDB.TXT");
        // KVD_SOURCE_DIR comes from the build. The test skips rather than fails while the file is
        // absent.
        if (!QFileInfo::exists(path))
            QSKIP("The demonstration content has no scoring data file yet.");
        QString error;
        const auto keys = loadScoringKeys(path, &error);
        QVERIFY2(keys, qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestScoringKeys)
#include "tst_scoringkeys.moc"
