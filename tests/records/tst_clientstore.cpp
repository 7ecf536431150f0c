/*
 * Tests ClientStore, which holds the client file of a data folder: at most 50 fixed-size records
 * followed by any partial tail. It covers loading the file, creating it when it is missing,
 * read-only access, rewriting a record in place and appending a new one. init gives each test a
 * fresh temporary folder. fileOf builds files from recordBytes so that any changed byte shows
 * after a write. Disk failures come from a small mounted disk, /dev/full or the immutable
 * attribute, or are simulated by replacing pwrite and fsync through setFileCalls. After each
 * failure the tests check that the store, the client and the file bytes outside the record written
 * stay as they were.
 */
#include "TestSupport.h"
#include "records/ClientStore.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

constexpr int Size = ClientRecord::Size;

// Record n of a test file: every byte value turns up somewhere, including NUL and the bytes Windows-1252
// leaves undefined, so any re-encoding would show.
QByteArray recordBytes(int n)
{
    // Byte i of record n is (37n + i) mod 256. Because 37 is odd, records numbered below 257 all
    // differ, so a record written to the wrong slot would show.
    QByteArray bytes(Size, Qt::Uninitialized);
    for (int i = 0; i < Size; ++i)
        bytes[i] = char((n * 37 + i) % 256);
    return bytes;
}

// Builds records whole records numbered from 1, then the first extraBytes of the next record as a
// partial tail. For example, fileOf(3, 126) is 3 × 253 + 126 = 885 bytes.
QByteArray fileOf(int records, int extraBytes = 0)
{
    QByteArray bytes;
    for (int n = 1; n <= records; ++n)
        bytes += recordBytes(n);
    return bytes + recordBytes(records + 1).left(extraBytes);
}

} // namespace

class TestClientStore : public QObject
{
    Q_OBJECT

private:
    // Defaults to the standard client file name; other names are passed to test variant spellings.
    QString clientFile(const QString& name = ClientStore::FileName) const { return m_dir->filePath(name); }
    void writeClientFile(const QByteArray& bytes) { kvdtest::writeFile(clientFile(), bytes); }
    // QVERIFY inside a helper returns only from the helper. A failure here is recorded, but the
    // calling test carries on.
    void loadOk(ClientStore& store)
    {
        const StorageError error = store.LoadClients(m_dir->path());
        QVERIFY2(error.ok(), qPrintable(error.detail));
    }

    // Recreated by init before every test, so each test starts in an empty folder, and the
    // previous folder is removed when it is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init();

    void load_data();
    void load();
    void loadCreatesMissingFile();
    void loadFolderErrors_data();
    void loadFolderErrors();
    void loadCaseVariantName();
    void loadWriteProtected_data();
    void loadWriteProtected();
    void loadReadOnlyCreatesNothing();
    void loadReadOnlyFromWriteProtectedDisk();

    void addClient_data();
    void addClient();
    void rewriteInPlace_data();
    void rewriteInPlace();
    void appendAfterPartialRecord();
    void saveRefused_data();
    void saveRefused();
    void saveAfterFileRemoved();
    void saveReportsWriteFailure();
    void appendOnFullDisk_data();
    void appendOnFullDisk();
    void failedWriteKeepsFile_data();
    void failedWriteKeepsFile();

    void isClientFileFull_data();
    void isClientFileFull();
    void draftIsAppendedOnceThenRewritten();
    void newClientRecord();
};

void TestClientStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The whole records are counted, up to 50, and a remainder shorter than a record is reported
// through partialRecordBytes but never counted. 51 whole records load only 50 and set
// hadExtraRecords. 50 records plus 200 bytes is a partial tail, not an extra record.
void TestClientStore::load_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<bool>("odd");
    QTest::addColumn<bool>("extraRecords");
    QTest::newRow("0 bytes") << 0 << 0 << 0 << false << false;
    QTest::newRow("1 byte") << 0 << 1 << 0 << true << false;
    QTest::newRow("127 bytes are no record") << 0 << 127 << 0 << true << false;
    QTest::newRow("3 records") << 3 << 0 << 3 << false << false;
    QTest::newRow("3 records + 126 bytes") << 3 << 126 << 3 << true << false;
    QTest::newRow("3 records + 252 bytes") << 3 << 252 << 3 << true << false;
    QTest::newRow("50 records") << 50 << 0 << 50 << false << false;
    QTest::newRow("51 records") << 51 << 0 << 50 << false << true;
    QTest::newRow("50 records + 200 bytes") << 50 << 200 << 50 << true << false;
}

void TestClientStore::load()
{
    QFETCH(int, records);
    QFETCH(int, extraBytes);
    QFETCH(int, recordCount);
    QFETCH(bool, odd);
    QFETCH(bool, extraRecords);
    const QByteArray file = fileOf(records, extraBytes);
    writeClientFile(file);

    ClientStore store;
    loadOk(store);
    QCOMPARE(store.count(), recordCount);
    QCOMPARE(store.partialRecordBytes() != 0, odd);
    QCOMPARE(store.hadExtraRecords(), extraRecords);
    for (int i = 1; i <= recordCount; ++i)
        QCOMPARE(store.client(i).bytes(), file.mid((i - 1) * Size, Size));
    // A number past the last record gives a blank record, which includes record 1 of an empty
    // file.
    QCOMPARE(store.client(recordCount + 1), ClientRecord());
    QCOMPARE(kvdtest::readFile(clientFile()), file); // loading never writes
}

void TestClientStore::loadCreatesMissingFile()
{
    ClientStore store;
    // Records what is flushed: whether the new name reached the device cannot be seen without a power cut.
    QList<QString> flushedFolders;
    ClientStore::FileCalls calls;
    // Wraps fsync to note each folder that gets flushed, reading the folder's path back from the
    // /proc link of its descriptor, then does the real fsync.
    calls.fsync = [&flushedFolders](int fd) {
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
            flushedFolders.append(QFileInfo(u"/proc/self/fd/%1"_s.arg(fd)).symLinkTarget());
        return ::fsync(fd);
    };
    store.setFileCalls(calls);
    loadOk(store);
    // Creating the missing file flushes the data folder, and only that folder, once.
    QCOMPARE(flushedFolders, QList<QString>{QFileInfo(m_dir->path()).canonicalFilePath()});
    QCOMPARE(store.count(), 0);
    QCOMPARE(store.dataFolder(), m_dir->path());
    QCOMPARE(store.clientFilePath(), clientFile());
    QVERIFY(QFileInfo::exists(clientFile()));
    QCOMPARE(QFileInfo(clientFile()).size(), 0);

    loadOk(store); // the file is there now: nothing to flush
    QCOMPARE(flushedFolders.size(), 1);
}

void TestClientStore::loadFolderErrors_data()
{
    QTest::addColumn<QString>("folder"); // below the temporary folder
    QTest::newRow("missing folder") << u"nowhere"_s;
    QTest::newRow("missing parent") << u"nowhere/deeper"_s;
    QTest::newRow("a file, not a folder") << u"plain.txt"_s;
    QTest::newRow("below a file") << u"plain.txt/sub"_s;
}

// A failed load keeps the folder and records loaded before and creates nothing at the bad path.
// Every case here is PathNotFound, and so is an empty folder name.
void TestClientStore::loadFolderErrors()
{
    QFETCH(QString, folder);
    writeClientFile(fileOf(2));
    kvdtest::writeFile(m_dir->filePath(u"plain.txt"_s), "text");
    ClientStore store;
    loadOk(store);

    const StorageError error = store.LoadClients(m_dir->filePath(folder));
    QCOMPARE(error.kind, StorageError::PathNotFound);
    QCOMPARE(error.code(), 76);
    QVERIFY(!error.detail.isEmpty());
    // The store still shows the folder loaded before.
    QCOMPARE(store.count(), 2);
    QCOMPARE(store.dataFolder(), m_dir->path());
    QCOMPARE(store.client(2).bytes(), recordBytes(2));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(folder + u"/DATA401.KVD"_s)));

    QCOMPARE(store.LoadClients(QString()).kind, StorageError::PathNotFound);
}

