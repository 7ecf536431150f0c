/*
 * Settles where the program folder comes from and whether it can be used. namedProgramFolder picks
 * the first place that names a folder, and describeOrigin words that place for messages.
 * programFolderProblem and deploymentFolderProblem give the first reason a folder fails. The
 * remembered-folder functions keep the user's choice in a small INI file through QSettings. The
 * checks return clauses, not flags, so a caller can put them into a sentence after the folder's
 * name.
 */
#include "core/ProgramFolderLookup.h"

#include "core/ProgramState.h"
#include "records/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kvd {

namespace {

const QString RememberedKey = QStringLiteral("ProgramFolder");

} // namespace

std::optional<NamedProgramFolder> namedProgramFolder(const ProgramFolderPlaces& places)
{
    // The order sets priority: the option beats the environment even when both name a folder, and
    // no folder's existence is checked here.
    if (!places.option.isEmpty())
        return NamedProgramFolder{places.option, ProgramFolderOrigin::Option};
    if (!places.environment.isEmpty())
        return NamedProgramFolder{places.environment, ProgramFolderOrigin::Environment};
    // The executable's folder counts only when kvd.ini is in it, so a copy without one falls
    // through to the remembered folder.
    if (!places.executableFolder.isEmpty() &&
        QFileInfo::exists(QDir(places.executableFolder).filePath(QString(SettingsFileName))))
        return NamedProgramFolder{places.executableFolder, ProgramFolderOrigin::Executable};
    if (!places.remembered.isEmpty())
        return NamedProgramFolder{places.remembered, ProgramFolderOrigin::Remembered};
    return std::nullopt;
}

QString describeOrigin(ProgramFolderOrigin origin)
{
    switch (origin) {
    case ProgramFolderOrigin::Option:
        return QStringLiteral("named by --program-dir");
    case ProgramFolderOrigin::Environment:
        return QStringLiteral("named by KVD_PROGRAM_DIR");
    case ProgramFolderOrigin::Executable:
        return QStringLiteral("the program's own folder");
    case ProgramFolderOrigin::Remembered:
        return QStringLiteral("chosen at an earlier start");
    }
    // Reached only for a value outside the four named origins, and gives an empty text.
    return {};
}

QString programFolderProblem(const QString& folder)
{
    // The checks go from the folder inward to the database file, and the first that fails is the
    // one reported.
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("it does not exist");
    if (!info.isDir())
        return QStringLiteral("it is not a folder");
    if (!info.isWritable())
        return QStringLiteral("it cannot be written to");
    const QFileInfo database(QDir(folder).filePath(QString(QuestionDatabaseName)));
    if (!database.exists())
        return QStringLiteral("it holds no %1").arg(QuestionDatabaseName);
    if (!database.isFile())
        return QStringLiteral("its %1 is not a file").arg(QuestionDatabaseName);
    if (!database.isWritable())
        return QStringLiteral("its %1 cannot be written to").arg(QuestionDatabaseName);
    return {};
}

const QStringList& deploymentTextFiles()
{
    static const QStringList names = {
        QStringLiteral("KVDB.TXT"),  QStringLiteral("KVDRPT.TXT"), QStringLiteral("KVDTRU.TXT"),
        QStringLiteral("KVDVA.TXT"), QStringLiteral("KVDAD.TXT"),  QStringLiteral("KVDAL.TXT"),
        QStringLiteral("KVDDG.TXT"), QStringLiteral("KVDAS.TXT"),  QStringLiteral("KVDVI.TXT"),
        QStringLiteral("KVDDI.TXT"), QStringLiteral("KVDJU.TXT"),  QStringLiteral("KVDSE.TXT"),
        QStringLiteral("KVDSC.TXT")};
    return names;
}

QString deploymentFolderProblem(const QString& folder)
{
    QString problem = programFolderProblem(folder);
    if (!problem.isEmpty())
        return problem;
    {
        // The connection name differs from those ProgramState gives its databases, and the block
        // ends this Database's life before the text files are looked at.
        Database database(QStringLiteral("deployment-check"));
        const DbError error = database.open(QDir(folder).filePath(QString(QuestionDatabaseName)));
        if (!error.ok())
            return QStringLiteral("its %1 cannot be opened (%2)").arg(QuestionDatabaseName, error.detail);
        // The table name matches without regard to case, so a table named ENGLISH passes.
        if (!database.tableNames().contains(QStringLiteral("English"), Qt::CaseInsensitive))
            problem = QStringLiteral("its %1 holds no English question table").arg(QuestionDatabaseName);
    }
    if (!problem.isEmpty())
        return problem;
    QStringList missing;
    // Every missing file is gathered so that one message names them all, for example "KVDB.TXT,
    // KVDSC.TXT".
    for (const QString& name : deploymentTextFiles()) {
        if (!QFileInfo(QDir(folder).filePath(name)).isFile())
            missing.append(name);
    }
    if (!missing.isEmpty())
        return QStringLiteral("it lacks the scoring and report files %1")
            .arg(missing.join(QStringLiteral(", ")));
    return {};
}

QString rememberedFolderFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty()) // no home folder: nothing is remembered, rather than a file in the working folder
        return {};
    return QDir(folder).filePath(QStringLiteral("kvd.conf"));
}

QString readRememberedFolder(const QString& file)
{
    // A missing file reads as nothing remembered, and QSettings is never asked.
    if (!QFileInfo(file).isFile())
        return {};
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(RememberedKey).toString();
}

bool rememberFolder(const QString& file, const QString& folder, QString* error)
{
    if (file.isEmpty()) {
        *error = QStringLiteral("no configuration folder is known for this user (HOME is not set)");
        return false;
    }
    // The configuration folder may not exist yet on a first start; mkpath makes every missing
    // level.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        *error = QStringLiteral("the folder %1 cannot be made")
                     .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
        return false;
    }
    QSettings settings(file, QSettings::IniFormat);
    // absoluteFilePath resolves a relative folder against the working folder but leaves links
    // unresolved.
    settings.setValue(RememberedKey, QFileInfo(folder).absoluteFilePath());
    // Syncing before the status is read makes a failed write show up here rather than when
    // settings is destroyed.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

} // namespace kvd
