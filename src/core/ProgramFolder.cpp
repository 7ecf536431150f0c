#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace kvd {

QString programFolder()
{
    const QString folder = qEnvironmentVariable("KVD_PROGRAM_DIR");
    if (!folder.isEmpty())
        return folder;
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

QString resolveDataFolder(const QString& filePath)
{
    if (filePath.trimmed().isEmpty())
        return {};
    QString path = filePath;
    path.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(programFolder()).filePath(path));
}

} // namespace kvd
