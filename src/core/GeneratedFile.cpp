#include "GeneratedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvd {
namespace {

// Six ASCII letters and digits with at least one capital and one digit, which words ("backup") lack, so
// that the start-up sweep tells our copies from a user's files.
bool isMarkedSuffix(QStringView suffix)
{
    return std::any_of(suffix.begin(), suffix.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }) &&
           std::any_of(suffix.begin(), suffix.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString randomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    do {
        suffix.clear();
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))]);
    } while (!isMarkedSuffix(suffix));
    return suffix;
}

// target's folder + "/." + target's name + ".", the start of the names made beside it.
QString besidePrefix(const QString& target)
{
    const QFileInfo info(target);
    return info.path() + QLatin1String("/.") + info.fileName() + QLatin1Char('.');
}

// Our suffix: six ASCII letters or digits.
bool isOurSuffix(QStringView suffix)
{
    return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
               return c.isLetterOrNumber() && c.unicode() < 128;
           });
}

// Removes a copy a killed write left: a regular file of this user's, a minute old.
void removeIfStale(const QString& path)
{
    struct stat file = {};
    const QByteArray bytes = QFile::encodeName(path);
    if (::lstat(bytes.constData(), &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::geteuid() &&
        file.st_mtime < ::time(nullptr) - 60)
        ::unlink(bytes.constData());
}

// Removes what an earlier write of the same target left when it was killed: regular files of this user
// named exactly as open() names them, untouched for a minute (a write in progress elsewhere keeps its file).
void removeStaleCopies(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder(info.path());
    const QString start = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QStringList names =
        folder.entryList({start + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (isOurSuffix(QStringView(name).mid(start.size())))
            removeIfStale(folder.filePath(name));
    }
}

// Flushes the folder holding path, so that a rename in it survives a power cut.
bool syncFolderOf(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int synced = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced == 0;
}

} // namespace

GeneratedFile::GeneratedFile(QString target, int keeping) : m_target(std::move(target)), m_keeping(keeping) {}

GeneratedFile::~GeneratedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty() && !m_committed)
        ::unlink(QFile::encodeName(m_temporary).constData());
}

bool GeneratedFile::failed(int err)
{
    m_error = qt_error_string(err);
    return false;
}

bool GeneratedFile::open()
{
    removeStaleCopies(m_target);
    const QString prefix = besidePrefix(m_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = prefix + randomSuffix();
        // O_EXCL refuses any name that exists, a link included; a link is never followed.
        const int fd =
            ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   (m_keeping & Private) ? 0600 : 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return failed(errno);
    }
    return failed(EEXIST);
}

bool GeneratedFile::write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return failed(EBADF);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(errno);
        if (n == 0)
            return failed(EIO);
        done += n;
    }
    return true;
}

bool GeneratedFile::commit()
{
    if (m_fd < 0)
        return failed(EBADF);
    // A file replaced keeps its permissions (a report kept private stays private); anything else there, a
    // link say, gives none of its own.
    struct stat replaced = {};
    if (::lstat(QFile::encodeName(m_target).constData(), &replaced) == 0 && S_ISREG(replaced.st_mode) &&
        ::fchmod(m_fd, replaced.st_mode & 07777) != 0) {
        const int err = errno;
        ::close(m_fd);
        m_fd = -1;
        return failed(err);
    }
    if ((m_keeping & Durable) && ::fsync(m_fd) != 0) {
        const int err = errno;
        ::close(m_fd);
        m_fd = -1;
        return failed(err);
    }
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) // a delayed write error can show up here
        return failed(errno);
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return failed(errno);
    m_committed = true;
    return !(m_keeping & Durable) || syncFolderOf(m_target) || failed(errno);
}

QString makeBuildingFolder(const QString& target, QString* error)
{
    const QString prefix = besidePrefix(target);
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        const QString name = prefix + randomSuffix();
        if (::mkdir(QFile::encodeName(name).constData(), 0777) == 0)
            return name;
        err = errno;
    }
    *error = qt_error_string(err);
    return QString();
}

bool writeGeneratedFile(const QString& target, const QByteArray& bytes, QString* error, int keeping)
{
    GeneratedFile file(target, keeping);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

void removeStaleGeneratedFiles(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".?*.??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QStringView suffix = QStringView(name).right(6);
        if (isOurSuffix(suffix) && isMarkedSuffix(suffix))
            removeIfStale(dir.filePath(name));
    }
}

} // namespace kvd
