#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kvdtest {

// Path of a file below a temporary folder, created with its parent folders.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace kvdtest
