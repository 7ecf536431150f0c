// Files written in full beside their target and renamed over it: the content, and the permissions the
// replaced file had.
#include "core/GeneratedFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kvd;

namespace {

int modeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

class TestGeneratedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheReplacedFilesMode_data();
    void keepsTheReplacedFilesMode();
    void linkIsReplacedNotFollowed();
    void staleCopiesOfOursAreRemoved();
    void startUpSweepsTheWholeFolder();
};

void TestGeneratedFile::keepsTheReplacedFilesMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("everyone may read") << 0644;
    QTest::newRow("read-only for its owner") << 0400;
}

void TestGeneratedFile::keepsTheReplacedFilesMode()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("scores.csv"));
    QString error;
    QVERIFY2(writeGeneratedFile(target, "old\n", &error), qPrintable(error));
    QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(mode)) == 0);

    QVERIFY2(writeGeneratedFile(target, "new\n", &error), qPrintable(error));
    QCOMPARE(modeOf(target), mode);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new\n"));
}

// A link in the target's place is replaced by the new file, which takes nothing from the file linked to.
void TestGeneratedFile::linkIsReplacedNotFollowed()
{
    QTemporaryDir dir;
    const QString linked = dir.filePath(QStringLiteral("elsewhere"));
    const QString target = dir.filePath(QStringLiteral("REPORT.PRN"));
    QString error;
    QVERIFY(writeGeneratedFile(linked, "theirs\n", &error));
    QVERIFY(::chmod(QFile::encodeName(linked).constData(), 0604) == 0);
    QVERIFY(QFile::link(linked, target));

    const mode_t mask = ::umask(022);
    ::umask(mask);
    QVERIFY2(writeGeneratedFile(target, "ours\n", &error), qPrintable(error));
    QCOMPARE(modeOf(target), int(0666 & ~mask));
    QCOMPARE(modeOf(linked), 0604);
    QFile theirs(linked);
    QVERIFY(theirs.open(QIODevice::ReadOnly));
    QCOMPARE(theirs.readAll(), QByteArray("theirs\n"));
}

// A write killed before its rename leaves its hidden copy, holding every name of an export: the next write of
// the same target removes it, and nothing that is not exactly such a copy.
void TestGeneratedFile::staleCopiesOfOursAreRemoved()
{
    QTemporaryDir dir;
    const auto plant = [&dir](const QString& name, bool old) {
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Ann Able,1\n");
        file.flush();
        if (old)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        file.close();
    };
    plant(QStringLiteral(".scores.csv.Ab3dE9"), true);  // a killed export's copy
    plant(QStringLiteral(".scores.csv.Zz0000"), false); // a write going on right now
    plant(QStringLiteral(".scores.csv.abc12"), true);   // not a name of ours
    plant(QStringLiteral(".scores.csv.abc1234"), true);
    plant(QStringLiteral(".scores.csv.ab-123"), true);
    plant(QStringLiteral(".other.csv.Ab3dE9"), true); // another target's
    QVERIFY(QFile::link(dir.filePath(QStringLiteral(".other.csv.Ab3dE9")),
                        dir.filePath(QStringLiteral(".scores.csv.Lnk000"))));

    QString error;
    QVERIFY2(writeGeneratedFile(dir.filePath(QStringLiteral("scores.csv")), "new\n", &error),
             qPrintable(error));
    QDir folder(dir.path());
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{QStringLiteral(".other.csv.Ab3dE9"), QStringLiteral(".scores.csv.Lnk000"),
                          QStringLiteral(".scores.csv.Zz0000"), QStringLiteral(".scores.csv.ab-123"),
                          QStringLiteral(".scores.csv.abc12"), QStringLiteral(".scores.csv.abc1234"),
                          QStringLiteral("scores.csv")}));
}

// At start-up every such copy in the program folder goes, whatever its target; nothing else does.
void TestGeneratedFile::startUpSweepsTheWholeFolder()
{
    QTemporaryDir dir;
    const auto plant = [&dir](const QString& name, bool old) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Ann Able\n");
        file.flush();
        if (old)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    };
    plant(QStringLiteral(".REPORT.PRN.Ab3dE9"), true); // killed report copies
    plant(QStringLiteral(".temp2.x9Y8z7"), true);
    plant(QStringLiteral(".KVDB.TXT.Qw12Er"), true);    // a killed build's
    plant(QStringLiteral(".scan-1.bmp.Zz0000"), false); // being written right now
    plant(QStringLiteral(".notes.txt.swp"), true);      // someone else's
    plant(QStringLiteral(".hidden.ab-123"), true);
    plant(QStringLiteral(".kvd.ini.backup"), true);
    plant(QStringLiteral("REPORT.PRN.Ab3dE9"), true);
    plant(QStringLiteral("KVDB.TXT"), true);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".program.Ab3dE9")));

    removeStaleGeneratedFiles(dir.path());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral(".hidden.ab-123"), QStringLiteral(".kvd.ini.backup"),
                          QStringLiteral(".notes.txt.swp"), QStringLiteral(".program.Ab3dE9"),
                          QStringLiteral(".scan-1.bmp.Zz0000"), QStringLiteral("KVDB.TXT"),
                          QStringLiteral("REPORT.PRN.Ab3dE9")}));
}

QTEST_APPLESS_MAIN(TestGeneratedFile)
#include "tst_generatedfile.moc"
