/*
 * Sets up a per-user copy of an installed demonstration deployment. demonstrationSources lists
 * candidate folders, findDemonstration picks the first whose program folder holds the question
 * database, and demonstrationTarget gives the user's application data folder. copyDemonstration
 * checks for an earlier copy and, if there is none, copies data/ and program/ with copyFolder.
 * copyFolder builds each folder under a hidden name with copyTree and renames it into place. The
 * copied files and folders get owner-only permissions.
 */
#include "core/DemonstrationSetup.h"

#include "core/GeneratedFile.h"
#include "core/ProgramFolderLookup.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kvd {

namespace {

// Owner read and write (0600) for copied files; folders also get owner execute (0700) so they can
// be entered.
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Copies the regular files and folders under from into the existing folder to.
bool copyTree(const QString& from, const QString& to, QString* problem)
{
    // The target folder is limited to its owner before anything is copied into it.
    QFile::setPermissions(to, OwnerOnlyFolder);
    // Hidden and system entries are included and taken in name order; links are skipped, as is
    // anything that is neither a folder nor a regular file.
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!QDir().mkdir(target)) {
                *problem =
                    QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(target));
                return false;
            }
            if (!copyTree(entry.filePath(), target, problem))
                return false;
        } else if (entry.isFile()) {
            QFile source(entry.filePath());
            // QFile::copy does not overwrite, so a target already there makes this fail. The first
            // failure stops the walk and leaves the partial tree for the caller to remove.
            if (!source.copy(target)) {
                *problem = QStringLiteral("%1 cannot be copied: %2.")
                               .arg(QDir::toNativeSeparators(entry.filePath()), source.errorString());
                return false;
            }
            QFile::setPermissions(target, OwnerOnlyFile);
        }
    }
    return true;
}

// Builds folder `to` as a copy of `from` under a hidden name, then renames it into place.
bool copyFolder(const QString& from, const QString& to, QString* problem)
{
    QString reason;
    // makeBuildingFolder gives the hidden folder's path, or an empty string with reason set.
    const QString building = makeBuildingFolder(to, &reason);
    if (building.isEmpty()) {
        *problem =
            QStringLiteral("The folder %1 cannot be made: %2.").arg(QDir::toNativeSeparators(to), reason);
        return false;
    }
    if (copyTree(from, building, problem)) {
        // Renaming is the last step, so to only appears once it is whole. If the rename fails,
        // errno's text becomes the problem and the building folder is removed below.
        if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        *problem = QStringLiteral("The folder %1 cannot be made: %2.")
                       .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(std::strerror(errno)));
    }
    QDir(building).removeRecursively();
    return false;
}

} // namespace

QStringList demonstrationSources(const QString& executableFolder)
{
    QStringList sources;
    if (!executableFolder.isEmpty())
        sources.append(QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral("../share/kvd/demo"))));
    sources.append(QStringLiteral("/usr/share/kvd/demo"));
#ifdef KVD_BUILD_DEMO
    sources.append(QStringLiteral(KVD_BUILD_DEMO));
#endif
    // An empty executable folder adds no relative source; removeDuplicates keeps the first of
    // equal entries, so the order of preference holds.
    sources.removeDuplicates();
    return sources;
}

QString findDemonstration(const QStringList& sources)
{
    for (const QString& source : sources) {
        if (QFileInfo(QDir(source).filePath(QStringLiteral("program/") + QuestionDatabaseName)).isFile())
            return source;
    }
    return {};
}

QString demonstrationTarget()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

DemonstrationCopy copyDemonstration(const QString& source, const QString& target)
{
    DemonstrationCopy copy;
    if (target.isEmpty()) {
        copy.problem = QStringLiteral("No data folder is known for this user (HOME is not set).");
        return copy;
    }
    const QString program = QDir(target).filePath(QStringLiteral("program"));
    const QString data = QDir(target).filePath(QStringLiteral("data"));
    // isSymLink also catches a link whose target is missing, which exists() reports as absent. Any
    // such entry is checked but never copied over.
    if (QFileInfo(program).exists() || QFileInfo(program).isSymLink()) {
        const QString problem = programFolderProblem(program);
        if (problem.isEmpty()) {
            copy.programFolder = program;
            copy.existing = true;
        } else {
            copy.problem =
                QStringLiteral("The folder %1 is already there and cannot be used: %2. Move it away "
                               "and try again.")
                    .arg(QDir::toNativeSeparators(program), problem);
        }
        return copy;
    }
    if (findDemonstration({source}).isEmpty()) {
        copy.problem = QStringLiteral("The demonstration in %1 is not whole: it holds no program/%2.")
                           .arg(QDir::toNativeSeparators(source), QuestionDatabaseName);
        return copy;
    }
    if (!QDir().mkpath(target)) {
        copy.problem = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(target));
        return copy;
    }
    QFile::setPermissions(target, OwnerOnlyFolder);
    // The data folder is copied before the program folder, and only when nothing is there.
    // Existing clients are kept, and a program folder found at the start means an earlier run got
    // past the data step.
    if (!QFileInfo(data).exists() && !QFileInfo(data).isSymLink() &&
        !copyFolder(QDir(source).filePath(QStringLiteral("data")), data, &copy.problem))
        return copy;
    if (!copyFolder(QDir(source).filePath(QStringLiteral("program")), program, &copy.problem)) {
        // Another start of the program, set up at the same moment, may have put its copy there first.
        if (!QFileInfo(program).isDir() || !programFolderProblem(program).isEmpty())
            return copy;
        // The other copy is then used, just as if it had been found at the start.
        copy.problem.clear();
        copy.existing = true;
    }
    copy.programFolder = program;
    return copy;
}

} // namespace kvd
