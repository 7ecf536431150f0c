#include "ClientStore.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvd {
namespace {

constexpr qint64 RecordSize = ClientRecord::Size;

// An open file descriptor that is closed when it goes out of scope unless close() was called.
class FileHandle
{
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    bool isOpen() const { return m_fd >= 0; }
    // 0 or the errno of a failed close (a delayed write error can show up here).
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

StorageError checkFolder(const QString& folder)
{
    struct stat info
    {
    };
    if (::stat(nativePath(folder).constData(), &info) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR || folder.isEmpty())
            return StorageError::make(StorageError::PathNotFound,
                                      QStringLiteral("No such folder: ") + folder);
        return StorageError::fromErrno(err, folder);
    }
    if (!S_ISDIR(info.st_mode))
        return StorageError::make(StorageError::PathNotFound, QStringLiteral("Not a folder: ") + folder);
    return {};
}

// The client file's name in folder: the exact name, or else a case variant of it if one exists.
QString findClientFileName(const QString& folder)
{
    const QDir dir(folder);
    if (dir.exists(ClientStore::FileName))
        return ClientStore::FileName;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(ClientStore::FileName, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return ClientStore::FileName;
}

// Reads up to size bytes from offset; fewer when the file ends first. Returns 0 or an errno.
int readAt(int fd, qint64 offset, QByteArray& buffer, qint64 size)
{
    buffer.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer.data() + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        done += n;
    }
    buffer.truncate(done);
    return 0;
}

} // namespace

const ClientRecord& ClientStore::client(int number) const
{
    Q_ASSERT_X(number >= 0 && number < SlotCount, "ClientStore::client", "client number out of range");
    return m_slots[std::size_t(number >= 1 && number <= m_count ? number : 0)];
}

QString ClientStore::clientFilePath() const
{
    return QDir(m_dataFolder).filePath(m_fileName);
}

