/*
 * Builds the outcome of one acquisition and picks the page source from the Device setting: a
 * setting that starts with "folder:" gives an image folder, and anything else is taken as a SANE
 * device name.
 */
#include "ScannerSource.h"

#include "ImageFolderSource.h"
#include "SaneSource.h"

#include <QDir>

#include <utility>

namespace kvd {

ScanResult ScanResult::page(QImage image)
{
    ScanResult result;
    result.m_image = std::move(image);
    return result;
}

ScanResult ScanResult::failure(ScanError error)
{
    ScanResult result;
    result.m_error = std::move(error);
    return result;
}

std::unique_ptr<ScannerSource> createScannerSource(const QString& deviceSetting, const QString& programFolder)
{
    const QString setting = deviceSetting.trimmed();
    static const QString FolderPrefix = QStringLiteral("folder:");
    // The prefix matches in any case. For example, " Folder: scans\in " becomes "scans/in", which
    // is relative, so it is joined to programFolder and cleaned.
    if (setting.startsWith(FolderPrefix, Qt::CaseInsensitive)) {
        QString folder = setting.mid(FolderPrefix.size()).trimmed();
        folder.replace(u'\\', u'/');
        // An empty folder is not joined, so it reaches ImageFolderSource empty rather than as the
        // program folder.
        if (!folder.isEmpty() && QDir::isRelativePath(folder))
            folder = QDir(programFolder).filePath(folder);
        return std::make_unique<ImageFolderSource>(QDir::cleanPath(folder));
    }
    return std::make_unique<SaneSource>(setting);
}

} // namespace kvd
