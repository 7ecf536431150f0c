// The shipped demonstration deployment, built from content/ with kvd-cli build-deployment, is complete and in
// the formats the program reads: question tables, scoring data, report texts, narration, settings, data disk.

#include "BuilderRun.h"

#include "core/KvdSettings.h"
#include "records/ClientRecord.h"
#include "records/ClientStore.h"
#include "records/Windows1252.h"
#include "reports/ReportTexts.h"
#include "scoring/ScoringKeys.h"
#include "sheet/SheetLayout.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Number of items in each question table. questionTable, answerTypesOfEnglishTable and
// narrationClips all count against it, and the builder tests expect 161 English rows as well.
constexpr int ItemCount = 161;
// Name of the single read-only SQLite connection. initTestCase opens it, tableRows looks it up by
// this name, and cleanupTestCase removes it, so every test that reads tables needs initTestCase to
// have succeeded.
const QString Connection = QStringLiteral("deployment-check");

// Maps an item to its section by fixed bounds: 1–88 is section 1, 89–126 section 2, 127–145
// section 3, and 146 and above section 4. For example, item 130 fails the first two tests and
// passes the third, giving 3. No lower bound is checked, so 0 also gives 1.
int sectionOf(int item)
{
    return item <= 88 ? 1 : item <= 126 ? 2 : item <= 145 ? 3 : 4;
}

// The answer type the response grid gives a question, from the start of its second answer.
int answerType(const QString& answer2)
{
    // Only the first five characters are compared, so "Sometimes" matches "Somet". An answer
    // shorter than five characters is compared whole.
    const QString start = answer2.left(5);
    if (start == QLatin1String("False"))
        return 0;
    // Any second answer that begins with "No" gives 1, whatever follows.
    if (start.startsWith(QLatin1String("No")))
        return 1;
    if (start == QLatin1String("Somet"))
        return 3;
    if (start == QLatin1String("Mostl"))
        return 4;
    if (start == QLatin1String("Often"))
        return 5;
    // Every other start, including an empty second answer, falls through to 2.
    return 2;
}

// Collects ANSWER1 to ANSWER5 in that order. A missing column yields an invalid QVariant, so its
// entry becomes an empty string rather than a failure.
QStringList answersOf(const QSqlRecord& row)
{
    QStringList answers;
    for (int i = 1; i <= 5; ++i)
        answers.append(row.value(QStringLiteral("ANSWER%1").arg(i)).toString());
    return answers;
}

// Reads a whole file. A missing or unreadable file gives an empty array, which every caller's
// checks then reject.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the program's CR LF copy and the UTF-8 source comparable. CR LF is replaced before a lone
// CR; otherwise "\r\n" would turn into two newlines. A final newline is added when missing, so
// "a\r\nb" becomes "a\nb\n".
QString withLfLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

} // namespace

// The deployment is built once in initTestCase, and each slot then only reads the shared program
// folder, data folder, narration flag and database connection. No slot writes to them.
class DeploymentTest : public QObject
{
    Q_OBJECT

private:
    // Runs SELECT * on the named table through the shared connection. A failing query, such as one
    // on a missing table, returns an empty list, which callers catch by checking the row count.
    QList<QSqlRecord> tableRows(const QString& table) const;
    // Generated files lie directly in the program folder, so a bare file name is enough.
    QString programFile(const QString& name) const { return QDir(m_program).filePath(name); }

    // Holds the program and data folders for the whole run and is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_program;
    QString m_data;
    // Whether the build was asked for narration. narrationClips and
    // settingsNameDataAndNarrationFolders read it to decide what to expect.
    bool m_narrated = false;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void questionTable_data();
    void questionTable();
    void answerTypesOfEnglishTable();
    void scoringDataReadsToTheEnd();
    void reportTextsFitTheReport();
    void paragraphFiles_data();
    void paragraphFiles();
    void narrationClips_data();
    void narrationClips();
    void textFiles_data();
    void textFiles();
    void settingsNameDataAndNarrationFolders();
    void sampleClientsOnDataDisk();
    void answerSheetAndItsLayout();
};

void DeploymentTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_program = m_dir.filePath(QStringLiteral("program"));
    m_data = m_dir.filePath(QStringLiteral("data"));
    // Narration is requested only when espeak-ng is on PATH, so the suite also runs on machines
    // without it and the clip checks skip instead.
    m_narrated = !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty();
    const kvdtest::BuilderRun run =
        kvdtest::buildDeployment(kvdtest::contentSourceDir(), m_program, m_data, m_narrated);
    // A failed build stops the whole suite here, with the builder's stdout and stderr as the
    // message.
    QVERIFY2(run.ok(), qPrintable(run.output()));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    db.setDatabaseName(programFile(QStringLiteral("KVD32B.MDB")));
    // Read-only, so no test can change the built database that later tests read.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
}