StorageError ClientStore::LoadClients(const QString& dataFolder, Access access)
{
    if (StorageError error = checkFolder(dataFolder); !error.ok())
        return error;
    const QString fileName = findClientFileName(dataFolder);
    const QString path = QDir(dataFolder).filePath(fileName);

    const int mode = access == Access::ReadOnly ? O_RDONLY : O_RDWR;
    FileHandle file(::open(nativePath(path).constData(), mode | O_CLOEXEC));
    bool created = false;
    if (!file.isOpen() && errno == ENOENT && access == Access::ReadWrite) {
        file.reset(::open(nativePath(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        created = file.isOpen();
        if (!file.isOpen() && errno == EEXIST) // a link to a file not there yet, or made meanwhile
            file.reset(::open(nativePath(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    }
    if (!file.isOpen())
        return StorageError::fromErrno(errno, path);
    // The new file's name lives in the folder: flush that too, or a power cut can lose the file.
    if (created) {
        if (const int err = syncFolder(dataFolder))
            return StorageError::fromErrno(err, dataFolder);
    }
    struct stat info
    {
    };
    if (::fstat(file.fd(), &info) != 0)
        return StorageError::fromErrno(errno, path);
    // A folder opens for reading, and some file systems give it a length of a few bytes: no clients.
    if (S_ISDIR(info.st_mode))
        return StorageError::fromErrno(EISDIR, path);

    const qint64 length = info.st_size;
    // Whole records only: the part of a record a file ends with is no client.
    const qint64 recordsOnDisk = length / RecordSize;
    const int count = int(qMin<qint64>(recordsOnDisk, MaxClients));
    QByteArray content;
    if (const int err = readAt(file.fd(), 0, content, qMin<qint64>(length, qint64(count) * RecordSize)))
        return StorageError::fromErrno(err, path);
    if (const int err = file.close())
        return StorageError::fromErrno(err, path);

    std::array<ClientRecord, SlotCount> slots;
    for (int i = 1; i <= count; ++i)
        slots[std::size_t(i)] =
            ClientRecord::fromBytes(content.mid(qsizetype(i - 1) * RecordSize, RecordSize));

    m_slots = slots;
    m_dataFolder = dataFolder;
    m_fileName = fileName;
    m_partialRecordBytes = int(length % RecordSize);
    m_hadExtraRecords = recordsOnDisk > MaxClients;
    m_count = count;
    return {};
}

StorageError ClientStore::writeClient(int number, const ClientRecord& record)
{
    if (m_dataFolder.isEmpty())
        return StorageError::make(StorageError::Other, QStringLiteral("No client file has been loaded."));
    if (number < 1 || number > m_count) {
        return StorageError::make(
            StorageError::Other,
            QStringLiteral("Record %1 cannot be written to a client file of %2 records: %3")
                .arg(number)
                .arg(m_count)
                .arg(clientFilePath()));
    }
    return writeRecord(number, record);
}

StorageError ClientStore::appendClient(const ClientRecord& record, int* number)
{
    if (m_dataFolder.isEmpty())
        return StorageError::make(StorageError::Other, QStringLiteral("No client file has been loaded."));
    if (IsClientFileFull()) {
        return StorageError::make(
            StorageError::Other,
            QStringLiteral("The client file is full (%1 clients): %2").arg(MaxClients).arg(clientFilePath()));
    }
    const int appended = m_count + 1;
    if (StorageError error = writeRecord(appended, record); !error.ok())
        return error;
    m_count = appended;
    if (number)
        *number = appended;
    return {};
}

StorageError ClientStore::saveClient(EnteredClient& client, const ClientRecord& values)
{
    int number = client.number;
    const StorageError error = client.isNew() ? appendClient(values, &number) : writeClient(number, values);
    if (error.ok()) {
        client.record = values;
        client.number = number;
    }
    return error;
}

int ClientStore::writeAt(int fd, qint64 offset, const QByteArray& bytes) const
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const char* from = bytes.constData() + done;
        const auto size = size_t(bytes.size() - done);
        const auto at = off_t(offset + done);
        const ssize_t n = m_calls.pwrite ? m_calls.pwrite(fd, from, size, at) : ::pwrite(fd, from, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

// 0 or the errno of the failed flush.
int ClientStore::sync(int fd) const
{
    const int result = m_calls.fsync ? m_calls.fsync(fd) : ::fsync(fd);
    return result == 0 ? 0 : errno;
}

// 0 or the errno of the failed flush. File systems that cannot flush a folder (EINVAL) write names at once.
int ClientStore::syncFolder(const QString& folder) const
{
    FileHandle dir(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isOpen())
        return errno;
    const int err = sync(dir.fd());
    return err == EINVAL ? 0 : err;
}

// Writes record as client number at its place and syncs; on success it is kept as client(number). When the
// file ends inside the record before it (a partial last record read padded with spaces), the missing tail of
// that record is written first, so no gap appears. A failed write or sync cuts the file back to the length
// it had, so that no fragment of the record stays behind to be read as a client at the next load.
StorageError ClientStore::writeRecord(int number, const ClientRecord& record)
{
    const QString path = clientFilePath();
    FileHandle file(::open(nativePath(path).constData(), O_WRONLY | O_CLOEXEC));
    if (!file.isOpen())
        return StorageError::fromErrno(errno, path);
    const int fd = file.fd();
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return StorageError::fromErrno(errno, path);
    const qint64 offset = qint64(number - 1) * RecordSize;
    const qint64 length = info.st_size;
    if (S_ISREG(info.st_mode) && length < offset - RecordSize) {
        return StorageError::make(
            StorageError::Other, QStringLiteral("The client file is shorter than when it was read: ") + path);
    }

    QByteArray bytes = record.bytes();
    qint64 start = offset;
    if (S_ISREG(info.st_mode) && length < offset) {
        const qint64 previousStart = offset - RecordSize;
        bytes.prepend(client(number - 1).bytes().mid(qsizetype(length - previousStart)));
        start = length;
    }
    int err = writeAt(fd, start, bytes);
    if (err == 0)
        err = sync(fd);
    if (err != 0) {
        if (S_ISREG(info.st_mode) && start + bytes.size() > length && ::ftruncate(fd, off_t(length)) == 0)
            sync(fd);
        return StorageError::fromErrno(err, path);
    }
    if (const int closeErr = file.close())
        return StorageError::fromErrno(closeErr, path);
    m_slots[std::size_t(number)] = record;
    return {};
}

QString clientListText(const ClientStore& store, int recordNumber)
{
    return QString::number(recordNumber) + u'-' + store.client(recordNumber).get(Field::Name);
}

QString clientLabel(const ClientStore& store, int recordNumber)
{
    return QString::number(recordNumber) + u'-' + store.client(recordNumber).trimmed(Field::Name);
}

ClientRecord newClientRecord(const QDate& today)
{
    ClientRecord record;
    record.set(Field::Answers, QString(ClientRecord::AnswerCount, u'0'));
    record.set(Field::DeleteFlag, QStringLiteral("0"));
    record.set(Field::timeseditted, QStringLiteral("0"));
    record.set(Field::TodayDate, today.toString(QStringLiteral("MM/dd/yyyy")));
    return record;
}

} // namespace kvd
