#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kvd {

namespace {

QString& settledFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString programFolder()
{
    if (!settledFolder().isEmpty())
        return settledFolder();
    const QString folder = qEnvironmentVariable("KVD_PROGRAM_DIR");
    if (!folder.isEmpty())
        return folder;
    return QCoreApplication::applicationDirPath();
}

void useProgramFolder(const QString& folder)
{
    settledFolder() = folder;
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

QString resolveDataFolder(const QString& filePath)
{
    return resolveDataFolder(filePath, programFolder());
}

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
    return in == out || in.startsWith(out.endsWith(u'/') ? out : out + u'/');
}

} // namespace kvd
