/*
 * Helpers for tests: writing and reading files, setting the Linux immutable flag on a file,
 * rerunning one test function in a child process with a sized offscreen screen, and mounting a
 * tiny tmpfs that can be filled or remounted read-only. passesOnScreen writes its screen
 * description with writeFile into a temporary folder that exists until it returns. SmallDisk
 * mounts in its constructor and detaches in its destructor, and fill and writeProtect act on that
 * mount.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kvdtest {

bool passesOnScreen(QSize screen, const QString& testFunction, QString* output)
{
    // The folder and its screen.json are removed when the function returns, after the child has
    // finished or the wait has timed out.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    writeFile(config,
              QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": %1, "height": %2, )"
                             R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                  .arg(screen.width())
                  .arg(screen.height())
                  .toUtf8());
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config, testFunction});
    // At most two minutes; a run still going by then counts as not passed.
    const bool finished = run.waitForFinished(120000);
    *output = QString::fromUtf8(run.readAll());
    // An exit code of 0 alone is not enough: the output must also hold QTest's PASS line and the
    // function's "::name()" text.
    return finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
           output->contains(QStringLiteral("PASS   : ")) &&
           output->contains(QStringLiteral("::%1()").arg(testFunction));
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first. A failure here is not checked: it shows up as the fatal open
    // failure below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A test file that cannot be written stops the whole test program.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(path));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes and every other
    // attribute is kept.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

SmallDisk::SmallDisk(int kilobytes)
{
    // The tmpfs size in kilobytes, for example "size=64k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder to mount a small disk on");
    } else if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                       options.constData()) != 0) {
        m_error = QStringLiteral("a small tmpfs disk cannot be mounted here (%1); run the test as root")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        // Only a successful mount sets m_mounted, so the destructor never unmounts something it
        // did not mount.
        m_mounted = true;
    }
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files on the disk are still open. The QTemporaryDir member is
    // destroyed after this body, so it removes the folder once it is no longer a mount point.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallDisk::fill(const QString& name)
{
    const int fd =
        ::open(QFile::encodeName(filePath(name)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        qFatal("cannot create %s", qPrintable(filePath(name)));
    // 512-byte blocks are written until write returns 0 or an error (normally no space left). The
    // last block may be only partly written, which leaves the disk full.
    const QByteArray block(512, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    ::close(fd);
}

bool SmallDisk::writeProtect()
{
    // Remounts the same tmpfs read-only in place; files already on it stay readable.
    if (::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                nullptr) == 0)
        return true;
    m_error = QStringLiteral("the small disk cannot be made read-only (%1)")
                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

} // namespace kvdtest
