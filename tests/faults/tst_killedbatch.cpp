// The staging database and the question database survive the program being killed in the middle of a scan
// batch: a writer stages drawn sheets batch after batch (each batch writing ScanItem's x and y back) and is
// killed at random moments. Afterwards both databases open, pass SQLite's integrity check, every staged row
// is whole and every row reported stored is there, and ScanItem holds its rows with the origins of no reading
// or of a whole one.

#include "KilledWrites.h"
#include "SqlFile.h"
#include "TestSupport.h"
#include "records/Schema.h"
#include "sheet/FilledSheet.h"
#include "sheet/ScannedClient.h"
#include "sheet/SheetLayout.h"
#include "sheet/SheetReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <map>
#include <optional>
#include <set>

using namespace kvd;
using namespace kvdtest;

namespace {

constexpr int Runs = 20;
constexpr int Sheets = 3;
constexpr quint32 Seed = 20240507;
constexpr int NoOrigin = -1; // what x and y hold before a reading writes them

using Row = QList<std::pair<QString, QVariant>>;

// Sets x and y of every ScanItem row to NoOrigin, so that the write-back of the next batch shows.
void clearOrigins(const QString& questionPath)
{
    if (!kvdtest::runSql(questionPath, {QStringLiteral("UPDATE ScanItem SET x = %1, y = %1").arg(NoOrigin)}))
        qFatal("cannot clear the origins of ScanItem");
}

QString integrity(const Database& database)
{
    QSqlQuery query(QSqlDatabase::database(database.connectionName(), false));
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")) || !query.next())
        return QStringLiteral("integrity_check did not run");
    return query.value(0).toString();
}

QString describe(const Row& row)
{
    QStringList parts;
    for (const auto& [column, value] : row)
        parts.append(column + u'=' + value.toString());
    return parts.join(u", ");
}

} // namespace

