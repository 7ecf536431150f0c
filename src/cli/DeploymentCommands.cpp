// build-deployment: a complete program folder and data disk from the text sources of a deployment.
//
// Everything is read and checked first; only then is anything written, so bad content changes nothing. Each
// generated file replaces its earlier version in one step, so the builder can be run again over a program
// folder; a link found under a generated file's name is replaced by the file, never written through, and a
// link where the builder keeps a folder stops it before anything is written; an existing kvd.ini only gets
// its two folder settings again. The client file of the data disk is only ever filled when it holds no client
// yet.

#include "cli/Commands.h"
#include "cli/ContentFiles.h"
#include "cli/DemoClientFile.h"
#include "cli/Narration.h"
#include "cli/QuestionTables.h"
#include "core/GeneratedFile.h"
#include "core/IniFile.h"
#include "core/InstructionFile.h"
#include "core/ProgramFolderLookup.h"
#include "records/Schema.h"
#include "sheet/SheetPrint.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <cstdio>

namespace kvdcli {

namespace {

// Only this many characters of a kvd.ini path are read back.
constexpr int SettingPathLength = 49;

// The printable blank answer sheet whose layout is the ScanItem table.
const QString AnswerSheetFile = QStringLiteral("AnswerSheet.pdf");

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

struct Options
{
    QString content;
    QString programDir;
    QString dataDir;
    bool narration = true;
};

struct TextFile
{
    QString name;
    QStringList lines;
};

struct LanguageClips
{
    QString language;
    QList<Clip> clips;
};

struct Deployment
{
    QList<TsvTable> tables; // language tables first
    // The program's answer sheet: its layout for ScanItem and its printable PDF. Both empty when the content
    // brings a ScanItem table of its own (and so a printed sheet of its own).
    QList<kvd::ScanItemRow> scanItems;
    QByteArray answerSheet;
    QList<TextFile> textFiles;
    std::optional<QList<kvd::ClientRecord>> clients; // none when the content has no sample clients
    QString dataPathSetting;                         // [Path] FilePath of kvd.ini
    QString espeak;                                  // empty: no narration
    QList<LanguageClips> narration;
};

bool loadTables(const QString& folder, Deployment& deployment, QString* error)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    QList<TsvTable> others;
    for (const QString& file : files) {
        std::optional<TsvTable> table = readTsv(QDir(folder).filePath(file), error);
        if (!table)
            return false;
        if (!isLanguageTable(table->name())) {
            others.append(*table);
            continue;
        }
        *error = checkLanguageTable(*table);
        if (!error->isEmpty())
            return false;
        deployment.tables.append(*table);
    }
    const bool hasEnglish =
        std::any_of(deployment.tables.cbegin(), deployment.tables.cend(),
                    [](const TsvTable& t) { return t.name().toUpper() == QLatin1String("ENGLISH"); });
    if (!hasEnglish) {
        *error = QStringLiteral("%1 has no English.tsv: the response grid reads the answer types from the "
                                "English table")
                     .arg(nativePath(folder));
        return false;
    }
    deployment.tables += others;
    return true;
}

bool loadTextFiles(const QString& content, Deployment& deployment, QString* error)
{
    QStringList sources;
    for (const char* folder : {"scoring", "report"}) {
        const QDir dir(QDir(content).filePath(QLatin1String(folder)));
        for (const QString& file : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
            sources.append(dir.filePath(file));
    }
    if (QFileInfo::exists(QDir(content).filePath(QStringLiteral("about.txt"))))
        sources.append(QDir(content).filePath(QStringLiteral("about.txt")));
    QStringList names;
    for (const QString& source : sources) {
        const QString name = QFileInfo(source).fileName();
        if (names.contains(name, Qt::CaseInsensitive)) {
            *error = QStringLiteral("%1 comes twice in %2").arg(name, nativePath(content));
            return false;
        }
        const std::optional<QStringList> lines = readConvertibleText(source, error);
        if (!lines)
            return false;
        names.append(name);
        deployment.textFiles.append({name, *lines});
    }
    for (const QString& required : kvd::deploymentTextFiles()) {
        if (!names.contains(required)) {
            *error = QStringLiteral("%1 is missing (looked for in %2/scoring and %2/report)")
                         .arg(required, nativePath(content));
            return false;
        }
    }
    return true;
}

bool loadClients(const QString& content, Deployment& deployment, QString* error)
{
    const QString path = QDir(content).filePath(QStringLiteral("clients/demo-clients.tsv"));
    if (!QFileInfo::exists(path))
        return true;
    deployment.clients = readDemoClients(path, error);
    return deployment.clients.has_value();
}

bool loadSettings(const Options& options, Deployment& deployment, QString* error)
{
    const QString data = QFileInfo(options.dataDir).absoluteFilePath();
    QString setting = QDir(QFileInfo(options.programDir).absoluteFilePath()).relativeFilePath(data);
    if (setting.size() > SettingPathLength)
        setting = data;
    if (setting.size() > SettingPathLength) {
        *error =
            QStringLiteral("the data folder %1 is too far from the program folder: kvd.ini keeps only %2 "
                           "characters of its path")
                .arg(nativePath(data), QString::number(SettingPathLength));
        return false;
    }
    deployment.dataPathSetting = setting;
    const QString bad = describeUnencodable(setting);
    if (!bad.isEmpty()) {
        *error = QStringLiteral("kvd.ini cannot name the data folder %1: Windows-1252 cannot hold %2")
                     .arg(nativePath(setting), bad);
        return false;
    }
    return true;
}

// Every language needs its instruction texts: the presentation shows them, and the clips Inst0..Inst3 are
// spoken from them. The file is checked and copied into the program folder whether or not clips are made,
// and the clip names of the tables are checked either way (a deployment with recorded clips needs them as
// much).
bool loadNarration(const Options& options, Deployment& deployment, QString* error)
{
    if (!options.narration) {
        say(QStringLiteral("Narration skipped (--no-narration)."));
    } else {
        deployment.espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
        if (deployment.espeak.isEmpty())
            say(QStringLiteral("Narration skipped: espeak-ng is not installed."));
    }
    const QDir questions(QDir(options.content).filePath(QStringLiteral("questions")));
    for (const TsvTable& table : deployment.tables) {
        if (!isLanguageTable(table.name()))
            continue;
        const QString name = kvd::instructionFileName(table.name());
        const QString path = questions.filePath(name);
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("%1 is missing: the on-screen test in %2 shows and speaks its texts")
                         .arg(nativePath(path), table.name());
            return false;
        }
        const std::optional<QStringList> lines = readConvertibleText(path, error);
        if (!lines)
            return false;
        const std::optional<kvd::InstructionTexts> texts =
            kvd::parseInstructionTexts(*lines, nativePath(path), error);
        if (!texts)
            return false;
        if (std::any_of(deployment.textFiles.cbegin(), deployment.textFiles.cend(),
                        [&name](const TextFile& file) {
                            return file.name.compare(name, Qt::CaseInsensitive) == 0;
                        })) {
            *error = QStringLiteral("%1 comes twice in %2").arg(name, nativePath(options.content));
            return false;
        }
        deployment.textFiles.append({name, *lines});
        const std::optional<QList<Clip>> clips = narrationClips(table, spokenInstructionTexts(*texts), error);
        if (!clips)
            return false;
        if (!deployment.espeak.isEmpty())
            deployment.narration.append({table.name(), *clips});
    }
    return true;
}

bool checkFolders(const Options& options, const Deployment& deployment, QString* error)
{
    QStringList languages;
    for (const LanguageClips& language : deployment.narration)
        languages.append(language.language);
    return languages.isEmpty() || checkClipFolders(options.programDir, languages, error);
}

bool loadAnswerSheet(Deployment& deployment, QString* error)
{
    const bool ownSheet =
        std::any_of(deployment.tables.cbegin(), deployment.tables.cend(), [](const TsvTable& t) {
            return t.name().compare(QLatin1String("ScanItem"), Qt::CaseInsensitive) == 0;
        });
    if (ownSheet) {
        say(QStringLiteral("The content brings its own ScanItem: no answer sheet is generated."));
        return true;
    }
    const kvd::SheetLayout& layout = kvd::answerSheetLayout();
    deployment.scanItems = kvd::scanItemRows(layout);
    QString failure;
    deployment.answerSheet = kvd::answerSheetPdf(layout, &failure);
    if (deployment.answerSheet.isEmpty())
        *error = QStringLiteral("cannot make the answer sheet: %1").arg(failure);
    return !deployment.answerSheet.isEmpty();
}

bool loadDeployment(const Options& options, Deployment& deployment, QString* error)
{
    return loadTables(QDir(options.content).filePath(QStringLiteral("questions")), deployment, error) &&
           loadAnswerSheet(deployment, error) && loadTextFiles(options.content, deployment, error) &&
           loadClients(options.content, deployment, error) && loadSettings(options, deployment, error) &&
           loadNarration(options, deployment, error) && checkFolders(options, deployment, error);
}

bool writeScannedClientDatabase(const QString& path, QString* error)
{
    return writeBuiltFile(
        path,
        [&path](const QString& building, QString* failure) {
            const kvd::DbError result = kvd::createScannedClientDatabase(building);
            if (!result.ok())
                *failure = QStringLiteral("cannot create %1 (%2)").arg(nativePath(path), result.detail);
            return result.ok();
        },
        error);
}

// A new kvd.ini gets the data and narration folders and the default options; in an existing one only the two
// folders are set, so options chosen since (the secret code, Num Lock) stay as they are. A link under the
// name is not the program's own kvd.ini: it is replaced by a new one and what it points at stays as it is.
bool writeSettings(const QString& path, const QString& dataPath, QString* error)
{
    if (QFileInfo(path).isSymLink() || !QFileInfo::exists(path)) {
        return writeWindowsText(path,
                                {QStringLiteral("[Path]"), QStringLiteral("FilePath=") + dataPath,
                                 QStringLiteral("SndPath=."), QStringLiteral("[Settings]"),
                                 QStringLiteral("NumLock=True"), QStringLiteral("PrintDOS=True")},
                                error);
    }
    kvd::IniFile ini(path);
    if (!ini.writeString(u"Path", u"FilePath", dataPath) ||
        !ini.writeString(u"Path", u"SndPath", QStringLiteral("."))) {
        *error = QStringLiteral("cannot update %1 (%2)").arg(nativePath(path), ini.lastError());
        return false;
    }
    return true;
}

bool writeProgramFolder(const QString& programDir, const Deployment& deployment, QString* error)
{
    const QDir dir(programDir);
    if (!QDir().mkpath(programDir)) {
        *error = QStringLiteral("cannot create the folder %1").arg(nativePath(programDir));
        return false;
    }
    if (!writeQuestionDatabase(dir.filePath(QStringLiteral("KVD32B.MDB")), deployment.tables,
                               deployment.scanItems, error) ||
        !writeScannedClientDatabase(dir.filePath(QStringLiteral("scndclnt.mdb")), error))
        return false;
    if (!deployment.answerSheet.isEmpty() &&
        !kvd::writeGeneratedFile(dir.filePath(AnswerSheetFile), deployment.answerSheet, error)) {
        *error =
            QStringLiteral("cannot write %1 (%2)").arg(nativePath(dir.filePath(AnswerSheetFile)), *error);
        return false;
    }
    for (const TextFile& file : deployment.textFiles) {
        if (!writeWindowsText(dir.filePath(file.name), file.lines, error))
            return false;
    }
    if (!writeSettings(dir.filePath(QStringLiteral("kvd.ini")), deployment.dataPathSetting, error))
        return false;
    QStringList tables;
    for (const TsvTable& table : deployment.tables)
        tables.append(table.name());
    if (!deployment.scanItems.isEmpty())
        tables.append(QStringLiteral("ScanItem"));
    say(QStringLiteral(
            "Program folder %1: KVD32B.MDB (tables %2), scndclnt.mdb, %3kvd.ini and %4 text files.")
            .arg(nativePath(programDir), tables.join(QStringLiteral(", ")),
                 deployment.answerSheet.isEmpty() ? QString() : AnswerSheetFile + QStringLiteral(", "),
                 QString::number(deployment.textFiles.size())));
    return true;
}

bool writeDataDisk(const QString& dataDir, const Deployment& deployment, QString* error)
{
    int written = 0;
    if (!writeDemoDataDisk(dataDir, deployment.clients.value_or(QList<kvd::ClientRecord>()), &written, error))
        return false;
    if (written > 0)
        say(QStringLiteral("Data disk %1: %2 sample clients written.").arg(nativePath(dataDir)).arg(written));
    else if (deployment.clients && !deployment.clients->isEmpty())
        say(QStringLiteral("Data disk %1 already holds clients: kept as it is.").arg(nativePath(dataDir)));
    return true;
}

bool writeNarration(const QString& programDir, const Deployment& deployment, QString* error)
{
    const QDir sound(QDir(programDir).filePath(QStringLiteral("KVDTest/sound")));
    for (const LanguageClips& language : deployment.narration) {
        QElapsedTimer timer;
        timer.start();
        if (!generateClips(deployment.espeak, narrationVoice(language.language), language.clips,
                           sound.filePath(language.language), error))
            return false;
        say(QStringLiteral("Narration %1: %2 clips in %3 (%4 s).")
                .arg(language.language, QString::number(language.clips.size()),
                     nativePath(sound.filePath(language.language)),
                     QString::number(double(timer.elapsed()) / 1000.0, 'f', 1)));
    }
    return true;
}

int buildDeployment(const Options& options)
{
    Deployment deployment;
    QString error;
    if (!loadDeployment(options, deployment, &error) ||
        !writeProgramFolder(options.programDir, deployment, &error) ||
        !writeDataDisk(options.dataDir, deployment, &error) ||
        !writeNarration(options.programDir, deployment, &error))
        return fail(error);
    return 0;
}

} // namespace

int buildDeploymentCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption content(QStringLiteral("content"), QStringLiteral("The content sources."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption programDir(QStringLiteral("program-dir"), QStringLiteral("The program folder."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("The data folder."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption noNarration(QStringLiteral("no-narration"), QStringLiteral("Make no clips."));
    parser.addOptions({content, programDir, dataDir, noNarration});
    const QString usage = QStringLiteral(
        "usage: kvd-cli build-deployment --content DIR --program-dir DIR --data-dir DIR [--no-narration]");
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        return fail(usage);
    const Options options{parser.value(content), parser.value(programDir), parser.value(dataDir),
                          !parser.isSet(noNarration)};
    if (options.content.isEmpty() || options.programDir.isEmpty() || options.dataDir.isEmpty())
        return fail(usage);
    if (!QFileInfo(options.content).isDir())
        return fail(QStringLiteral("no content folder %1").arg(nativePath(options.content)));
    return buildDeployment(options);
}

} // namespace kvdcli