// Only data401.kvd exists. The store takes that name, and both reading and rewriting use it
// without creating a file with the standard spelling.
void TestClientStore::loadCaseVariantName()
{
    const QString variant = clientFile(u"data401.kvd"_s);
    kvdtest::writeFile(variant, fileOf(2));
    ClientStore store;
    loadOk(store);
    QCOMPARE(store.count(), 2);
    QCOMPARE(store.clientFilePath(), variant);
    QVERIFY(!QFileInfo::exists(clientFile()));

    ClientRecord changed = store.client(2);
    changed.set(Field::Name, u"Rewritten"_s);
    QVERIFY(store.writeClient(2, changed).ok());
    // Name is the record's first field, so in record 2 it starts at byte Size.
    QCOMPARE(kvdtest::readFile(variant).mid(Size, 9), QByteArray("Rewritten"));
    QVERIFY(!QFileInfo::exists(clientFile()));
}

void TestClientStore::loadWriteProtected_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("protected client file") << true;
    QTest::newRow("protected folder without client file") << false;
}

// Whether the file or the folder is protected, a read-write load fails with PermissionDenied and
// leaves the store empty with no folder set.
void TestClientStore::loadWriteProtected()
{
    QFETCH(bool, fileExists);
    if (fileExists)
        writeClientFile(fileOf(1));
    const QString target = fileExists ? clientFile() : m_dir->path();
    // Tests run as root, for whom file modes do not protect anything; the immutable attribute does.
    if (!kvdtest::setImmutable(target, true))
        QSKIP("the immutable file attribute is not available here to write-protect a file for root");
    // The guard lifts the attribute on every exit, even after a failed check, so the temporary
    // folder can still be deleted.
    const auto unprotect = qScopeGuard([&] { kvdtest::setImmutable(target, false); });

    ClientStore store;
    const StorageError error = store.LoadClients(m_dir->path());
    QCOMPARE(error.kind, StorageError::PermissionDenied);
    QCOMPARE(error.code(), 70);
    QCOMPARE(store.count(), 0);
    QCOMPARE(store.dataFolder(), QString());
}

// With ReadOnly access, a missing file is an error naming its path, not a reason to create it.
void TestClientStore::loadReadOnlyCreatesNothing()
{
    ClientStore store;
    const StorageError error = store.LoadClients(m_dir->path(), ClientStore::Access::ReadOnly);
    QCOMPARE(error.kind, StorageError::FileNotFound);
    QVERIFY2(error.detail.contains(clientFile()), qPrintable(error.detail));
    QVERIFY(!QFileInfo::exists(clientFile()));
    QCOMPARE(store.dataFolder(), QString());
}

// A supervisor write-protects a returned disk: its clients can still be read for reports.
void TestClientStore::loadReadOnlyFromWriteProtectedDisk()
{
    kvdtest::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.error()));
    const QByteArray file = fileOf(3);
    kvdtest::writeFile(disk.filePath(ClientStore::FileName), file);
    if (!disk.writeProtect())
        QSKIP(qPrintable(disk.error()));

    ClientStore store;
    // Read-write access is refused on the protected disk; the same store then loads in ReadOnly.
    QCOMPARE(store.LoadClients(disk.path()).kind, StorageError::PermissionDenied);
    const StorageError error = store.LoadClients(disk.path(), ClientStore::Access::ReadOnly);
    QVERIFY2(error.ok(), qPrintable(error.detail));
    QCOMPARE(store.count(), 3);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(store.client(i).bytes(), recordBytes(i));
}