void DeploymentTest::cleanupTestCase()
{
    // The connection is closed before removeDatabase so that Qt does not report it as still in
    // use.
    QSqlDatabase::database(Connection).close();
    QSqlDatabase::removeDatabase(Connection);
}

QList<QSqlRecord> DeploymentTest::tableRows(const QString& table) const
{
    QList<QSqlRecord> rows;
    QSqlQuery query(QSqlDatabase::database(Connection));
    // The table name is quoted as an identifier. Callers pass only fixed names.
    if (!query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
        return rows;
    while (query.next())
        rows.append(query.record());
    return rows;
}

void DeploymentTest::questionTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("trueFalse");
    QTest::addColumn<QStringList>("ratingScale");
    // Each row gives the section 1 pair and the four rating-scale answers shared by sections 2 and
    // 4, in that table's language.
    QTest::newRow("English") << QStringLiteral("English") << QStringList{u"True"_s, u"False"_s}
                             << QStringList{u"Rare or Never"_s, u"Sometimes"_s, u"Often"_s,
                                            u"Very Often or Always"_s};
    QTest::newRow("Spanish") << QStringLiteral("Spanish") << QStringList{u"Cierto"_s, u"Falso"_s}
                             << QStringList{u"1. casi nunca o nunca"_s, u"2. a veces"_s,
                                            u"3. a menudo o seguido"_s, u"4. muy seguido o siempre"_s};
}

// Items 1..161 in stored order, with every column, and the answers each section describes to the client.
void DeploymentTest::questionTable()
{
    QFETCH(QString, table);
    QFETCH(QStringList, trueFalse);
    QFETCH(QStringList, ratingScale);
    QVERIFY(QSqlDatabase::database(Connection).tables().contains(table));
    const QList<QSqlRecord> rows = tableRows(table);
    QCOMPARE(rows.size(), ItemCount);
    // Only the first row's columns are checked, since every row of one query has the same record
    // layout.
    for (const char* column :
         {"ID", "TestQuestion", "QuestionAudio", "ANSWER1", "ANSWER2", "ANSWER3", "ANSWER4", "ANSWER5",
          "ChoiceAudio1", "ChoiceAudio2", "ChoiceAudio3", "ChoiceAudio4", "ChoiceAudio5"})
        QVERIFY2(rows.first().contains(QLatin1String(column)), column);
    // Pads the true/false pair to four entries, because section 1 items leave ANSWER3 and ANSWER4
    // empty.
    const QStringList twoEmpty{QString(), QString()};
    for (int item = 1; item <= ItemCount; ++item) {
        const QSqlRecord& row = rows.at(item - 1);
        const QString where = QStringLiteral("%1 item %2").arg(table).arg(item);
        // Rows must come back in stored order with IDs 1 to 161, so row item−1 carries ID item.
        QCOMPARE(row.value(QStringLiteral("ID")).toInt(), item);
        QVERIFY2(!row.value(QStringLiteral("TestQuestion")).toString().trimmed().isEmpty(),
                 qPrintable(where));
        const QStringList answers = answersOf(row);
        // ANSWER5 must be empty for every item in every section.
        QVERIFY2(answers.at(4).isEmpty(), qPrintable(where));
        switch (sectionOf(item)) {
        case 1:
            QCOMPARE(answers.mid(0, 4), trueFalse + twoEmpty);
            break;
        // Section 3 answers differ from item to item, so only their presence is checked.
        case 3:
            for (int i = 0; i < 4; ++i)
                QVERIFY2(!answers.at(i).trimmed().isEmpty(), qPrintable(where));
            break;
        // Covers sections 2 and 4, which share the rating scale.
        default:
            QCOMPARE(answers.mid(0, 4), ratingScale);
        }
    }
}

