// The client file survives the program being killed at any moment while it writes: a writer appends and
// rewrites clients through ClientStore and is killed at random moments, over and over on the same file; after
// each kill every record it reported written is whole, and the loader reads the file as it promises.

#include "KilledWrites.h"
#include "TestSupport.h"
#include "records/ClientStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using kvd::ClientRecord;
using kvd::ClientStore;
using namespace kvdtest;

namespace {

constexpr int Size = ClientRecord::Size;
constexpr int Runs = 80;
constexpr quint32 Seed = 20240506;
constexpr int Unknown = -1; // a record no writer left whole: the loader decides what it holds

QByteArray freshFile(QList<int>& versions, int records)
{
    versions.clear();
    QByteArray bytes;
    for (int n = 1; n <= records; ++n) {
        bytes += versionedClient(n, 0).bytes();
        versions.append(0);
    }
    return bytes;
}

} // namespace

class TestKilledWriter : public QObject
{
    Q_OBJECT

private:
    // Checks the file after a kill against the versions reported done; the one write under way may have
    // landed or not. Afterwards versions holds what each record holds now.
    void checkAfterKill(const QString& folder, QList<int>& versions, const QList<WriteLine>& lines)
    {
        WriteLine underway;
        for (const WriteLine& line : lines) {
            if (!line.done) {
                underway = line;
                continue;
            }
            underway = {};
            if (line.number == versions.size() + 1)
                versions.append(line.version);
            else
                versions[line.number - 1] = line.version;
        }

        const QByteArray file = readFile(folder + QStringLiteral("/DATA401.KVD"));
        ClientStore store;
        const kvd::StorageError error = store.LoadClients(folder, ClientStore::Access::ReadOnly);
        QVERIFY2(error.ok(), qPrintable(error.detail));
        QCOMPARE(store.count(), int(file.size() / Size)); // a cut-off last record is no client
        for (int n = 1; n <= store.count(); ++n)
            QCOMPARE(store.client(n).bytes(), file.mid((n - 1) * Size, Size));

        const bool appendUnderway = underway.number == versions.size() + 1;
        QVERIFY2(store.count() == versions.size() || (appendUnderway && store.count() == versions.size() + 1),
                 qPrintable(
                     QStringLiteral("%1 records read, %2 written").arg(store.count()).arg(versions.size())));
        if (store.count() > versions.size())
            versions.append(Unknown);
        for (int n = 1; n <= versions.size(); ++n) {
            const QByteArray onDisk = store.client(n).bytes();
            const bool mayBeNew = underway.number == n;
            if (mayBeNew && onDisk == versionedClient(n, underway.version).bytes()) {
                versions[n - 1] = underway.version;
                continue;
            }
            if (versions[n - 1] == Unknown) // an append written whole but not reported done
                continue;
            QVERIFY2(onDisk == versionedClient(n, versions[n - 1]).bytes(),
                     qPrintable(QStringLiteral("record %1 is not version %2: %3")
                                    .arg(n)
                                    .arg(versions[n - 1])
                                    .arg(QString::fromLatin1(onDisk.left(40)))));
        }
    }

private Q_SLOTS:
    void killedAtRandomMoments()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString clientFile = folder.filePath(QStringLiteral("DATA401.KVD"));
        QRandomGenerator random(Seed);
        QList<int> versions;
        int writesDone = 0;
        int killedMidWrite = 0;
        for (int run = 0; run < Runs; ++run) {
            // Now and then a new data disk, so that appends keep coming as well as rewrites.
            if (run % 16 == 0 || versions.size() >= 45)
                writeFile(clientFile, freshFile(versions, int(random.bounded(0, 30))));

            QProcess writer;
            writer.start(QStringLiteral(KVD_CLIENT_WRITER), {folder.path(), QString::number(Seed + run)});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            QThread::usleep(random.bounded(5000, 120000));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                     qPrintable(QString::fromLocal8Bit(writer.readAllStandardError())));

            const QList<WriteLine> lines = writeLines(writer.readAllStandardOutput());
            writesDone +=
                int(std::count_if(lines.begin(), lines.end(), [](const WriteLine& l) { return l.done; }));
            killedMidWrite += !lines.isEmpty() && !lines.last().done;
            checkAfterKill(folder.path(), versions, lines);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after run %1").arg(run)));
        }
        qInfo("%d runs, %d writes reported done, %d kills during a write", Runs, writesDone, killedMidWrite);
        QVERIFY(writesDone > Runs); // the kills did not all come before the first write
    }
};

QTEST_GUILESS_MAIN(TestKilledWriter)
#include "tst_killedwriter.moc"