// The new record always gets number records + 1. Stray bytes of a partial record are overwritten
// by it rather than kept in front of it.
void TestClientStore::addClient_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<int>("newRecord");
    QTest::newRow("first client in an empty file") << 0 << 0 << 1;
    QTest::newRow("fourth after 3 records") << 3 << 0 << 4;
    QTest::newRow("stray bytes after 3 records are overwritten") << 3 << 50 << 4;
    QTest::newRow("fiftieth") << 49 << 0 << 50;
}

void TestClientStore::addClient()
{
    QFETCH(int, records);
    QFETCH(int, extraBytes);
    QFETCH(int, newRecord);
    const QByteArray before = fileOf(records, extraBytes);
    writeClientFile(before);
    ClientStore store;
    loadOk(store);

    ClientRecord client = kvd::newClientRecord(QDate(2024, 3, 9));
    client.set(Field::Name, u"Pe\u00F1a"_s);
    int number = 0;
    // appendClient reports the number given to the client through its second argument.
    const StorageError error = store.appendClient(client, &number);
    QVERIFY2(error.ok(), qPrintable(error.detail));
    QCOMPARE(number, newRecord);
    QCOMPARE(store.count(), newRecord);
    QCOMPARE(store.client(newRecord), client);

    const QByteArray after = kvdtest::readFile(clientFile());
    // The file ends exactly at the new record: 3 records plus 50 stray bytes become 4 × 253 = 1012
    // bytes.
    QCOMPARE(after.size(), newRecord * Size);
    QCOMPARE(after.left(records * Size), before.left(records * Size));
    QCOMPARE(after.mid((newRecord - 1) * Size), client.bytes());
    // A new client record ends with 161 '0' answers followed by the two flag bytes, both '0'.
    QVERIFY(after.endsWith(QByteArray(161, '0') + "00"));

    // Loading again shows the same client.
    ClientStore reloaded;
    loadOk(reloaded);
    QCOMPARE(reloaded.count(), newRecord);
    QCOMPARE(reloaded.client(newRecord), client);
}

void TestClientStore::rewriteInPlace_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("extraBytes");
    QTest::newRow("record 1") << 1 << 0;
    QTest::newRow("record 2") << 2 << 0;
    QTest::newRow("record 3") << 3 << 0;
    QTest::newRow("record 2 with stray bytes after the last record") << 2 << 50;
}

void TestClientStore::rewriteInPlace()
{
    QFETCH(int, record);
    QFETCH(int, extraBytes);
    const QByteArray before = fileOf(3, extraBytes);
    writeClientFile(before);
    ClientStore store;
    loadOk(store);

    // An untouched record goes back byte for byte.
    QVERIFY(store.writeClient(record, store.client(record)).ok());
    QCOMPARE(kvdtest::readFile(clientFile()), before);

    ClientRecord changed = store.client(record);
    changed.set(Field::Name, u"Jos\u00E9 \u20AC"_s);
    QVERIFY(store.writeClient(record, changed).ok());
    QCOMPARE(store.client(record), changed);
    QCOMPARE(store.count(), 3);
    QByteArray expected = before;
    // Only the rewritten record's Size bytes differ, and a partial tail after record 3 is kept.
    expected.replace((record - 1) * Size, Size, changed.bytes());
    QCOMPARE(kvdtest::readFile(clientFile()), expected);
    // The accented letter and the euro sign take one byte each in the stored name.
    QCOMPARE(changed.bytes().left(7), QByteArray("Jos\xE9 \x80 "));
}

void TestClientStore::appendAfterPartialRecord()
{
    const QByteArray before = fileOf(3, 200); // the part of a fourth record is no client
    writeClientFile(before);
    ClientStore store;
    loadOk(store);
    QCOMPARE(store.count(), 3);
    QCOMPARE(store.partialRecordBytes(), 200);

    QVERIFY(store.appendClient(kvd::newClientRecord(QDate(2024, 1, 2))).ok());

    // The new client takes the place of the part; no other byte changes.
    const QByteArray after = kvdtest::readFile(clientFile());
    QCOMPARE(after.size(), 4 * Size);
    QCOMPARE(after.left(3 * Size), before.left(3 * Size));
    QCOMPARE(after.mid(3 * Size), store.client(4).bytes());
}