void DeploymentTest::answerTypesOfEnglishTable()
{
    const QList<QSqlRecord> rows = tableRows(QStringLiteral("English"));
    QCOMPARE(rows.size(), ItemCount);
    // Indexed by section number, so entry 0 is unused. Section 1 expects type 0 (True/False),
    // sections 2 and 4 expect 3 ("Sometimes"), and section 3 expects 2, the fall-through type.
    const int expected[] = {0, 0, 3, 2, 3};
    for (int item = 1; item <= ItemCount; ++item) {
        const QString answer2 = rows.at(item - 1).value(QStringLiteral("ANSWER2")).toString();
        QVERIFY2(answerType(answer2) == expected[sectionOf(item)],
                 qPrintable(QStringLiteral("item %1, second answer \"%2\"").arg(item).arg(answer2)));
    }
}

void DeploymentTest::scoringDataReadsToTheEnd()
{
    QString error;
    const std::optional<kvd::ScoringKeys> keys =
        kvd::loadScoringKeys(programFile(QStringLiteral("KVDB.TXT")), &error);
    // loadScoringKeys reports failure only by returning no value, with the reason left in error.
    QVERIFY2(keys.has_value(), qPrintable(error));
}

// The texts are printed at fixed columns of an 80-column page: a scale name before the percentile at column
// 28, significant items and opinion answers in two columns starting at 8 and 44.
void DeploymentTest::reportTextsFitTheReport()
{
    QString error;
    const std::optional<kvd::ReportTexts> texts = kvd::loadReportTexts(m_program, &error);
    QVERIFY2(texts.has_value(), qPrintable(error));
    // Index 0 of ScaleName is not checked. A name of at most 20 characters stays clear of the
    // percentile column.
    for (int scale = 1; scale < int(texts->ScaleName.size()); ++scale) {
        const QString& name = texts->ScaleName.at(scale);
        QVERIFY2(!name.trimmed().isEmpty() && name.size() <= 20, qPrintable(name));
    }
    // Only range names 1 to 4 are checked; index 0 is skipped, as with the scale names.
    for (int range = 1; range <= 4; ++range)
        QVERIFY(!texts->RangeName.at(range).trimmed().isEmpty());
    // Significant items: ALCOHOL (1-8) and ANTISOCIAL (17-24) on the left, DRUGS and VIOLENCE on the right.
    for (int i = 1; i <= kvd::ScoringKeys::SignificantItemCount; ++i) {
        const QString& text = texts->SignificantItemText.at(i);
        // Starting at column 8, a 36-character text ends at column 43, just before the right
        // column at 44. Starting at 44, a 37-character text ends at column 80.
        const bool left = i <= 8 || (i >= 17 && i <= 24);
        QVERIFY2(!text.trimmed().isEmpty() && text.size() <= (left ? 36 : 37), qPrintable(text));
    }
    // Opinions: the answers of items 1-7 on the left, of items 8-14 on the right.
    for (int j = 1; j <= kvd::OpinionItemCount; ++j) {
        for (int response = 1; response <= 4; ++response) {
            const QString& text = texts->opinionText(j, response);
            // The same column limits as the significant items, split by item number instead.
            QVERIFY2(!text.trimmed().isEmpty() && text.size() <= (j <= 7 ? 36 : 37), qPrintable(text));
        }
    }
    QVERIFY(!texts->TruthParagraph.isEmpty());
    for (const QString& line : texts->TruthParagraph)
        QVERIFY2(line.size() <= 73, qPrintable(line));
}

void DeploymentTest::paragraphFiles_data()
{
    QTest::addColumn<int>("scale");
    // Row names follow scale order, so scale 1 is KVDVA. The test reads ParagraphFile by number;
    // the row name only labels results.
    const char* files[] = {"KVDVA", "KVDAD", "KVDAL", "KVDDG", "KVDAS",
                           "KVDVI", "KVDDI", "KVDJU", "KVDSE", "KVDSC"};
    for (int scale = 1; scale <= 10; ++scale)
        QTest::newRow(files[scale - 1]) << scale;
}

