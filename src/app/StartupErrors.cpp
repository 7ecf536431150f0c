/*
 * Sorts storage and database errors into three kinds and turns each kind into a box. A missing or
 * write-protected data disk offers OK and Cancel and retries on OK. Anything else shows "Error
 * N:description" and never retries.
 */
#include "app/StartupErrors.h"

#include "ui/MessageBox.h"

namespace kvd {

StartupFailure StartupFailure::from(const StorageError& error)
{
    // Permission denied is read as a write-protected disk and a device I/O error as a missing
    // disk; other kinds keep their code and detail under Other.
    switch (error.kind) {
    case StorageError::PermissionDenied:
        return {WriteProtected, error.code(), error.detail};
    case StorageError::DeviceIo:
        return {DataDiskMissing, error.code(), error.detail};
    default:
        return {Other, error.code(), error.detail};
    }
}

StartupFailure StartupFailure::from(const DbError& error)
{
    switch (error.kind) {
    // A missing file and a failed open are both taken as a missing data disk, so the user is asked
    // to insert it.
    case DbError::FileNotFound:
    case DbError::CannotOpen:
        return {DataDiskMissing, error.code(), error.detail};
    default:
        return {Other, error.code(), error.detail};
    }
}

QString errorMessage(int code, const QString& description)
{
    // There is no space after the colon: code 53 with "File not found" gives "Error 53:File not
    // found".
    return QStringLiteral("Error %1:%2").arg(code).arg(description);
}

bool offerRetry(QWidget* parent, const StartupFailure& failure)
{
    const auto title = QStringLiteral("Data Disk Error");
    const auto buttons = MessageBox::Ok | MessageBox::Cancel;
    switch (failure.kind) {
    case StartupFailure::DataDiskMissing:
        return MessageBox::show(
                   parent, title,
                   QStringLiteral("Data disk not found!\n\nInsert data disk in drive A to continue."),
                   MessageBox::Critical, buttons) == MessageBox::Ok;
    case StartupFailure::WriteProtected:
        return MessageBox::show(parent, title,
                                QStringLiteral("Data disk write protected!\n\n"
                                               "Set the data disk to writable and replace in drive."),
                                MessageBox::Critical, buttons) == MessageBox::Ok;
    case StartupFailure::Other:
        break;
    }
    // Only Other reaches this box, which has its default button alone; false then gives up on the
    // failing step.
    MessageBox::show(parent, QString(), errorMessage(failure.code, failure.description),
                     MessageBox::Critical);
    return false;
}

} // namespace kvd
