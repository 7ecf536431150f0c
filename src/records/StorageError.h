#pragma once

#include <QString>

namespace kvd {

// A failure of the client file or the data folder. The kinds are the ones start-up and the drive selection
// must tell apart; their numbers are the classic run-time error numbers shown in "Error N:" messages.
struct StorageError
{
    enum Kind {
        None = 0,
        BadFileName = 52,
        FileNotFound = 53,
        DeviceIo = 57,
        DiskFull = 61,
        PermissionDenied = 70,
        DriveNotReady = 71,
        PathNotFound = 76,
        Other = 1
    };

    Kind kind = None;
    QString detail; // what failed and where, e.g. "No such file or directory: /media/usb/DATA401.KVD"

    bool ok() const { return kind == None; }

    // The number of the kind; None gives 0 and Other gives 1 (the detail then says what happened).
    int code() const;

    // The standard wording of the kind ("Path not found", "Permission denied", ...).
    QString description() const;

    static StorageError make(Kind kind, const QString& detail);

    // Maps an errno value: ENOENT -> FileNotFound, ENOTDIR -> PathNotFound, EACCES/EPERM/EROFS ->
    // PermissionDenied, EIO -> DeviceIo, ENXIO/ENODEV/ENOMEDIUM/ESTALE -> DriveNotReady, ENAMETOOLONG/EISDIR/
    // EILSEQ -> BadFileName, ENOSPC/EDQUOT -> DiskFull, anything else -> Other. 0 gives no error.
    static StorageError fromErrno(int err, const QString& path);
};

} // namespace kvd
