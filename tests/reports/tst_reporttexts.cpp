// Reading KVDRPT.TXT, KVDTRU.TXT and the scale paragraph files.
#include "TestSupport.h"

#include "reports/ReportTexts.h"
#include "scoring/DataFileReader.h"

#include <QFile>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kvd;

namespace {

// Builds a KVDRPT.TXT image: ten scale names on two comma-separated lines, four range names, four
// unused lines (the second only blanks), 37 significant-item lines and the opinion lines. With the
// default 56 opinions that is 3 + 4 + 37 + 56 = 100 lines and 10 + 4 + 4 + 37 + 56 = 111 fields,
// the numbers the length tests' messages quote.
QByteArray reportTextFile(int opinionLines = 56)
{
    QByteArray file = "\"Truth, the scale\",Adjustment , Alcohol,Drugs\r\n"
                      "Antisocial,Violence,Distress,Judgment,Self-Esteem,Stress Coping\r\n"
                      "LOW,MEDIUM,PROBLEM,MAXIMUM\r\n"
                      "unused 1\r\n  \r\nunused 3\r\nunused 4\r\n";
    for (int i = 1; i <= 37; ++i)
        file += "  significant " + QByteArray::number(i) + " \r\n";
    for (int i = 1; i <= opinionLines; ++i)
        file += "opinion " + QByteArray::number(i) + "\r\n";
    return file;
}

} // namespace

class ReportTextFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a paragraph file and the section under the marker LOW. The marker must be the
    // whole line in the same letter case, the first such line wins, and the section ends at the
    // first line that is exactly END, or at the end of the file.
    void paragraphSection_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("paragraph");
        QTest::newRow("first marker from the top")
            << QStringList{u"title"_s, u"LOW"_s, u"a"_s, u"b"_s, u"END"_s, u"LOW"_s, u"c"_s, u"END"_s}
            << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("letter case counts")
            << QStringList{u"low"_s, u"a"_s, u"END"_s, u"LOW"_s, u"b"_s, u"END"_s} << QStringList{u"b"_s};
        QTest::newRow("a blank after the marker does not match")
            << QStringList{u"LOW "_s, u"a"_s, u"END"_s, u"LOW"_s, u"b"_s, u"END"_s} << QStringList{u"b"_s};
        QTest::newRow("only a whole line END ends it")
            << QStringList{u"LOW"_s, u"a"_s, u"END "_s, u"end"_s, u" "_s, u"END"_s}
            << QStringList{u"a"_s, u"END "_s, u"end"_s, u" "_s};
        QTest::newRow("no END: to the end of the file")
            << QStringList{u"LOW"_s, u"a"_s, u"MEDIUM-LOW"_s} << QStringList{u"a"_s, u"MEDIUM-LOW"_s};
        QTest::newRow("no marker: empty") << QStringList{u"MEDIUM-LOW"_s, u"a"_s, u"END"_s} << QStringList{};
        QTest::newRow("empty section") << QStringList{u"LOW"_s, u"END"_s, u"x"_s} << QStringList{};
    }

    void paragraphSection()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, paragraph);
        ReportTexts texts;
        // Slot 3 is filled straight from bytes and read twice, once with CR LF and once with LF
        // and a final line end, so the section must not depend on the line-end style.
        texts.ParagraphBytes[3] = file.join(u"\r\n"_s).toLatin1();
        QCOMPARE(texts.paragraph(3, u"LOW"_s), paragraph);
        texts.ParagraphBytes[3] = file.join(u"\n"_s).toLatin1() + '\n';
        QCOMPARE(texts.paragraph(3, u"LOW"_s), paragraph);
    }

    void markerInWindows1252()
    {
        ReportTexts texts;
        // The first BAJO section is skipped because the marker asked for is the longer line. Lines
        // are decoded from Windows-1252 before comparing, so the bytes 0x93/0x94 match
        // U+201C/U+201D in the name and the section line comes back as "café".
        texts.ParagraphBytes[1] = "BAJO\r\nx\r\nEND\r\nBAJO \x93RIESGO\x94\r\ncaf\xe9\r\nEND\r\n";
        QCOMPARE(texts.paragraph(1, u"BAJO \u201cRIESGO\u201d"_s), QStringList{u"caf\u00e9"_s});
    }

    // CR LF, LF and a lone CR each end a line, and a final line end adds no empty line. Blanks and
    // tabs stay, an empty file gives no lines, but a lone CR LF gives one empty line.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("LF, no final line end") << QByteArray("a\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("blanks kept") << QByteArray("  a  \r\n\r\n\tb")
                                     << QStringList{u"  a  "_s, u""_s, u"\tb"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{u""_s};
        QTest::newRow("Windows-1252")
            << QByteArray("caf\xe9 \x93x\x94") << QStringList{u"caf\u00e9 \u201cx\u201d"_s};
    }

    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(textLines(bytes), lines);
    }

    void truthParagraphStopsAtEnd()
    {
        // The first END line and everything after it are dropped. Without an END, every line is
        // kept.
        QCOMPARE(linesBeforeEnd({u"a"_s, u"END"_s, u"b"_s}), QStringList{u"a"_s});
        QCOMPARE(linesBeforeEnd({u"a"_s, u"b"_s}), QStringList({u"a"_s, u"b"_s}));
    }

    void reportTextFields()
    {
        // The name given here is the one the reader puts at the front of its error messages.
        DataFileReader reader(reportTextFile(), u"KVDRPT.TXT"_s);
        ReportTexts texts;
        QVERIFY2(readReportTextFile(reader, texts), qPrintable(reader.error()));
        // Quoted CSV keeps the comma in the first name, and the blanks around "Adjustment " and "
        // Alcohol" are trimmed, unlike whole-line texts.
        QCOMPARE(texts.ScaleName[1], u"Truth, the scale"_s);
        QCOMPARE(texts.ScaleName[2], u"Adjustment"_s);
        QCOMPARE(texts.ScaleName[3], u"Alcohol"_s);
        QCOMPARE(texts.ScaleName[10], u"Stress Coping"_s);
        // Index 0 is left empty, so the four ranges are 1 to 4.
        QCOMPARE(texts.RangeName,
                 (std::array<QString, 5>{u""_s, u"LOW"_s, u"MEDIUM"_s, u"PROBLEM"_s, u"MAXIMUM"_s}));
        QCOMPARE(texts.SignificantItemText[1], u"  significant 1 "_s); // whole lines keep their blanks
        QCOMPARE(texts.SignificantItemText[37], u"  significant 37 "_s);
        QCOMPARE(texts.OpinionText[1], u"opinion 1"_s);
        // The two numbers pick one of four texts in a block: (14 − 1) × 4 + 4 = 56 and (2 − 1) × 4
        // + 1 = 5.
        QCOMPARE(texts.opinionText(14, 4), u"opinion 56"_s);
        QCOMPARE(texts.opinionText(2, 1), u"opinion 5"_s);
    }

    // The file is read by count: one line too few or too many means it is damaged.
    void reportTextFileLength_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error"); // empty: read

        // Trailing blank lines, blank-only lines and a 0x1A end-of-file mark after the last field
        // are not counted as values, so the read succeeds.
        QTest::newRow("blank lines, blanks and an end-of-file mark after the last text")
            << reportTextFile() + "\r\n  \r\n\x1a" << QString();
        // With 55 opinions, the 111th field, the last opinion, is never reached.
        QTest::newRow("one line short")
            << reportTextFile(55) << u"KVDRPT.TXT: the file ends where a line was expected (field 111)."_s;
        QTest::newRow("one line more")
            << reportTextFile(57)
            << u"KVDRPT.TXT, line 101: the file holds more values than expected: \"opinion 57\" follows the "
               u"last one (field 112)."_s;
        QByteArray twice = reportTextFile();
        twice.replace("  significant 9 \r\n", "  significant 9 \r\n  significant 9 \r\n");
        QTest::newRow("a line written twice")
            << twice
            << u"KVDRPT.TXT, line 101: the file holds more values than expected: \"opinion 56\" follows the "
               u"last one (field 112)."_s;
    }

    void reportTextFileLength()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        DataFileReader reader(file, u"KVDRPT.TXT"_s);
        ReportTexts texts;
        // Success is expected exactly when the row's error is empty, and after success error()
        // must be empty too.
        QCOMPARE(readReportTextFile(reader, texts), error.isEmpty());
        QCOMPARE(reader.error(), error);
    }

    void missingFiles_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("report texts") << u"KVDRPT.TXT"_s;
        QTest::newRow("invalid-test paragraph") << u"KVDTRU.TXT"_s;
        QTest::newRow("first paragraph file") << u"KVDVA.TXT"_s;
        QTest::newRow("last paragraph file") << u"KVDSC.TXT"_s;
    }

    void missingFiles()
    {
        QFETCH(QString, missing);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        kvdtest::writeFile(folder.filePath(u"KVDRPT.TXT"_s), reportTextFile());
        kvdtest::writeFile(folder.filePath(u"KVDTRU.TXT"_s), "Invalid\r\nEND\r\n");
        // One paragraph file is written for each scale, under the names paragraphFileName gives.
        for (int s = 1; s <= ScaleCount; ++s)
            kvdtest::writeFile(folder.filePath(paragraphFileName(s)), "LOW\r\nlow text\r\nEND\r\n");
        QString error;
        // A folder with every file present must load before the removal below is tested.
        QVERIFY2(loadReportTexts(folder.path(), &error), qPrintable(error));

        // With ParagraphLines::Skip the paragraph files' line lists stay empty, yet paragraph()
        // still finds the section, so it reads from the stored bytes.
        std::optional<ReportTexts> texts = loadReportTexts(folder.path(), &error, ParagraphLines::Skip);
        QVERIFY(texts && texts->ParagraphFile[1].isEmpty());
        QCOMPARE(texts->paragraph(1, u"LOW"_s), QStringList{u"low text"_s});
        QCOMPARE(texts->TruthParagraph, QStringList{u"Invalid"_s});
        // By default each paragraph file is also kept as lines, markers and END included.
        texts = loadReportTexts(folder.path(), &error);
        QCOMPARE(texts->ParagraphFile[10], QStringList({u"LOW"_s, u"low text"_s, u"END"_s}));

        // Every file in the list is required, and the error must name the one that is missing.
        QVERIFY(QFile::remove(folder.filePath(missing)));
        QVERIFY(!loadReportTexts(folder.path(), &error));
        QVERIFY2(error.contains(missing), qPrintable(error));
    }

    void fileNamesInAnyLetterCase()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        kvdtest::writeFile(folder.filePath(u"kvdtru.txt"_s), "x\r\n");
        // An existing file is found whatever its letter case. When no file of that name exists,
        // the path is built from the name as given.
        QCOMPARE(programFolderFile(folder.path(), u"KVDTRU.TXT"_s), folder.filePath(u"kvdtru.txt"_s));
        QCOMPARE(programFolderFile(folder.path(), u"KVDB.TXT"_s), folder.filePath(u"KVDB.TXT"_s));
    }
};

QTEST_GUILESS_MAIN(ReportTextFiles)
#include "tst_reporttexts.moc"
