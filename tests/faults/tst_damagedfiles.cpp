// Damaged client files load as the loader promises: whatever bytes are there are read as records, the length
// is rounded to whole records, a cut-off last record is padded with spaces, and a client file that cannot be
// read at all is reported without touching the store.

#include "KilledWrites.h"
#include "TestSupport.h"
#include "records/ClientStore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using kvd::ClientRecord;
using kvd::ClientStore;
using kvd::Field;
using kvd::StorageError;
using namespace kvdtest;

namespace {

constexpr int Size = ClientRecord::Size;

QByteArray clients(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += versionedClient(n, 1).bytes();
    return bytes;
}

QByteArray garbage(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// A record whose fields hold what no window writes: codes out of their lists, letters among the answers,
// an edit count and a delete flag that are no digits, NULs in the name.
QByteArray invalidFields()
{
    ClientRecord record = versionedClient(2, 1);
    record.set(Field::GENDER, QStringLiteral("9"));
    record.set(Field::Race, QStringLiteral("Z"));
    record.set(Field::DateOfBirth, QStringLiteral("99/99/abcd"));
    record.set(Field::Answers, QString(80, u'7') + QString(81, u'x'));
    record.set(Field::timeseditted, QStringLiteral("x"));
    record.set(Field::DeleteFlag, QStringLiteral("#"));
    QByteArray bytes = record.bytes();
    bytes[3] = '\0';
    return bytes;
}

// Unreadable for the test: as root, file modes protect nothing, so the check runs with the file-system
// rights of an ordinary user for the time of the guard.
struct UnprivilegedFiles
{
    UnprivilegedFiles()
    {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~UnprivilegedFiles()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

} // namespace

class TestDamagedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedContent_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("odd");
        QTest::addColumn<bool>("extra");
        QTest::newRow("empty file") << QByteArray() << 0 << false << false;
        QTest::newRow("one stray byte") << QByteArray("x") << 0 << true << false;
        QTest::newRow("short last record dropped")
            << clients(3) + clients(4).mid(3 * Size, 126) << 3 << true << false;
        QTest::newRow("more than half a record left out")
            << clients(3) + clients(4).mid(3 * Size, 127) << 3 << true << false;
        QTest::newRow("a record one byte short") << clients(4).chopped(1) << 3 << true << false;
        QTest::newRow("a record one byte long") << clients(4) + "\n" << 4 << true << false;
        QTest::newRow("garbage of 3 records") << garbage(3 * Size) << 3 << false << false;
        QTest::newRow("garbage of a text file")
            << QByteArray("DATA401\r\nnot a client file\r\n") << 0 << true << false;
        QTest::newRow("a record with invalid fields")
            << clients(1) + invalidFields() + clients(3).mid(2 * Size) << 3 << false << false;
        QTest::newRow("51 records") << clients(51) << 50 << false << true;
        QTest::newRow("a megabyte of garbage") << garbage(1 << 20) << 50 << true << true;
    }

    // Every record comes in byte for byte, damaged or not: the windows and reports show what is there, and a
    // save rewrites only its own record.
    void damagedContent()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, records);
        QFETCH(bool, odd);
        QFETCH(bool, extra);
        QTemporaryDir folder;
        const QString path = writeFile(folder.filePath(QStringLiteral("DATA401.KVD")), file);

        for (const auto access : {ClientStore::Access::ReadOnly, ClientStore::Access::ReadWrite}) {
            ClientStore store;
            const StorageError error = store.LoadClients(folder.path(), access);
            QVERIFY2(error.ok(), qPrintable(error.detail));
            QCOMPARE(store.count(), records);
            QCOMPARE(store.partialRecordBytes() != 0, odd);
            QCOMPARE(store.hadExtraRecords(), extra);
            for (int n = 1; n <= records; ++n)
                QCOMPARE(store.client(n).bytes(), file.mid((n - 1) * Size, Size));
            QCOMPARE(store.client(records + 1), ClientRecord());
        }
        QCOMPARE(readFile(path), file);
    }

    void invalidFieldsReadAsBlank()
    {
        const ClientRecord record = ClientRecord::fromBytes(invalidFields());
        QCOMPARE(record.timesEdited(), 0);
        QCOMPARE(record.deleteFlag(), 0);
        QCOMPARE(record.answer(81), u'x');
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("kind");
        const int readWrite = int(ClientStore::Access::ReadWrite);
        const int readOnly = int(ClientStore::Access::ReadOnly);
        QTest::newRow("a folder in its place") << "folder" << readWrite << int(StorageError::BadFileName);
        QTest::newRow("a folder in its place, read only")
            << "folder" << readOnly << int(StorageError::BadFileName);
        QTest::newRow("no permission") << "mode 000" << readWrite << int(StorageError::PermissionDenied);
        QTest::newRow("no permission, read only")
            << "mode 000" << readOnly << int(StorageError::PermissionDenied);
        QTest::newRow("no permission to write")
            << "mode 444" << readWrite << int(StorageError::PermissionDenied);
        QTest::newRow("a link to itself") << "loop" << readWrite << int(StorageError::PathNotFound);
    }

    // The store keeps the clients of the folder loaded before, so nothing is shown that is not on the disk.
    void unreadable()
    {
        QFETCH(QString, damage);
        QFETCH(int, access);
        QFETCH(int, kind);
        QTemporaryDir good;
        writeFile(good.filePath(QStringLiteral("DATA401.KVD")), clients(2));
        ClientStore store;
        QVERIFY(store.LoadClients(good.path()).ok());

        QTemporaryDir folder;
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
        const QString path = folder.filePath(QStringLiteral("DATA401.KVD"));
        if (damage == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        else if (damage == QLatin1String("loop"))
            QVERIFY(QFile::link(path, path));
        else
            writeFile(path, clients(3));
        if (damage.startsWith(QLatin1String("mode")))
            QVERIFY(::chmod(QFile::encodeName(path).constData(), damage.mid(5).toUInt(nullptr, 8)) == 0);

        StorageError error;
        if (damage.startsWith(QLatin1String("mode"))) {
            UnprivilegedFiles asUser;
            error = store.LoadClients(folder.path(), ClientStore::Access(access));
        } else {
            error = store.LoadClients(folder.path(), ClientStore::Access(access));
        }
        QCOMPARE(int(error.kind), kind);
        QVERIFY2(error.detail.contains(path), qPrintable(error.detail));
        QCOMPARE(store.dataFolder(), good.path());
        QCOMPARE(store.count(), 2);
        QCOMPARE(store.client(2), versionedClient(2, 1));
        if (damage.startsWith(QLatin1String("mode")))
            QCOMPARE(readFile(path), clients(3));
    }
};

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