// -2 stands for record 0, because 0 in this column already means append. Writing record count + 1
// is refused; a new record has to go through appendClient.
void TestClientStore::saveRefused_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("number"); // 0: append
    QTest::newRow("record 0") << 2 << -2;
    QTest::newRow("negative") << 2 << -1;
    QTest::newRow("the next record is appended, not written") << 2 << 3;
    QTest::newRow("beyond the file") << 2 << 4;
    QTest::newRow("append to a full file") << 50 << 0;
}

// Every refusal is StorageError::Other and leaves both the file and the count unchanged.
void TestClientStore::saveRefused()
{
    QFETCH(int, records);
    QFETCH(int, number);
    const QByteArray before = fileOf(records);
    writeClientFile(before);
    ClientStore store;
    loadOk(store);
    const ClientRecord client = kvd::newClientRecord(QDate(2024, 1, 2));
    const StorageError error =
        number == 0 ? store.appendClient(client) : store.writeClient(number == -2 ? 0 : number, client);
    QCOMPARE(error.kind, StorageError::Other);
    QCOMPARE(kvdtest::readFile(clientFile()), before);
    QCOMPARE(store.count(), records);
}

void TestClientStore::saveAfterFileRemoved()
{
    ClientStore never;
    // A store that has loaded nothing has no file to append to, so the append fails.
    QVERIFY(!never.appendClient(ClientRecord()).ok()); // nothing loaded yet

    writeClientFile(fileOf(3));
    ClientStore store;
    loadOk(store);
    QVERIFY(QFile::remove(clientFile()));
    // After the file is removed, both writing and appending report FileNotFound and keep the
    // loaded count.
    QCOMPARE(store.writeClient(3, ClientRecord()).kind, StorageError::FileNotFound);
    QCOMPARE(store.appendClient(ClientRecord()).kind, StorageError::FileNotFound);
    QCOMPARE(store.count(), 3);
    QVERIFY(!QFileInfo::exists(clientFile())); // not created again with a hole in front
}

void TestClientStore::saveReportsWriteFailure()
{
    if (!QFileInfo::exists(u"/dev/full"_s))
        QSKIP("/dev/full is needed to make a write fail");
    // A device that refuses every write stands in for a full or failing disk.
    QVERIFY(QFile::link(u"/dev/full"_s, clientFile()));
    // The client file is a link to /dev/full. Loading through it still succeeds, but the append
    // must fail, name the path and leave the count at 0.
    ClientStore store;
    loadOk(store);
    const StorageError error = store.appendClient(kvd::newClientRecord(QDate(2024, 1, 2)));
    QVERIFY(!error.ok());
    QVERIFY(error.detail.contains(clientFile()));
    QCOMPARE(store.count(), 0);
}

void TestClientStore::appendOnFullDisk_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("extraBytes");
    // Record 49 starts 144 bytes before the end of the file's third page, so the write stops there.
    QTest::newRow("after 48 whole records") << 48 << 0;
    QTest::newRow("over the part of a 49th record") << 48 << 127;
}

