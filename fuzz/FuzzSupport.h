#pragma once

// What the fuzz targets share: the Qt application they run in, a private scratch folder, files written
// from the input, and the demonstration client every report is written for.

#include "records/ClientRecord.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kvdfuzz {

// Starts the Qt application once (offscreen; a QGuiApplication, so fonts and painting work).
void startApplication();

// A folder of this process that lasts until it ends.
QString scratchFolder();
// The path of name in the scratch folder.
QString scratchPath(const QString& name);
// Writes bytes to path, replacing what was there; aborts when it cannot, as nothing could be tested then.
void writeFile(const QString& path, const QByteArray& bytes);
// Copies every file of the folder into the scratch folder.
void copyFolder(const QString& folder);

inline QByteArray inputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The repository's file, e.g. "tests/reports/golden/program".
QString sourcePath(const QString& relative);

// A client with every field filled and answers that touch every response code.
kvd::ClientRecord sampleClient();

} // namespace kvdfuzz
