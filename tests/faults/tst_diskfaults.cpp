// The data disk fails under the program: it fills up, is write-protected, or is taken out (unmounted, or
// its folder deleted and another put in its place) between two operations. A save then reports the fault and
// changes no byte of the clients already stored; once the disk is back, the same save goes through. Checked
// through the store and through the response grid's "Save", whose message box is the one the supervisor sees.
// Mounting needs root: without it the tests skip.

#include "../paperentry/PaperFixture.h"
#include "KilledWrites.h"
#include "paperentry/ResponseGridForm.h"

#include <QPushButton>

#include <cstring>
#include <sys/mount.h>

using kvd::ClientStore;
using kvd::StorageError;
using namespace kvdtest;

namespace {

constexpr int Size = kvd::ClientRecord::Size;

enum class Fault { DiskFull, WriteProtected, Unmounted, FolderReplaced };
enum class Save { Append, Rewrite };

// A data disk: a folder of its own mounted on the data folder, so it can be filled, write-protected and taken
// out while the program holds the data folder's path. The clients stay in the disk's own folder when it is
// taken out, so that what is stored can be checked there.
class DataDisk
{
public:
    DataDisk(int clients, int kilobytes)
    {
        if (::mount("tmpfs", QFile::encodeName(m_disk.path()).constData(), "tmpfs", 0,
                    QByteArray("size=" + QByteArray::number(kilobytes) + "k,mode=0755").constData()) != 0) {
            m_error = QStringLiteral("a small tmpfs disk cannot be mounted here (%1); run the test as root")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_diskMounted = true;
        for (int n = 1; n <= clients; ++n)
            m_before += versionedClient(n, 1).bytes();
        writeFile(m_disk.filePath(QString(ClientStore::FileName)), m_before);
        insert();
    }
    ~DataDisk()
    {
        takeOut();
        if (m_diskMounted)
            ::umount2(QFile::encodeName(m_disk.path()).constData(), MNT_DETACH);
    }

    bool ready() const { return m_inserted; }
    QString error() const { return m_error; }
    QString folder() const { return m_drive.path(); } // what the program knows as its data folder
    QByteArray before() const { return m_before; }
    QByteArray stored() const { return readFile(m_disk.filePath(QString(ClientStore::FileName))); }

    bool insert()
    {
        if (::mount(QFile::encodeName(m_disk.path()).constData(), QFile::encodeName(folder()).constData(),
                    nullptr, MS_BIND, nullptr) != 0)
            return fail("cannot mount the data disk");
        m_inserted = true;
        return true;
    }
    bool takeOut()
    {
        if (!m_inserted)
            return true;
        m_inserted = false;
        return ::umount2(QFile::encodeName(folder()).constData(), MNT_DETACH) == 0 || fail("cannot unmount");
    }
    bool writeProtect(bool on)
    {
        const unsigned long flags = MS_REMOUNT | MS_BIND | (on ? MS_RDONLY : 0);
        return ::mount(nullptr, QFile::encodeName(folder()).constData(), nullptr, flags, nullptr) == 0 ||
               fail("cannot write-protect the disk");
    }
    void fill() { SmallDiskFiller(m_disk.filePath(QStringLiteral("filler"))); }
    void makeRoom() { QFile::remove(m_disk.filePath(QStringLiteral("filler"))); }

    // Breaks the disk as fault says; undo() makes it whole again.
    bool apply(Fault fault)
    {
        switch (fault) {
        case Fault::DiskFull:
            fill();
            return true;
        case Fault::WriteProtected:
            return writeProtect(true);
        case Fault::Unmounted:
            return takeOut();
        case Fault::FolderReplaced:
            return takeOut() && QDir(folder()).removeRecursively() && QDir().mkpath(folder());
        }
        return false;
    }
    bool undo(Fault fault)
    {
        switch (fault) {
        case Fault::DiskFull:
            makeRoom();
            return true;
        case Fault::WriteProtected:
            return writeProtect(false);
        case Fault::Unmounted:
        case Fault::FolderReplaced:
            return insert();
        }
        return false;
    }

private:
    static void SmallDiskFiller(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot fill the disk");
        const QByteArray block(512, 'f');
        while (file.write(block) == block.size() && file.flush()) {
        }
    }
    bool fail(const char* what)
    {
        m_error =
            QStringLiteral("%1 (%2)").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    QTemporaryDir m_disk;
    QTemporaryDir m_drive;
    QByteArray m_before;
    QString m_error;
    bool m_diskMounted = false;
    bool m_inserted = false;
};

// The save asked for: client 2 changed, or a new client appended.
StorageError saveTo(ClientStore& store, Save save)
{
    if (save == Save::Append)
        return store.appendClient(versionedClient(store.count() + 1, 1));
    return store.writeClient(2, versionedClient(2, 2));
}

QByteArray expectedAfter(const QByteArray& before, Save save)
{
    if (save == Save::Append)
        return before + versionedClient(int(before.size() / Size) + 1, 1).bytes();
    QByteArray after = before;
    after.replace(Size, Size, versionedClient(2, 2).bytes());
    return after;
}

void addFaultRows(bool withRewrites)
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Save>("save");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("description");
    const struct
    {
        const char* name;
        Fault fault;
        StorageError::Kind kind;
        const char* description;
    } faults[] = {
        {"disk full", Fault::DiskFull, StorageError::DiskFull, "Disk full"},
        {"write-protected", Fault::WriteProtected, StorageError::PermissionDenied, "Permission denied"},
        {"disk taken out", Fault::Unmounted, StorageError::FileNotFound, "File not found"},
        {"folder replaced", Fault::FolderReplaced, StorageError::FileNotFound, "File not found"},
    };
    for (const auto& f : faults) {
        QTest::addRow("%s, new client", f.name) << f.fault << Save::Append << int(f.kind) << f.description;
        if (!withRewrites)
            continue;
        // A full disk has the room of a record that is already there.
        const int rewriteKind = f.fault == Fault::DiskFull ? int(StorageError::None) : int(f.kind);
        QTest::addRow("%s, client rewritten", f.name)
            << f.fault << Save::Rewrite << rewriteKind << (rewriteKind ? f.description : "");
    }
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Save)

class TestDiskFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetMessages(); }

