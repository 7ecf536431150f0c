#pragma once

// Sample clients for a demonstration data disk, from a tab-separated table whose header names the client
// record fields and whose cells hold the values exactly as stored.

#include "records/ClientRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace kvdcli {

// Every field must have a column; a value that does not fit its field or that Windows-1252 cannot hold is
// refused, as is a table of more clients than a client file holds.
std::optional<QList<kvd::ClientRecord>> readDemoClients(const QString& path, QString* error);

// Writes the clients to the client file of dataDir (created when missing) when it holds no client yet.
// *written tells how many were written (0 when the file already held clients, which stay as they are).
bool writeDemoDataDisk(const QString& dataDir, const QList<kvd::ClientRecord>& clients, int* written,
                       QString* error);

} // namespace kvdcli