// A real small disk that fills up in the middle of the new record.
void TestClientStore::appendOnFullDisk()
{
    QFETCH(int, records);
    QFETCH(int, extraBytes);
    kvdtest::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.error()));
    const QString path = disk.filePath(ClientStore::FileName);
    const QByteArray before = fileOf(records, extraBytes);
    kvdtest::writeFile(path, before);
    ClientStore store;
    QVERIFY(store.LoadClients(disk.path()).ok());
    QCOMPARE(store.count(), 48);
    // fill takes up the disk's remaining room before the save.
    disk.fill(u"filler"_s);

    kvd::EnteredClient client{kvd::newClientRecord(QDate(2024, 3, 9)), 0};
    ClientRecord values = client.record;
    values.set(Field::Name, u"Last"_s);
    // saveClient appends when client.number is 0. Only on success does it copy values into client
    // and give it its number, so after this failure client is still a draft.
    const StorageError error = store.saveClient(client, values);
    QVERIFY(!error.ok());
    QVERIFY(client.isNew());
    QCOMPARE(store.count(), 48);
    QVERIFY2(error.detail.contains(path), qPrintable(error.detail));
    // The file keeps its length and its whole records; only the part of a record the new one was written
    // over may have changed.
    QCOMPARE(kvdtest::readFile(path).size(), before.size());
    QCOMPARE(kvdtest::readFile(path).left(48 * Size), before.left(48 * Size));

    // With room made, the same client goes in whole.
    QVERIFY(QFile::remove(disk.filePath(u"filler"_s)));
    QVERIFY(store.saveClient(client, values).ok());
    QCOMPARE(client.number, 49);
    QCOMPARE(client.record, values);
    ClientStore reloaded;
    QVERIFY(reloaded.LoadClients(disk.path()).ok());
    QCOMPARE(reloaded.count(), 49);
    QCOMPARE(reloaded.client(49), values);
    QCOMPARE(kvdtest::readFile(path).left(48 * Size), before.left(48 * Size));
}

void TestClientStore::failedWriteKeepsFile_data()
{
    QTest::addColumn<int>("extraBytes"); // after 3 whole records
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("bytesWritten"); // before the write fails; -1: the flush fails instead
    // bytesWritten is the total the replaced pwrite lets through before it fails with ENOSPC. 144
    // stops inside record 4. 200 goes past a 127-byte partial tail into the rest of record 4, so
    // the file had grown and must come back to its old length.
    QTest::newRow("append stops part way") << 0 << 4 << 144;
    QTest::newRow("append writes nothing") << 0 << 4 << 0;
    QTest::newRow("append not flushed") << 0 << 4 << -1;
    QTest::newRow("append over a partial record stops inside it") << 127 << 4 << 100;
    QTest::newRow("append over a partial record stops beyond it") << 127 << 4 << 200;
    QTest::newRow("rewrite in place stops part way") << 0 << 2 << 144;
    QTest::newRow("rewrite in place not flushed") << 0 << 2 << -1;
}

// A write that stops part way, as a full or failing disk does it, changes nothing outside the record
// written: an append leaves the file exactly as long as before.
void TestClientStore::failedWriteKeepsFile()
{
    QFETCH(int, extraBytes);
    QFETCH(int, record);
    QFETCH(int, bytesWritten);
    const QByteArray before = fileOf(3, extraBytes);
    writeClientFile(before);
    ClientStore store;
    loadOk(store);
    // The lambda captures room by reference and takes away every byte written, so once it reaches
    // 0 each later call fails at once.
    qint64 room = bytesWritten;
    ClientStore::FileCalls calls;
    // Stands in for a disk that runs out of room: no real disk can be made to fail at a chosen byte.
    calls.pwrite = [&room](int fd, const void* bytes, size_t size, off_t offset) -> ssize_t {
        // Each call writes at most what is left of room: a short count while room lasts, then -1
        // with ENOSPC.
        const qint64 now = qMin<qint64>(qint64(size), room);
        if (now <= 0) {
            errno = ENOSPC;
            return -1;
        }
        room -= now;
        return ::pwrite(fd, bytes, size_t(now), offset);
    };
    // These rows drop the limited pwrite and make fsync fail with EIO instead.
    if (bytesWritten < 0) {
        calls.pwrite = {};
        calls.fsync = [](int) {
            errno = EIO;
            return -1;
        };
    }
    store.setFileCalls(calls);
    // A record number past the current count means an append: the client starts as a new draft
    // with number 0. Otherwise it is the stored record with its own number.
    const bool append = record > store.count();
    kvd::EnteredClient client{append ? kvd::newClientRecord(QDate(2024, 3, 9)) : store.client(record),
                              append ? 0 : record};
    const kvd::EnteredClient unchanged = client;
    ClientRecord values = client.record;
    values.set(Field::Name, u"Changed"_s);

    const StorageError error = store.saveClient(client, values);
    QVERIFY(!error.ok());
    // The store and the client stay as the file has them.
    QCOMPARE(client.record, unchanged.record);
    QCOMPARE(client.number, unchanged.number);
    QCOMPARE(store.count(), 3);
    QCOMPARE(store.client(record).bytes(), append ? ClientRecord().bytes() : recordBytes(record));
    QVERIFY2(error.detail.contains(clientFile()), qPrintable(error.detail));
    const QByteArray after = kvdtest::readFile(clientFile());
    QCOMPARE(after.size(), before.size());
    // qMin keeps the prefix inside the old file. For an append of record 4 the prefix is all 759
    // bytes of the whole records, and the part after the slot is empty in both files.
    const qint64 recordStart = qint64(record - 1) * Size;
    QCOMPARE(after.left(qMin(recordStart, qint64(before.size()))),
             before.left(qMin(recordStart, qint64(before.size()))));
    QCOMPARE(after.mid(recordStart + Size), before.mid(recordStart + Size));

    // Empty FileCalls restore normal writes. The same client and values then save, so the failed
    // attempt left nothing that blocks a retry.
    store.setFileCalls({});
    QVERIFY(store.saveClient(client, values).ok());
    QCOMPARE(client.number, record);
    QCOMPARE(kvdtest::readFile(clientFile()).mid(recordStart, Size), values.bytes());
}