    void storeReportsFault_data() { addFaultRows(true); }
    void storeReportsFault()
    {
        QFETCH(Fault, fault);
        QFETCH(Save, save);
        QFETCH(int, kind);
        QFETCH(QString, description);
        DataDisk disk(48, 64); // 48 clients leave less room than a record on the full disk
        if (!disk.ready())
            QSKIP(qPrintable(disk.error()));
        ClientStore store;
        QVERIFY(store.LoadClients(disk.folder()).ok());
        QVERIFY2(disk.apply(fault), qPrintable(disk.error()));

        const StorageError error = saveTo(store, save);
        QCOMPARE(int(error.kind), kind);
        QCOMPARE(error.description(), description);
        QVERIFY(kind == StorageError::None || error.detail.contains(store.clientFilePath()));
        QVERIFY(!QFileInfo::exists(disk.folder() + u'/' + ClientStore::FileName) || disk.ready());
        QCOMPARE(disk.stored(),
                 kind == StorageError::None ? expectedAfter(disk.before(), save) : disk.before());

        // With the disk back the same save goes through, and nothing else has changed.
        QVERIFY2(disk.undo(fault), qPrintable(disk.error()));
        const StorageError again = saveTo(store, save);
        QVERIFY2(again.ok(), qPrintable(again.detail));
        QCOMPARE(disk.stored(), expectedAfter(disk.before(), save));
    }

    void responseGridReportsFault_data()
    {
        addFaultRows(false); // the window adds a client; rewriting is the store test's
    }
    // The supervisor keys a new client's answers and saves onto a failing disk: the message names the fault,
    // the window keeps the answers typed, and "Save" again once the disk is back stores them.
    void responseGridReportsFault()
    {
        QFETCH(Fault, fault);
        QFETCH(Save, save);
        QFETCH(int, kind);
        QFETCH(QString, description);
        QCOMPARE(save, Save::Append);
        DataDisk disk(48, 64);
        if (!disk.ready())
            QSKIP(qPrintable(disk.error()));
        PaperFixture fixture;
        QVERIFY(fixture.store.LoadClients(disk.folder()).ok());
        fixture.beginNewClient(QDate(2024, 5, 6));
        const kvd::ClientRecord typedIn = fixture.client.record;
        kvd::ResponseGridForm form(fixture.store, fixture.client, kvd::EntryMode::Add, fixture.questions);
        QVERIFY(showActive(&form));
        keyIn(QStringLiteral("1212"));
        QVERIFY2(disk.apply(fault), qPrintable(disk.error()));
        QTest::keyClick(form.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_0")), Qt::Key_Return);

        const auto shown = kvd::MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Client Not Saved"));
        QCOMPARE(shown[0].icon, kvd::MessageBox::Critical);
        QVERIFY2(shown[0].text.contains(QStringLiteral("Error %1: %2\n").arg(kind).arg(description)),
                 qPrintable(shown[0].text));
        QVERIFY(form.isVisible());
        QCOMPARE(form.responses().left(4), QStringLiteral("1212"));
        QCOMPARE(fixture.client.record, typedIn);
        QCOMPARE(fixture.store.count(), 48);
        QCOMPARE(disk.stored(), disk.before());

        QVERIFY2(disk.undo(fault), qPrintable(disk.error()));
        QTest::keyClick(form.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_0")), Qt::Key_Return);
        QVERIFY(kvd::MessageBox::takeShown().isEmpty());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const QByteArray after = disk.stored();
        QCOMPARE(after.left(disk.before().size()), disk.before());
        QCOMPARE(after.size(), disk.before().size() + Size);
        QVERIFY(kvd::ClientRecord::fromBytes(after.mid(disk.before().size()))
                    .get(kvd::Field::Answers)
                    .startsWith(u"1212"));
    }
};

QTEST_MAIN(TestDiskFaults)
#include "tst_diskfaults.moc"