class TestKilledBatch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_program;
    QStringList m_sheetFiles;
    QList<SheetFields> m_read;                    // what each sheet reads as, by sheet - 1
    std::map<int, std::pair<int, int>> m_origins; // ScanItem row -> x, y a reading writes
    QList<ScanItemRow> m_scanItem;

    QString questionPath() const { return m_program.filePath(QStringLiteral("KVD32B.MDB")); }
    QString scannedPath() const { return m_program.filePath(QStringLiteral("scndclnt.mdb")); }

    Row expectedRow(int run, int batch, int sheet) const
    {
        return clientTableValues(m_read[sheet - 1], sheet, stagedName(run, batch, sheet), StagingDay);
    }

    // The rows of ClientTable as stored, each with the columns clientTableValues gives.
    QList<Row> stagedRows(const Database& scanned)
    {
        QList<Row> rows;
        Recordset table;
        if (!scanned.openRecordset(QStringLiteral("ClientTable"), table).ok())
            return rows;
        const Row shape = expectedRow(0, 0, 1);
        for (table.moveFirst(); !table.atEnd(); table.moveNext()) {
            Row row;
            for (const auto& [column, value] : shape)
                row.append({column, table.value(column)});
            rows.append(row);
        }
        return rows;
    }

    // Every row is a whole one of a sheet staged in some run; the rows reported stored are all there, and
    // only the sheet under way may have left one more.
    void checkStagedRows(const Database& scanned, std::set<QString>& stored,
                         const std::optional<QString>& underway)
    {
        std::set<QString> seen;
        for (const Row& row : stagedRows(scanned)) {
            const QString name = row.at(2).second.toString();
            const QStringList parts = name.mid(1).split(QStringLiteral(" B"));
            const QStringList batchSheet = parts.value(1).split(QStringLiteral(" S"));
            QVERIFY2(parts.size() == 2 && batchSheet.size() == 2, qPrintable(describe(row)));
            const Row expected = expectedRow(parts[0].toInt(), batchSheet[0].toInt(), batchSheet[1].toInt());
            QVERIFY2(row == expected,
                     qPrintable(describe(row) + QStringLiteral("\nexpected ") + describe(expected)));
            QVERIFY2(seen.insert(name).second, qPrintable(QStringLiteral("twice: ") + name));
            if (!stored.count(name)) {
                QVERIFY2(underway && *underway == name, qPrintable(QStringLiteral("never stored: ") + name));
                stored.insert(name); // it is there now, and must stay
            }
        }
        for (const QString& name : stored)
            QVERIFY2(seen.count(name), qPrintable(QStringLiteral("lost: ") + name));
    }

    // ScanItem holds its rows; x and y are either all still NoOrigin or all those of a reading.
    void checkScanItem(const Database& questions)
    {
        ScanItemTable table;
        QVERIFY(ScanItemTable::load(questions, table).ok());
        QString difference;
        QVERIFY2(table.matches(m_scanItem, &difference), qPrintable(difference));
        Recordset rows;
        QVERIFY(questions.openRecordset(QStringLiteral("ScanItem"), rows).ok());
        int written = 0;
        int cleared = 0;
        int row = 1;
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext(), ++row) {
            const std::pair<int, int> xy{rows.value(QStringLiteral("x")).toInt(),
                                         rows.value(QStringLiteral("y")).toInt()};
            const auto origin = m_origins.find(row);
            if (xy == std::pair{NoOrigin, NoOrigin})
                ++cleared;
            else if (origin != m_origins.end() && xy == origin->second)
                ++written;
            else
                QFAIL(qPrintable(
                    QStringLiteral("ScanItem row %1 has x %2, y %3").arg(row).arg(xy.first).arg(xy.second)));
        }
        QVERIFY2(written == 0 || written == int(m_origins.size()),
                 qPrintable(QStringLiteral("%1 of %2 origins written").arg(written).arg(m_origins.size())));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        m_scanItem = scanItemRows(answerSheetLayout());
        QString error;
        QVERIFY(createQuestionDatabase(questionPath()).ok());
        QVERIFY2(writeScanItemTable(questionPath(), m_scanItem, &error), qPrintable(error));
        QVERIFY(createScannedClientDatabase(scannedPath()).ok());

        ScanItemTable layout = ScanItemTable::fromRows(m_scanItem);
        for (int sheet = 1; sheet <= Sheets; ++sheet) {
            const SheetLayout& sheetLayout = answerSheetLayout();
            const QImage image =
                renderFilledSheet(sheetLayout, marksFor(sheetLayout, randomSheetFields(quint32(sheet))));
            m_sheetFiles.append(m_program.filePath(QStringLiteral("sheet-%1.png").arg(sheet)));
            QVERIFY(image.save(m_sheetFiles.last()));
            const SheetResult result = readSheet(image, layout);
            QVERIFY(result.reading.ok());
            m_read.append(result.reading.fields);
        }
        for (int row = 1; row <= layout.rowCount(); ++row) {
            if (const auto& origin = layout.item(row).origin)
                m_origins[row] = {origin->first, origin->second};
        }
        QVERIFY(!m_origins.empty());
    }

    void killedAtRandomMoments()
    {
        QRandomGenerator random(Seed);
        std::set<QString> stored;
        int stages = 0;
        int killedMidSheet = 0;
        qint64 sheetTime = 200000; // microseconds, until measured
        for (int run = 1; run <= Runs; ++run) {
            clearOrigins(questionPath());
            QProcess writer;
            writer.start(QStringLiteral(KVD_STAGING_WRITER),
                         QStringList{m_program.path(), QString::number(run)} + m_sheetFiles);
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            // Killed while staging sheet k of the run (the first of a batch writes ScanItem too), at a random
            // moment of it: the time a sheet takes is measured as the run goes, so any machine is hit
            // anywhere in a sheet.
            const int sheet = int(random.bounded(1, Sheets + 2));
            QByteArray output;
            QElapsedTimer sinceFirst;
            while (output.count("begin") < sheet && writer.state() == QProcess::Running) {
                writer.waitForReadyRead(1000);
                output += writer.readAllStandardOutput();
                if (!sinceFirst.isValid() && output.contains("begin"))
                    sinceFirst.start();
            }
            if (sheet > 1)
                sheetTime = sinceFirst.nsecsElapsed() / 1000 / (sheet - 1);
            QThread::usleep(random.bounded(qMax<qint64>(sheetTime, 1)));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                     qPrintable(QString::fromLocal8Bit(writer.readAllStandardError())));
            output += writer.readAllStandardOutput();

            std::optional<QString> underway;
            for (const WriteLine& line : writeLines(output)) {
                const QString name = stagedName(run, line.version, line.number);
                underway = line.done ? std::nullopt : std::optional(name);
                if (line.done) {
                    stored.insert(name);
                    ++stages;
                }
            }
            killedMidSheet += underway.has_value();

            Database questions(QStringLiteral("check-questions"));
            Database scanned(QStringLiteral("check-scanned"));
            const DbError openedQuestions = questions.open(questionPath());
            QVERIFY2(openedQuestions.ok(), qPrintable(openedQuestions.detail));
            const DbError openedScanned = scanned.open(scannedPath());
            QVERIFY2(openedScanned.ok(), qPrintable(openedScanned.detail));
            QCOMPARE(integrity(questions), QStringLiteral("ok"));
            QCOMPARE(integrity(scanned), QStringLiteral("ok"));
            checkStagedRows(scanned, stored, underway);
            checkScanItem(questions);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after run %1").arg(run)));
        }
        qInfo("%d runs, %d sheets reported stored, %d kills during a sheet", Runs, stages, killedMidSheet);
        QVERIFY(killedMidSheet > Runs / 2); // not all before the first sheet or after the last
    }
};

QTEST_MAIN(TestKilledBatch)
#include "tst_killedbatch.moc"
