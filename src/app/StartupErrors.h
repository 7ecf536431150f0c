#pragma once

#include "records/Database.h"
#include "records/StorageError.h"

#include <QString>

class QWidget;

namespace kvd {

// A failure while opening the databases or the data folder, sorted the way the user is told about it.
struct StartupFailure
{
    enum Kind { DataDiskMissing, WriteProtected, Other };
    Kind kind = Other;
    int code = 0;
    QString description;

    static StartupFailure from(const StorageError& error);
    static StartupFailure from(const DbError& error);
};

// Tells the user about a failure; true when the user chose to try the failing step again.
bool offerRetry(QWidget* parent, const StartupFailure& failure);

// "Error N:description", the message of every unexpected failure.
QString errorMessage(int code, const QString& description);

} // namespace kvd
