#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace kvdtest {

// Path of a file below a temporary folder, created with its parent folders.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Sets or clears the immutable attribute, which refuses writes even to root (tests run as root, for whom file
// modes protect nothing). False where the file system does not support it.
bool setImmutable(const QString& path, bool on);

// Runs one test function of this test program again in a process of its own whose offscreen screen has the
// given size (Qt's offscreen platform takes a screen description). True when it passed; *output holds what
// it printed.
bool passesOnScreen(QSize screen, const QString& testFunction, QString* output);

// A tmpfs of a few kilobytes mounted on a new temporary folder while the object lives, standing in for a
// small data disk. Mounting needs root (or the right to mount); where it is refused, isMounted() is false and
// error() says why, for a QSKIP.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes a file of that name until the disk is full.
    void fill(const QString& name);
    // Makes the disk read-only, as a write-protected disk; false with error() set when refused.
    bool writeProtect();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

} // namespace kvdtest
