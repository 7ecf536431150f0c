/*
 * Turns the data folder text of kvd.ini into a path, and tells whether one folder lies inside
 * another by comparing canonical paths as text.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace kvd {

QString resolveDataFolder(const QString& filePath, const QString& programFolder)
{
    if (filePath.trimmed().isEmpty())
        return {};
    QString path = filePath;
    path.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(programFolder).filePath(path));
}

bool isWithinFolder(const QString& inner, const QString& outer)
{
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    const QString in = QFileInfo(inner).canonicalFilePath();
    const QString out = QFileInfo(outer).canonicalFilePath();
    if (in.isEmpty() || out.isEmpty())
        return false;
    // The added '/' keeps /data2 from counting as inside /data; a root "/" already ends in one.
    return in == out || in.startsWith(out.endsWith(u'/') ? out : out + u'/');
}

} // namespace kvd
