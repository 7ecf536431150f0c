#pragma once

// SANE's own test and pnm backends under a configuration folder of the test alone, and the raw PNM files the
// pnm backend delivers as its scan.

#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace kvdtest {

// Makes SANE read only this folder's configuration: the test and pnm backends, the test backend's area large
// enough for a legal page. False when the files cannot be written.
inline bool usePrivateSaneConfig(const QTemporaryDir& dir)
{
    QFile dll(dir.filePath(QStringLiteral("dll.conf")));
    QFile test(dir.filePath(QStringLiteral("test.conf")));
    if (!dll.open(QIODevice::WriteOnly) || dll.write("test\npnm\n") < 0 || !test.open(QIODevice::WriteOnly) ||
        test.write("geometry_max 400.0\n") < 0)
        return false;
    qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    return true;
}

// The image as a raw colour PNM file (P6), which the pnm backend reads; the path, or empty on failure.
inline QString writePnm(const QString& path, const QImage& page)
{
    const QImage image = page.convertToFormat(QImage::Format_RGB888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("P6\n%1 %2\n255\n").arg(image.width()).arg(image.height()).toLatin1());
    for (int y = 0; y < image.height(); ++y)
        file.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    return path;
}

} // namespace kvdtest