void TestClientStore::isClientFileFull_data()
{
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<bool>("full");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("49") << 49 << false;
    // Full means exactly 50 records; at 49 one more still fits.
    QTest::newRow("50") << 50 << true;
}

void TestClientStore::isClientFileFull()
{
    QFETCH(int, recordCount);
    QFETCH(bool, full);
    writeClientFile(fileOf(recordCount));
    ClientStore store;
    loadOk(store);
    QCOMPARE(store.IsClientFileFull(), full);
}

// A new client is a draft: saving it appends it once and gives it its number; saving it again rewrites that
// record.
void TestClientStore::draftIsAppendedOnceThenRewritten()
{
    writeClientFile(fileOf(2));
    ClientStore store;
    loadOk(store);
    kvd::EnteredClient client{kvd::newClientRecord(QDate(2024, 3, 9)), 0};
    QVERIFY(client.isNew());

    ClientRecord values = client.record;
    values.set(Field::Name, u"Ann"_s);
    // The first save appends as record 3 and sets client.number. The second save finds a number
    // and rewrites record 3, so the file stays 3 records long.
    QVERIFY(store.saveClient(client, values).ok());
    QCOMPARE(client.number, 3);
    QCOMPARE(store.count(), 3);

    values.set(Field::Answers, QString(161, u'1'));
    QVERIFY(store.saveClient(client, values).ok());
    QCOMPARE(client.number, 3);
    QCOMPARE(store.count(), 3);
    const QByteArray file = kvdtest::readFile(clientFile());
    QCOMPARE(file.size(), 3 * Size);
    QCOMPARE(file.mid(2 * Size), values.bytes());
    QCOMPARE(store.client(3), values);
}

void TestClientStore::newClientRecord()
{
    // A new record has a blank name and age, 161 '0' answers, the given date as MM/DD/YYYY, and
    // both flags '0'.
    const ClientRecord record = kvd::newClientRecord(QDate(2024, 3, 9));
    QCOMPARE(record.trimmed(Field::Name), QString());
    QCOMPARE(record.trimmed(Field::Age), QString());
    QCOMPARE(record.get(Field::Answers), QString(161, u'0'));
    QCOMPARE(record.get(Field::TodayDate), u"03/09/2024"_s);
    QCOMPARE(record.get(Field::timeseditted), u"0"_s);
    QCOMPARE(record.get(Field::DeleteFlag), u"0"_s);
    QCOMPARE(record.timesEdited(), 0);
}

QTEST_GUILESS_MAIN(TestClientStore)
#include "tst_clientstore.moc"
