// A scanned client is stored once however the program is killed while the review stores it: a writer reviews
// three staged clients, confirming every window, and is killed at a random moment after the write of one of
// them, mostly before the marking of its row; then the review runs again to its end. Afterwards the client
// file holds every staged client exactly once, after the client it held before, and no row is left staged.

#include "../paperentry/QuestionTables.h"
#include "KilledWrites.h"
#include "TestSupport.h"
#include "records/ClientStore.h"
#include "records/Schema.h"
#include "sheet/FilledSheet.h"
#include "sheet/ScannedClient.h"
#include "sheet/SheetLayout.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace kvd;
using namespace kvdtest;

namespace {

constexpr int Runs = 12;
constexpr int Clients = 3;
constexpr int PauseMs = 30; // the writer's wait after each client's write
constexpr quint32 Seed = 20240508;

QString stagedName(int run, int client)
{
    return QStringLiteral("R%1 client %2").arg(run).arg(client);
}

// A client as a scanned sheet can hold it, so that every window takes it unchanged.
ClientRecord stagedClient(const QString& name)
{
    return completeClient(name, {{Field::IDNumber, QStringLiteral("123456789")},
                                 {Field::MonthsLeftToServe, QStringLiteral("24")},
                                 {Field::TodayDate, ReviewDay.toString(QStringLiteral("MM/dd/yyyy"))}});
}

QStringList namesOnFile(const QString& dataFolder)
{
    const QByteArray file = readFile(QDir(dataFolder).filePath(QStringLiteral("DATA401.KVD")));
    QStringList names;
    for (int record = 1; record * ClientRecord::Size <= file.size(); ++record)
        names.append(ClientRecord::fromBytes(recordOf(file, record)).trimmed(Field::Name));
    return names;
}

// Name -> DeleteFlag of every staged row.
QMap<QString, int> stagedRows(const QString& scannedPath)
{
    QMap<QString, int> rows;
    Database scanned(QStringLiteral("check-scanned"));
    Recordset table;
    if (!scanned.open(scannedPath).ok() || !scanned.openRecordset(QStringLiteral("ClientTable"), table).ok())
        qFatal("cannot read ClientTable");
    for (table.moveFirst(); !table.atEnd(); table.moveNext())
        rows.insert(table.value(QStringLiteral("Name")).toString(),
                    table.value(QStringLiteral("DeleteFlag")).toInt());
    return rows;
}

} // namespace

class TestKilledReview : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_program;

    QString programFile(const QString& name) const { return m_program.filePath(name); }
    QString scannedPath() const { return programFile(QStringLiteral("scndclnt.mdb")); }

    void stage(int run)
    {
        Database scanned(QStringLiteral("stage-scanned"));
        QVERIFY(scanned.open(scannedPath()).ok());
        QVERIFY(scanned.deleteAllRows(QStringLiteral("ClientTable")).ok());
        QVERIFY(addReviewColumns(scanned).ok());
        Recordset rows;
        QVERIFY(scanned.openRecordset(QStringLiteral("ClientTable"), rows).ok());
        for (int client = 1; client <= Clients; ++client) {
            const QString name = stagedName(run, client);
            QVERIFY(rows.addNew().ok());
            for (const auto& [column, value] :
                 clientTableValues(sheetFieldsFor(stagedClient(name)), client, name, StagingDay))
                rows.setValue(column, value);
            rows.setValue(PrintReportColumn, 0);
            QVERIFY(rows.update().ok());
        }
    }

    void startWriter(QProcess& writer, const QString& dataFolder, int pauseMs)
    {
        writer.start(QStringLiteral(KVD_REVIEW_WRITER),
                     {m_program.path(), dataFolder, QString::number(pauseMs)});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        const QString questionPath = programFile(QStringLiteral("KVD32B.MDB"));
        QString error;
        QVERIFY(createQuestionDatabase(questionPath).ok());
        QVERIFY2(writeScanItemTable(questionPath, scanItemRows(answerSheetLayout()), &error),
                 qPrintable(error));
        {
            Database questions(QStringLiteral("setup-questions"));
            QVERIFY(questions.open(questionPath).ok());
            QVERIFY(fillQuestionTable(questions, sheetAnswers()));
        }
        QVERIFY(createScannedClientDatabase(scannedPath()).ok());
    }

    void killedAfterAWrite()
    {
        QRandomGenerator random(Seed);
        int betweenWriteAndMark = 0;
        for (int run = 1; run <= Runs; ++run) {
            const QString data = programFile(QStringLiteral("data-%1").arg(run));
            QVERIFY(QDir().mkpath(data));
            writeFile(QDir(data).filePath(QStringLiteral("DATA401.KVD")),
                      completeClient(QStringLiteral("Zed")).bytes());
            stage(run);

            // Killed at a random moment after the write of client k: in three runs of four during the
            // writer's wait, before the row is marked, else within four times that wait, which may also reach
            // the marking of the row and the next client.
            const int client = int(random.bounded(1, Clients + 1));
            QProcess writer;
            startWriter(writer, data, PauseMs);
            QByteArray output;
            while (output.count("written") < client && writer.state() == QProcess::Running) {
                writer.waitForReadyRead(1000);
                output += writer.readAllStandardOutput();
            }
            QVERIFY2(output.count("written") >= client,
                     qPrintable(QString::fromLocal8Bit(output + writer.readAllStandardError())));
            QThread::usleep(random.bounded(PauseMs * (run % 4 == 0 ? 4000 : 1000)));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            const QString name = stagedName(run, client);
            if (namesOnFile(data).contains(name) && stagedRows(scannedPath()).value(name, 1) == 0)
                ++betweenWriteAndMark;

            // The review taken up again, unless the killed one had finished.
            if (!stagedRows(scannedPath()).isEmpty()) {
                QProcess review;
                startWriter(review, data, 0);
                QVERIFY(review.waitForFinished(60000));
                QVERIFY2(review.exitStatus() == QProcess::NormalExit && review.exitCode() == 0,
                         qPrintable(QString::fromLocal8Bit(review.readAllStandardError())));
            }
            QStringList expected{QStringLiteral("Zed")};
            for (int k = 1; k <= Clients; ++k)
                expected.append(stagedName(run, k));
            QCOMPARE(namesOnFile(data), expected);
            QVERIFY(stagedRows(scannedPath()).isEmpty());
        }
        qInfo("%d runs, %d killed between a client's write and the marking of its row", Runs,
              betweenWriteAndMark);
        QVERIFY(betweenWriteAndMark >= Runs / 2);
    }
};

QTEST_GUILESS_MAIN(TestKilledReview)
#include "tst_killedreview.moc"
