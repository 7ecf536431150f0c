// Files written in full beside their target and renamed over it: the content, and the permissions the
// replaced file had.
#include "core/GeneratedFile.h"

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

QTEST_APPLESS_MAIN(TestGeneratedFile)
#include "tst_generatedfile.moc"
