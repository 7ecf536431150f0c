#pragma once

#include <QByteArray>
#include <QString>

namespace kvd {

// A file the program or a tool makes in full (a report, a text file of a deployment), written under a new
// name beside its target and then renamed over the target:
// - the new name (".NAME.xxxxxx") is created exclusively, so nothing already there, such as a symbolic link
//   planted under a guessed name, is opened or written through;
// - the rename replaces whatever has the target's name as a name: a link there is replaced by the new file,
//   and the file it points at stays as it is;
// - the target holds either its earlier content or the whole new one;
// - a regular file replaced keeps its permission bits; a new file gets 0666 less the umask;
// - temporary files of an earlier write of the same target that was killed (this user's, named as open()
//   names them, a minute old) are removed when the next write opens.
// The temporary file is removed unless commit() renamed it.
class GeneratedFile
{
public:
    // How the file is kept: Durable files reach the disk (the file, then the folder's entry for it) before
    // commit() returns, so that a power cut afterwards leaves the new content; Private ones are made readable
    // and writable by their owner alone.
    enum Keeping { Plain = 0, Durable = 1, Private = 2 };

    explicit GeneratedFile(QString target, int keeping = Plain);
    ~GeneratedFile();
    GeneratedFile(const GeneratedFile&) = delete;
    GeneratedFile& operator=(const GeneratedFile&) = delete;

    // Each returns false with errorString() set (the system's wording, e.g. "No space left on device").
    bool open(); // creates the temporary file, mode 0666 less the umask
    bool write(const QByteArray& bytes);
    bool commit(); // gives it the replaced file's permissions, closes it and renames it to the target

    QString target() const { return m_target; }
    QString temporaryPath() const { return m_temporary; } // empty until open()
    QString errorString() const { return m_error; }

private:
    bool failed(int err);

    QString m_target;
    QString m_temporary;
    QString m_error;
    int m_keeping = Plain;
    int m_fd = -1;
    bool m_committed = false;
};

// Creates a new, empty folder ".NAME.xxxxxx" beside target, to build a generated file or folder in before it
// is renamed to target. Made exclusively (mode 0777 less the umask), so it is never anything planted there
// before. Returns its path, or an empty string with *error set to the reason.
QString makeBuildingFolder(const QString& target, QString* error);

// Removes from folder every copy a killed write of any target there left: named ".NAME.xxxxxx" as open()
// names them, regular files of this user's, a minute old. For the start of a program that writes into the
// folder.
void removeStaleGeneratedFiles(const QString& folder);

// Writes bytes as the whole new content of target through a GeneratedFile kept as keeping says. On failure
// sets *error to the reason and leaves target as it was.
bool writeGeneratedFile(const QString& target, const QByteArray& bytes, QString* error,
                        int keeping = GeneratedFile::Plain);

} // namespace kvd
