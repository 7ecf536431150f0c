// The scores export: the golden clients' rows against their reports, quoting, and the failures that must
// leave the CSV file as it was.
#include "CsvReading.h"
#include "TestClients.h"
#include "TestSupport.h"

#include "records/ClientStore.h"
#include "records/Windows1252.h"
#include "reports/ReportTexts.h"
#include "reports/ScoreAndPrint.h"
#include "reports/ScoreExport.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kvd;
using kvdtest::readFile;

namespace {

QString goldenFolder()
{
    // QFINDTESTDATA locates the golden folder next to the test source or in the build folder.
    return QFINDTESTDATA("golden");
}

// A program folder with the golden scoring data and a data disk of twelve clients: the golden valid test as
// record 3 and the golden invalid test as record 12, the record numbers their reports print.
struct ExportFixture
{
    QTemporaryDir root;
    ClientStore store;

    ExportFixture()
    {
        // The program and data folders are separate, so the export tests can tell the two apart
        // when refusing a CSV path.
        QDir().mkpath(programDir());
        QDir().mkpath(dataDir());
        const QDir program(goldenFolder() + u"/program"_s);
        for (const QString& name : program.entryList(QDir::Files))
            kvdtest::writeFile(programDir() + u'/' + name, readFile(program.filePath(name)));
        QList<ClientRecord> clients;
        // Eleven filler clients are made first; slots 2 and 11 (counted from 0) are then replaced,
        // making records 3 and 12.
        for (int n = 1; n <= 12; ++n)
            clients.append(kvdtest::completeClient(u"Filler %1"_s.arg(n)));
        clients[2] = goldenClient(u"valid"_s);
        clients[11] = goldenClient(u"invalid"_s);
        kvdtest::writeFile(dataDir() + u"/DATA401.KVD"_s, kvdtest::clientFileBytes(clients));
        // qFatal stops the test run, since no export test means anything without a loaded store.
        if (!store.LoadClients(dataDir(), ClientStore::Access::ReadOnly).ok())
            qFatal("the client file cannot be loaded");
    }

    static ClientRecord goldenClient(const QString& caseName)
    {
        return ClientRecord::fromBytes(readFile(goldenFolder() + u'/' + caseName + u"/client.dat"_s));
    }
    QString programDir() const { return root.filePath(u"program"_s); }
    QString dataDir() const { return root.filePath(u"data"_s); }
    QString csvPath() const { return root.filePath(u"scores.csv"_s); }
};

QString match(const QString& text, const QString& pattern, int group = 1)
{
    // MultilineOption lets ^ and $ match at each line of the report. When nothing matches, the
    // capture is empty, so a missing header field compares as an empty cell.
    const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
    return expression.match(text).captured(group).trimmed();
}

// What a report prints about the client, under the CSV's column names: the header, the court history, the
// profile's percentiles ("**" unscored becomes "N/A"), the risk ranges of the scale paragraphs and whether
// the paragraphs are there at all.
QMap<QString, QString> reportedValues(const QString& report, const ReportTexts& texts)
{
    QMap<QString, QString> values;
    values[u"Record"_s] = match(report, uR"(\(TEST #(\d+)\))"_s);
    // The lazy group stops at the first run of two or more blanks before CONFIDENTIAL REPORT, so
    // the name may itself hold single blanks.
    values[u"Name"_s] = match(report, uR"(NAME: (.*?)\s{2,}CONFIDENTIAL REPORT)"_s);
    values[u"Inmate Number"_s] = match(report, uR"(Inmate Number  : (.*)$)"_s);
    values[u"Age"_s] = match(report, uR"(AGE : (\S+))"_s);
    values[u"Sex"_s] = match(report, uR"(SEX: (\S+))"_s);
    values[u"Marital Status"_s] = match(report, uR"(MARITAL STATUS: (.*)$)"_s);
    values[u"Ethnicity"_s] = match(report, uR"(ETHNICITY/RACE: (.*?)\s{2,}DATE OF BIRTH)"_s);
    values[u"Date of Birth"_s] = match(report, uR"(DATE OF BIRTH : (.*)$)"_s);
    values[u"Education"_s] = match(report, uR"(HIGHEST GRADE ATTAINED: (\S+))"_s);
    values[u"Test Date"_s] = match(report, uR"(DATE SCORED   : (.*)$)"_s);

    // The court history is the text after its heading up to the next form feed, the end of that
    // page.
    const QString court =
        report.section(u"ADDITIONAL INFORMATION PROVIDED BY INMATE"_s, 1).section(u'\f', 0, 0);
    QRegularExpressionMatchIterator it =
        QRegularExpression(uR"(([A-Za-z][A-Za-z/ ]*[a-z])\.{3,}\s*(LIFE SENTENCE|\S+))"_s).globalMatch(court);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        values[m.captured(1)] = m.captured(2);
    }