// Each of the six markers stands once on a line of its own and opens a paragraph closed by END, whose lines
// fit the page at indent 8.
void DeploymentTest::paragraphFiles()
{
    QFETCH(int, scale);
    QString error;
    const std::optional<kvd::ReportTexts> texts = kvd::loadReportTexts(m_program, &error);
    QVERIFY2(texts.has_value(), qPrintable(error));
    // Two markers come from RangeName entries 1 and 3, so renaming those ranges changes the
    // markers each file must contain.
    const QStringList markers{texts->RangeName.at(1),        QStringLiteral("MEDIUM-LOW"),
                              QStringLiteral("MEDIUM-HIGH"), texts->RangeName.at(3),
                              QStringLiteral("MAXIMUM-LOW"), QStringLiteral("MAXIMUM-HIGH")};
    const QStringList& lines = texts->ParagraphFile.at(scale);
    for (const QString& marker : markers) {
        // A count of exactly one rules out a missing or doubled marker, so indexOf finds its only
        // occurrence.
        QVERIFY2(lines.count(marker) == 1, qPrintable(QStringLiteral("marker %1").arg(marker)));
        const qsizetype start = lines.indexOf(marker) + 1;
        // The search for END starts right after the marker, so it finds the first END that
        // follows. A missing END gives -1, and an empty paragraph gives end == start; both fail
        // the next check.
        const qsizetype end = lines.indexOf(QStringLiteral("END"), start);
        QVERIFY2(end > start, qPrintable(QStringLiteral("no paragraph closed by END after %1").arg(marker)));
        for (qsizetype i = start; i < end; ++i) {
            // Another marker before END means this paragraph runs into the next one.
            QVERIFY2(!markers.contains(lines.at(i)),
                     qPrintable(QStringLiteral("%1 lacks its END").arg(marker)));
            // Indent 8 plus 72 characters reaches exactly column 80.
            QVERIFY2(lines.at(i).size() <= 72, qPrintable(lines.at(i)));
        }
    }
}

void DeploymentTest::narrationClips_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Spanish") << QStringLiteral("Spanish");
}

void DeploymentTest::narrationClips()
{
    QFETCH(QString, table);
    if (!m_narrated)
        QSKIP("espeak-ng is not installed: the deployment was built without narration");
    // The four instruction clips are expected in every narrated table, alongside the clips that
    // rows name.
    QStringList clips{u"Inst0"_s, u"Inst1"_s, u"Inst2"_s, u"Inst3"_s};
    for (const QSqlRecord& row : tableRows(table)) {
        clips.append(row.value(QStringLiteral("QuestionAudio")).toString().trimmed());
        for (int i = 1; i <= 5; ++i)
            clips.append(row.value(QStringLiteral("ChoiceAudio%1").arg(i)).toString().trimmed());
    }
    // Items without a clip leave empty names, which are dropped. A clip shared by several texts is
    // checked once.
    clips.removeAll(QString());
    clips.removeDuplicates();
    // Demands more unique clips than four instructions plus one question clip per item, so some
    // answer clips must be present too.
    QVERIFY(clips.size() > 4 + ItemCount);
    const QDir folder(programFile(QStringLiteral("KVDTest/sound/") + table));
    for (const QString& clip : clips) {
        const QByteArray wave = fileBytes(folder.filePath(clip + QStringLiteral(".wav")));
        // A WAVE file begins with "RIFF" and has "WAVE" at byte 8. A missing file reads as empty
        // and fails every part of the test.
        QVERIFY2(wave.startsWith("RIFF") && wave.mid(8, 4) == "WAVE" && wave.size() > 1000, qPrintable(clip));
    }
}

void DeploymentTest::textFiles_data()
{
    QTest::addColumn<QString>("source");
    const QDir content(kvdtest::contentSourceDir());
    // Three fixed files, plus every .txt in scoring and report, each become a row named after its
    // file. The program folder keeps them all flat under that name.
    QStringList sources{content.filePath(QStringLiteral("about.txt")),
                        content.filePath(QStringLiteral("questions/English-instructions.txt")),
                        content.filePath(QStringLiteral("questions/Spanish-instructions.txt"))};
    for (const QString& folder : {u"scoring"_s, u"report"_s}) {
        const QDir dir(content.filePath(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files))
            sources.append(dir.filePath(name));
    }
    // A wrong content path would list few or no files, so the lower bound makes it fail instead of
    // passing with no rows.
    QVERIFY(sources.size() >= 16);
    for (const QString& source : sources)
        QTest::newRow(qPrintable(QFileInfo(source).fileName())) << source;
}

// The program's copy holds the same text in Windows-1252 with CR LF line ends.
void DeploymentTest::textFiles()
{
    QFETCH(QString, source);
    // Only the file name is used, because the program's copies lie directly in the program folder
    // whatever subfolder the source came from.
    const QByteArray bytes = fileBytes(programFile(QFileInfo(source).fileName()));
    QVERIFY(!bytes.isEmpty());
    // Equal counts of CR LF, LF and CR mean every line end is CR LF, with no bare LF or bare CR
    // anywhere.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
    QVERIFY(bytes.endsWith("\r\n"));
    const QString expected = withLfLineEnds(QString::fromUtf8(fileBytes(source)));
    // The copy is decoded from Windows-1252 and the source from UTF-8. Both are normalised the
    // same way before comparison, so only the text itself must match.
    QCOMPARE(withLfLineEnds(kvd::cp1252::decode(bytes)), expected);
}

