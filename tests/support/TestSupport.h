#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kvdtest {

// Path of a file below a temporary folder, created with its parent folders.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Sets or clears the immutable attribute, which refuses writes even to root (tests run as root, for whom file
// modes protect nothing). False where the file system does not support it.
bool setImmutable(const QString& path, bool on);

} // namespace kvdtest