    // Only reports of valid tests print the summary heading, so its presence decides the Validity
    // column.
    values[u"Validity"_s] = report.contains(u"SUMMARY PARAGRAPHS EXPLAINING"_s) ? u"Valid"_s : u"Invalid"_s;
    for (int s = 1; s <= ScaleCount; ++s) {
        const QString name = texts.ScaleName[s];
        // The percentile is read from the profile line: seven blanks, the scale name, then digits
        // or "**".
        const QString percentile =
            match(report, u"^       %1\\s+(\\d+|\\*\\*)"_s.arg(QRegularExpression::escape(name)));
        values[name + u" Percentile"_s] = percentile == u"**"_s ? u"N/A"_s : percentile;
        const QString range =
            match(report, u"%1 SCALE: (\\S+) RISK RANGE"_s.arg(QRegularExpression::escape(name)));
        // A range is recorded only when a paragraph prints it, or as N/A when the scale is
        // unscored. This gives the invalid report one cell fewer per scale than the valid one.
        if (!range.isEmpty() || percentile == u"**"_s)
            values[name + u" Risk Range"_s] = range.isEmpty() ? u"N/A"_s : range;
    }
    return values;
}

QStringList filesIn(const QString& folder)
{
    // Hidden and system files are listed too, so a leftover temporary file changes the list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestScoreExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenClientsMatchTheirReports_data()
    {
        QTest::addColumn<QString>("caseName");
        QTest::addColumn<int>("record");
        QTest::newRow("valid test") << u"valid"_s << 3;
        QTest::newRow("invalid test, name in Windows-1252") << u"invalid"_s << 12;
    }
    void goldenClientsMatchTheirReports()
    {
        QFETCH(QString, caseName);
        QFETCH(int, record);
        ExportFixture f;
        const ExportResult result = ExportScores(f.store, f.programDir(), f.csvPath());
        QVERIFY2(result.ok, qPrintable(result.message));
        // All twelve clients are exported, one row each under a header row.
        QCOMPARE(result.clients, 12);
        const std::optional<QList<QStringList>> rows = kvdtest::parseCsv(readFile(f.csvPath()));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 13);
        // Ten header fields, thirteen court-history fields, raw score, percentile and range for
        // each scale, and Validity.
        QCOMPARE(rows->at(0).size(), 10 + 13 + 3 * ScaleCount + 1);
        // The column names must be distinct, since the rows are read into maps keyed by them.
        QCOMPARE(QSet<QString>(rows->at(0).begin(), rows->at(0).end()).size(), rows->at(0).size());
        for (const QStringList& row : *rows)
            QCOMPARE(row.size(), rows->at(0).size());
        // csvRecords counts from 0, so record 3 is entry 2.
        const QMap<QString, QString> exported = kvdtest::csvRecords(*rows).at(record - 1);

        ScoringKeys keys;
        ReportTexts texts;
        QString error;
        QVERIFY(LoadScoringData(f.programDir(), keys, texts, &error));
        const QString report = cp1252::decode(readFile(goldenFolder() + u'/' + caseName + u"/REPORT.PRN"_s));
        const QMap<QString, QString> reported = reportedValues(report, texts);
        // Checks that every expected value was found in the report: one Validity, one percentile
        // per scale, and ranges only for the valid test.
        QCOMPARE(reported.size(), 10 + 13 + 1 + ScaleCount + (caseName == u"valid"_s ? ScaleCount : 0));
        for (auto it = reported.begin(); it != reported.end(); ++it)
            QCOMPARE(exported.value(it.key(), u"<no column>"_s), it.value());

        // Raw scores are not printed: they are the scoring's own, and so is every risk range.
        ScoringData data;
        // Scores are computed again from the stored client with the same keys the export loaded,
        // giving the raw scores and percentiles to compare.
        ScoreClient(f.store.client(record), keys, data);
        for (int s = 1; s <= ScaleCount; ++s) {
            const QString name = texts.ScaleName[s];
            QCOMPARE(exported[name + u" Raw Score"_s], QString::number(data.RawScore[s]));
            if (exported[name + u" Percentile"_s] != u"N/A"_s)
                QCOMPARE(exported[name + u" Risk Range"_s], texts.RangeName[RiskRange(data.Percentile[s])]);
        }
    }

    void quoting_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("row");
        // Fields with a comma, quote, CR or LF are quoted, inner quotes are doubled, every row
        // ends in CR LF, and text is written as UTF-8.
        QTest::newRow("plain") << QStringList{u"a"_s, u"b c"_s, u""_s} << QByteArray("a,b c,\r\n");
        QTest::newRow("comma") << QStringList{u"Johnson, Robert"_s, u"1"_s}
                               << QByteArray("\"Johnson, Robert\",1\r\n");
        QTest::newRow("quotes") << QStringList{u"Al \"Ace\" Lee"_s}
                                << QByteArray("\"Al \"\"Ace\"\" Lee\"\r\n");
        QTest::newRow("line breaks") << QStringList{u"a\nb"_s, u"c\rd"_s}
                                     << QByteArray("\"a\nb\",\"c\rd\"\r\n");
        QTest::newRow("UTF-8") << QStringList{u"Peña, María"_s}
                               << QByteArray("\"Pe\xc3\xb1"
                                             "a, Mar\xc3\xad"
                                             "a\"\r\n");
    }
    void quoting()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, row);
        QCOMPARE(csvRow(fields), row);
        // Each row must parse back to the same fields.
        QCOMPARE(kvdtest::parseCsv(row).value_or(QList<QStringList>{}), QList<QStringList>{fields});
    }

    // A field a spreadsheet would run as a formula is written as text, with an apostrophe before it; raw
    // cells are written as they are.
    void formulaCells_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("guarded");
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("command") << u"=cmd|' /C calc'!A0"_s << QByteArray("'=cmd|' /C calc'!A0\r\n")
                                 << QByteArray("=cmd|' /C calc'!A0\r\n");
        QTest::newRow("plus") << u"+1+1"_s << QByteArray("'+1+1\r\n") << QByteArray("+1+1\r\n");
        QTest::newRow("minus") << u"-2+3"_s << QByteArray("'-2+3\r\n") << QByteArray("-2+3\r\n");
        // A minus followed only by digits is a number, not a formula, so a negative score is
        // written without the apostrophe.
        QTest::newRow("a negative score") << u"-20"_s << QByteArray("-20\r\n") << QByteArray("-20\r\n");
        QTest::newRow("at") << u"@SUM(A1)"_s << QByteArray("'@SUM(A1)\r\n") << QByteArray("@SUM(A1)\r\n");
        QTest::newRow("tab") << u"\t=1"_s << QByteArray("'\t=1\r\n") << QByteArray("\t=1\r\n");
        // The apostrophe goes on first and the quoting follows, because the CR still needs quotes.
        QTest::newRow("carriage return, quoted")
            << u"\r=1"_s << QByteArray("\"'\r=1\"\r\n") << QByteArray("\"\r=1\"\r\n");
        QTest::newRow("comma after it, quoted")
            << u"=A1,B1"_s << QByteArray("\"'=A1,B1\"\r\n") << QByteArray("\"=A1,B1\"\r\n");
        QTest::newRow("a formula sign inside")
            << u"Lee-Ann"_s << QByteArray("Lee-Ann\r\n") << QByteArray("Lee-Ann\r\n");
        // An empty field still gives a row of its own.
        QTest::newRow("empty") << QString() << QByteArray("\r\n") << QByteArray("\r\n");
    }
    void formulaCells()
    {
        QFETCH(QString, field);
        QTEST(csvRow({field}), "guarded");
        QTEST(csvRow({field}, CsvCells::Raw), "raw");
    }

    // A client whose name holds a quote and a comma comes out whole.
    void quotedNameRoundTrips()
    {
        ExportFixture f;
        kvd::ClientRecord oNeil = f.store.client(1);
        // The client is changed through the store and saved before the export, so the export reads
        // the saved record.
        oNeil.set(Field::Name, u"O\"Neil, Ann"_s);
        QVERIFY(f.store.writeClient(1, oNeil).ok());
        QVERIFY(ExportScores(f.store, f.programDir(), f.csvPath()).ok);
        const auto rows = kvdtest::parseCsv(readFile(f.csvPath()));
        QVERIFY(rows);
        // Record 1 is the first data row.
        QCOMPARE(kvdtest::csvRecords(*rows).at(0).value(u"Name"_s), u"O\"Neil, Ann"_s);
    }

    // Nothing is written, an earlier file of that name stays as it was and no temporary file is left.
    void failuresLeaveTheFileAlone_data()
    {
        QTest::addColumn<QString>("removedFile");
        QTest::addColumn<QString>("csvFolder"); // under the fixture's root
        QTest::addColumn<QString>("named");     // in the message
        QTest::newRow("no scoring keys") << u"KVDB.TXT"_s << u"."_s << u"KVDB.TXT"_s;
        QTest::newRow("no report texts") << u"KVDRPT.TXT"_s << u"."_s << u"KVDRPT.TXT"_s;
        // The folder "gone" is never created, so no earlier file is written into it.
        QTest::newRow("CSV folder missing") << QString() << u"gone"_s << u"scores.csv"_s;
        QTest::newRow("CSV on the data disk") << QString() << u"data"_s << u"scores.csv"_s;
        QTest::newRow("CSV in the program folder") << QString() << u"program"_s << u"scores.csv"_s;
        // Folders below the data disk or the program folder are refused just like the folders
        // themselves; the deeper ones are created first, so the refusal is not caused by a missing
        // folder.
        QTest::newRow("CSV below the data disk") << QString() << u"data/sub/deeper"_s << u"scores.csv"_s;
        QTest::newRow("CSV below the program folder") << QString() << u"program/sub"_s << u"scores.csv"_s;
    }
    void failuresLeaveTheFileAlone()
    {
        QFETCH(QString, removedFile);
        QFETCH(QString, csvFolder);
        QFETCH(QString, named);
        ExportFixture f;
        if (!removedFile.isEmpty())
            QVERIFY(QFile::remove(f.programDir() + u'/' + removedFile));
        const QString folder = f.root.filePath(csvFolder);
        if (csvFolder.contains(u"/sub"_s))
            QVERIFY(QDir().mkpath(folder));
        const QString csv = folder + u"/scores.csv"_s;
        const bool folderExists = QFileInfo(folder).isDir();
        // An earlier CSV is placed only where the folder exists, to check that the failure leaves
        // it as it was.
        if (folderExists)
            kvdtest::writeFile(csv, "earlier");
        const QStringList before = filesIn(folder);

        const ExportResult result = ExportScores(f.store, f.programDir(), csv);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(named), qPrintable(result.message));
        // The same file names before and after show that no file was added, including a temporary
        // one, and none was removed.
        QCOMPARE(filesIn(folder), before);
        if (folderExists)
            QCOMPARE(readFile(csv), QByteArray("earlier"));
    }
};

QTEST_GUILESS_MAIN(TestScoreExport)
#include "tst_scoreexport.moc"
