/*
 * Maps errno values to the few StorageError kinds and gives each kind its number and standard
 * wording. fromErrno is the way in from a failed system call. It classifies the number and builds
 * the detail from the system's message and the path.
 */
#include "StorageError.h"

#include <cerrno>
#include <cstring>

namespace kvd {
namespace {

// Several errno values fold into one kind; ETXTBSY also counts as PermissionDenied. Any value not
// listed, such as EEXIST, gives Other.
StorageError::Kind kindOfErrno(int err)
{
    switch (err) {
    case 0:
        return StorageError::None;
    case ENOENT:
        return StorageError::FileNotFound;
    case ENOTDIR:
    case ELOOP:
        return StorageError::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return StorageError::PermissionDenied;
    case EIO:
        return StorageError::DeviceIo;
    case ENOSPC:
    case EDQUOT:
        return StorageError::DiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
        return StorageError::DriveNotReady;
    case ENAMETOOLONG:
    case EISDIR:
    case EILSEQ:
        return StorageError::BadFileName;
    default:
        return StorageError::Other;
    }
}

} // namespace

int StorageError::code() const
{
    // The enum values are the message numbers, so the code is the kind itself: PathNotFound gives
    // 76.
    return int(kind);
}

QString StorageError::description() const
{
    switch (kind) {
    case None:
        return {};
    case BadFileName:
        return QStringLiteral("Bad file name or number");
    case FileNotFound:
        return QStringLiteral("File not found");
    case DeviceIo:
        return QStringLiteral("Device I/O error");
    case DiskFull:
        return QStringLiteral("Disk full");
    case PermissionDenied:
        return QStringLiteral("Permission denied");
    case DriveNotReady:
        return QStringLiteral("Disk not ready");
    case PathNotFound:
        return QStringLiteral("Path not found");
    case Other:
        break;
    }
    // Other leaves the switch and takes this generic wording.
    return QStringLiteral("File access error");
}

StorageError StorageError::make(Kind kind, const QString& detail)
{
    StorageError error;
    error.kind = kind;
    error.detail = detail;
    return error;
}

StorageError StorageError::fromErrno(int err, const QString& path)
{
    const Kind kind = kindOfErrno(err);
    // errno 0 is no failure, so nothing about the path is kept.
    if (kind == None)
        return {};
    // strerror gives text in the local 8-bit encoding, hence fromLocal8Bit; the path is appended
    // after ": ".
    return make(kind, QString::fromLocal8Bit(std::strerror(err)) + QLatin1String(": ") + path);
}

} // namespace kvd