void DeploymentTest::settingsNameDataAndNarrationFolders()
{
    const QByteArray bytes = fileBytes(programFile(QStringLiteral("kvd.ini")));
    // Every LF in kvd.ini must be preceded by CR.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    const kvd::KvdSettings settings(programFile(QStringLiteral("kvd.ini")));
    // FilePath is resolved against the program folder. Canonical paths let a relative "../data"
    // and the absolute data path compare equal.
    QCOMPARE(QFileInfo(QDir(m_program).filePath(settings.GetINIFilePath())).canonicalFilePath(),
             QFileInfo(m_data).canonicalFilePath());
    // A sound path of "." puts the narration under the program folder itself, as the
    // ./KVDTest/sound path below shows.
    QCOMPARE(settings.GetINISndPath(), QStringLiteral("."));
    if (m_narrated)
        QVERIFY(QFileInfo(programFile(QStringLiteral("./KVDTest/sound/English/Inst0.wav"))).isFile());
}

// Every sample client of demo-clients.tsv is on the data disk with the values as written there.
void DeploymentTest::sampleClientsOnDataDisk()
{
    // Split on LF with empty parts skipped, so a trailing newline adds no client. The first line
    // is the header naming the fields.
    const QStringList lines = QString::fromUtf8(fileBytes(kvdtest::contentSourceDir() +
                                                          QStringLiteral("/clients/demo-clients.tsv")))
                                  .split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 1);
    const QStringList header = lines.first().trimmed().split(u'\t');
    kvd::ClientStore store;
    QVERIFY(store.LoadClients(m_data).ok());
    // One stored client for each line after the header.
    QCOMPARE(store.count(), lines.size() - 1);
    for (int client = 1; client <= store.count(); ++client) {
        QString line = lines.at(client);
        // Drops the CR left by CR LF line ends, which would otherwise end up in the last cell.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList cells = line.split(u'\t');
        for (int i = 0; i < header.size(); ++i) {
            const std::optional<kvd::Field> field = kvd::ClientRecord::fieldByName(header.at(i));
            QVERIFY2(field.has_value(), qPrintable(header.at(i)));
            // cells.value(i) gives an empty string past the end of a short line, so an omitted
            // trailing cell must match an empty field.
            QCOMPARE(store.client(client).trimmed(*field), cells.value(i));
        }
    }
}

// ScanItem holds the layout of the program's answer sheet, and the sheet to print is there as a PDF on legal
// paper.
void DeploymentTest::answerSheetAndItsLayout()
{
    // Expected rows come from the program's own sheet layout, and stored row i must equal expected
    // row i in order.
    const QList<kvd::ScanItemRow> expected = kvd::scanItemRows(kvd::answerSheetLayout());
    const QList<QSqlRecord> rows = tableRows(QStringLiteral("ScanItem"));
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QSqlRecord& row = rows.at(i);
        // Each column is converted to the type used when building ScanItemRow, so == compares like
        // with like.
        const kvd::ScanItemRow stored{row.value(u"LocationName"_s).toString(),
                                      qint16(row.value(u"DimX"_s).toInt()),
                                      qint16(row.value(u"DimY"_s).toInt()),
                                      row.value(u"r"_s).toFloat(),
                                      row.value(u"theta"_s).toFloat(),
                                      qint16(row.value(u"x"_s).toInt()),
                                      qint16(row.value(u"y"_s).toInt()),
                                      row.value(u"dx"_s).toDouble(),
                                      row.value(u"dy"_s).toDouble()};
        QVERIFY2(stored == expected.at(i), qPrintable(stored.LocationName));
    }
    const QByteArray pdf = fileBytes(programFile(QStringLiteral("AnswerSheet.pdf")));
    QVERIFY(pdf.startsWith("%PDF-"));
    // Exactly one page object means the sheet is a single page.
    QCOMPARE(pdf.count("/Type /Page\n"), 1);
    // 612 by 1008 points is 8.5 by 14 inches at 72 points per inch, which is legal paper.
    QVERIFY(pdf.contains("/MediaBox [0 0 612.000000 1008.000000]"));
}

// The test itself needs no GUI; the builder it launches runs as a separate process.
QTEST_GUILESS_MAIN(DeploymentTest)
#include "tst_deployment.moc"
