#include "ImageFolderSource.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kvd {
namespace {

const QString DoneFolder = QStringLiteral("done");

// The whole content of a regular file, opened so that nothing else (a FIFO, a device) can block the batch:
// empty with *problem set otherwise.
QByteArray readRegularFile(const QByteArray& path, QString* problem)
{
    constexpr qint64 Largest = 512LL * 1024 * 1024; // a 600 dpi colour legal page is some 100 MB
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = qt_error_string(errno);
        return {};
    }
    struct stat info = {};
    QByteArray bytes;
    if (::fstat(fd, &info) != 0) {
        *problem = qt_error_string(errno);
    } else if (!S_ISREG(info.st_mode)) {
        *problem = QStringLiteral("it is not a regular file");
    } else if (info.st_size > Largest) {
        *problem = QStringLiteral("it is too large for a scanned page");
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            bytes = file.readAll();
        if (bytes.isEmpty())
            *problem = file.errorString().isEmpty() ? QStringLiteral("it is empty") : file.errorString();
    }
    ::close(fd);
    return bytes;
}

// A file name as messages show it: a name that is not UTF-8 text shows its other bytes as \xNN.
QString shownName(const QByteArray& raw)
{
    const QString decoded = QString::fromUtf8(raw);
    if (decoded.toUtf8() == raw)
        return decoded;
    QString shown;
    for (const char byte : raw) {
        const auto value = uchar(byte);
        if (value >= 0x20 && value < 0x7f)
            shown.append(QLatin1Char(byte));
        else
            shown.append(QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0')));
    }
    return shown;
}

// The names in a folder as it holds them, bytes and all (Qt's listing cannot give back a name that is not
// UTF-8 text).
QList<QByteArray> folderEntries(const QString& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

// A regular file (or a link to one) this program may read.
bool isReadableFile(const QByteArray& path)
{
    struct stat info = {};
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.constData(), R_OK) == 0;
}

struct FileState
{
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QByteArray& path)
{
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0)
        return {};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Changed within the last two seconds (a clock far ahead of ours tells nothing).
bool changedLately(const FileState& state)
{
    constexpr qint64 Lately = 2000000000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return state.modified > now - Lately && state.modified < now + Lately;
}

bool exists(const QByteArray& path)
{
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0;
}

bool isImageName(const QString& name)
{
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains(QFileInfo(name).suffix().toLower().toLatin1());
}

// Numbers in names count as numbers, so "sheet-2" comes before "sheet-10" whatever the locale of the
// computer; names that differ only in how a number is written ("sheet-02", "sheet-2") keep a fixed order.
void sortNaturally(QList<QByteArray>& names)
{
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setNumericMode(true);
    std::vector<std::pair<QString, QByteArray>> shown;
    shown.reserve(size_t(names.size()));
    for (const QByteArray& name : std::as_const(names))
        shown.emplace_back(shownName(name), name);
    std::sort(shown.begin(), shown.end(), [&collator](const auto& a, const auto& b) {
        const int order = collator.compare(a.first, b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (size_t i = 0; i < shown.size(); ++i)
        names[qsizetype(i)] = shown[i].second;
}

} // namespace

ImageFolderSource::ImageFolderSource(QString folder, std::chrono::milliseconds patience)
    : m_folder(std::move(folder)), m_patience(patience)
{
}

// A file changed a moment ago may still be written (a scanner saving it, a copy in progress): it is taken
// once it has kept still for a tenth of a second, or given up when it is still changing after the patience.
bool ImageFolderSource::keptStill(const QByteArray& name) const
{
    FileState last = stateOf(path(name));
    if (!changedLately(last))
        return true;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < m_patience.count()) {
        QThread::msleep(100);
        const FileState now = stateOf(path(name));
        if (now == last)
            return true;
        last = now;
    }
    return false;
}

QString ImageFolderSource::description() const
{
    return QStringLiteral("the image folder %1").arg(QDir::toNativeSeparators(m_folder));
}

QString ImageFolderSource::sheetsReadFolder() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(DoneFolder);
}

ScanError ImageFolderSource::error(ScanStatus status, const QString& text) const
{
    return ScanError{int(status), text};
}

std::optional<ScanError> ImageFolderSource::checkAvailable()
{
    const QFileInfo info(m_folder);
    if (m_folder.isEmpty() || !info.isDir())
        return error(ScanStatus::Invalid,
                     QStringLiteral("The image folder \"%1\" for scanned answer sheets does "
                                    "not exist.")
                         .arg(QDir::toNativeSeparators(m_folder)));
    if (!info.isReadable() || !info.isWritable())
        return error(ScanStatus::AccessDenied,
                     QStringLiteral("The image folder \"%1\" for scanned answer sheets cannot be read and "
                                    "written.")
                         .arg(QDir::toNativeSeparators(m_folder)));
    return std::nullopt;
}

QByteArray ImageFolderSource::path(const QByteArray& name) const
{
    return QFile::encodeName(m_folder) + '/' + name;
}

QByteArray ImageFolderSource::nextFile() const
{
    QList<QByteArray> names = folderEntries(m_folder);
    sortNaturally(names);
    for (const QByteArray& name : std::as_const(names)) {
        // Regular files only (a link to one is one): a FIFO or a device named like an image is passed over.
        if (isImageName(shownName(name)) && !m_taken.contains(name) && !m_keptBack.contains(name) &&
            isReadableFile(path(name)))
            return name;
    }
    return {};
}

// Sheets go into a folder of the scans folder's own, never through a link to somewhere else.
std::optional<ScanError> ImageFolderSource::checkDoneFolder() const
{
    QDir folder(m_folder);
    const QFileInfo done(folder.filePath(DoneFolder));
    if (done.isSymLink() || (done.exists() && !done.isDir()))
        return error(
            ScanStatus::IoError,
            QStringLiteral("\"%1\" in %2 is not a folder of its own (a link or a file): no sheet is moved "
                           "there. Remove it, and a folder \"%1\" is made for the sheets read.")
                .arg(DoneFolder, description()));
    if (!folder.mkpath(DoneFolder))
        return error(ScanStatus::IoError,
                     QStringLiteral("The folder \"%1\" for sheets already read cannot be made in %2.")
                         .arg(DoneFolder, description()));
    return std::nullopt;
}

std::optional<ScanError> ImageFolderSource::moveToDone(const QByteArray& name)
{
    if (const auto unusable = checkDoneFolder())
        return unusable;
    const QByteArray done = DoneFolder.toUtf8() + '/';
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray base = dot > 0 ? name.left(dot) : name;
    const QByteArray suffix = dot > 0 ? name.mid(dot) : QByteArray();
    QByteArray target = done + name;
    for (int n = 2; exists(path(target)); ++n)
        target = done + base + " (" + QByteArray::number(n) + ')' + suffix;
    if (::rename(path(name).constData(), path(target).constData()) != 0)
        return error(ScanStatus::IoError, QStringLiteral("The sheet \"%1\" of %2 cannot be moved to \"%3\".")
                                              .arg(shownName(name), description(), DoneFolder));
    return std::nullopt;
}

ScanResult ImageFolderSource::acquirePage()
{
    // A page nobody settled is done with once the next one is asked for.
    if (!m_delivered.isEmpty())
        settlePage(true);
    if (const auto unavailable = checkAvailable())
        return ScanResult::failure(*unavailable);
    QByteArray name = nextFile();
    while (!name.isEmpty() && !keptStill(name)) {
        m_keptBack.insert(name);
        m_growing.append(name);
        name = nextFile();
    }
    if (name.isEmpty()) {
        QString text = QStringLiteral("There is no answer sheet left to read in %1.").arg(description());
        QStringList growing;
        for (const QByteArray& file : std::as_const(m_growing))
            growing.append(u'"' + shownName(file) + u'"');
        if (!growing.isEmpty())
            text += QStringLiteral(" Still being written, and left for the next batch: %1.")
                        .arg(growing.join(QStringLiteral(", ")));
        return ScanResult::failure(error(ScanStatus::NoDocuments, text));
    }

    QString unreadable;
    const QByteArray bytes = readRegularFile(path(name), &unreadable);
    const QImage image = bytes.isEmpty() ? QImage() : decodeImage(bytes, &unreadable);
    QString notAPage = image.isNull() ? QString() : notAPageAtAll(image.size());
    if (image.isNull() || !notAPage.isEmpty()) {
        // Taken at once: a sheet is never handed out twice, and an unreadable one must not stop the batch.
        if (moveToDone(name))
            m_taken.insert(name);
        const QString text = image.isNull()
                                 ? QStringLiteral("The sheet \"%1\" of %2 cannot be read as an image: %3.")
                                       .arg(shownName(name), description(), unreadable)
                                 : QStringLiteral("The sheet \"%1\" of %2 cannot be read: %3.")
                                       .arg(shownName(name), description(), notAPage);
        return ScanResult::failure(error(ScanStatus::IoError, text));
    }
    // Where the page is to go once it is done must be usable before the page is handed out.
    if (const auto unusable = checkDoneFolder()) {
        m_taken.insert(name);
        return ScanResult::failure(*unusable);
    }
    m_delivered = name;
    return ScanResult::page(toPageImage(image));
}

void ImageFolderSource::beginBatch()
{
    m_keptBack.clear();
    m_growing.clear();
    m_delivered.clear();
}

std::optional<ScanError> ImageFolderSource::settlePage(bool done)
{
    const QByteArray name = std::exchange(m_delivered, QByteArray());
    if (name.isEmpty())
        return std::nullopt;
    if (!done) {
        m_keptBack.insert(name);
        return std::nullopt;
    }
    const std::optional<ScanError> moveError = moveToDone(name);
    if (moveError)
        m_taken.insert(name);
    return moveError;
}

} // namespace kvd
