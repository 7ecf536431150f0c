#pragma once

// Where a client's name is kept besides the client file, and how Delete Names leaves none of it behind.

#include "records/Database.h"

#include <QString>
#include <QStringList>

class QRandomGenerator;

namespace kvd {

class ClientStore;

// The program folder's places that hold clients' names outside the client file.
struct NamePlaces
{
    QString programFolder;         // report file and copies, staged sheet images; empty: none
    Database* scannedDb = nullptr; // the sheets waiting for their review; null or closed: none
    QString sheetsReadFolder;      // the image folder's sheets already read ("done"); empty: none
};

// The sheets waiting for their review in ClientTable lose their names (and inmate numbers when asked), as the
// client file's records do, and keep their answers for the review. A row whose client is in the client file
// already (finished, or stored as its storing note says) is removed; other storing notes, which copy the
// record with its name, are dropped as the next review would drop them. Call it before the client file's
// records change, so the notes can be compared. One transaction: on failure nothing is changed.
DbError scrambleStagedClients(Database& scannedDb, const ClientStore& store, bool alsoIdNumbers,
                              QRandomGenerator& random);

// Removes the files that hold names in the clear: the report file and its numbered copies, the staged sheets'
// images (raw-N.bmp, scan-N.bmp), the journals of on-screen tests broken off (SITTING-<stamp>.JNL and .BAD), what an interrupted write of any of them left ("." + name + "." + six
// letters), and every file in the folder of sheets already read. Returns the ones that could not be removed.
QStringList removeNameFiles(const NamePlaces& places);

} // namespace kvd
