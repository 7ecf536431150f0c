/*
 * Settles the program folder at start-up and when the user asks to change it. The context lists
 * candidate places: the --program-dir argument, KVD_PROGRAM_DIR, the executable's folder and the
 * remembered folder. settleProgramFolder takes the first named folder when programFolderProblem
 * finds nothing wrong with it. Otherwise it shows the problem and lets ProgramFolderWindow ask,
 * through chooseAndRemember, which writes the choice to the remembered file. Every folder handed
 * back is an absolute, cleaned path.
 */
#include "app/ProgramFolderStart.h"

#include "core/DemonstrationSetup.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kvd {

namespace {

const QString OptionName = QStringLiteral("--program-dir");

QString absolute(const QString& folder)
{
    // Makes a relative path absolute and removes "." and "..": "data/../kvd" from /home/u gives
    // /home/u/kvd.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The window's choice, remembered; nothing when the user chose none.
std::optional<QString> chooseAndRemember(QWidget* parent, const ProgramFolderContext& context,
                                         FolderPicker& picker)
{
    ProgramFolderWindow window(context.setup, picker, parent);
    // A cancelled window or an empty choice yields nothing; nothing is remembered then.
    if (window.exec() != QDialog::Accepted || window.chosenFolder().isEmpty())
        return std::nullopt;
    const QString chosen = absolute(window.chosenFolder());
    QString error;
    // Failing to remember only warns; the chosen folder is still used for this run.
    if (!rememberFolder(context.rememberedFile, chosen, &error))
        MessageBox::show(
            parent, QStringLiteral("Program Folder"),
            QStringLiteral("The program folder %1 is used now, but it cannot be remembered for the "
                           "next start: %2.")
                .arg(QDir::toNativeSeparators(chosen), error),
            MessageBox::Exclamation);
    return chosen;
}

} // namespace

QString programDirOption(const QStringList& arguments)
{
    // Index 0, the program's own path, is skipped, and the first occurrence wins. A bare
    // "--program-dir" as the last argument yields empty. "--program-dir=/srv/kvd" yields
    // "/srv/kvd" through mid(14).
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == OptionName)
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (arguments[i].startsWith(OptionName + u'='))
            return arguments[i].mid(OptionName.size() + 1);
    }
    return {};
}

ProgramFolderContext systemProgramFolderContext(const QStringList& arguments)
{
    ProgramFolderContext context;
    context.rememberedFile = rememberedFolderFile();
    const QString executableFolder = QCoreApplication::applicationDirPath();
    // The candidate places in this order; namedProgramFolder picks from them.
    context.places = {programDirOption(arguments), qEnvironmentVariable("KVD_PROGRAM_DIR"), executableFolder,
                      readRememberedFolder(context.rememberedFile)};
    context.setup.demonstrationSources = demonstrationSources(executableFolder);
    context.setup.demonstrationTarget = demonstrationTarget();
    context.setup.startFolder = QDir::homePath();
    return context;
}

std::optional<QString> settleProgramFolder(const ProgramFolderContext& context, FolderPicker& picker)
{
    if (const std::optional<NamedProgramFolder> named = namedProgramFolder(context.places)) {
        const QString problem = programFolderProblem(named->folder);
        if (problem.isEmpty())
            return absolute(named->folder);
        MessageBox::show(
            nullptr, QStringLiteral("Program Folder"),
            QStringLiteral("The program folder %1 (%2) cannot be used: %3.\n\nChoose a program "
                           "folder in the window that follows.")
                .arg(QDir::toNativeSeparators(named->folder), describeOrigin(named->origin), problem),
            MessageBox::Exclamation);
    }
    return chooseAndRemember(nullptr, context, picker);
}

QString changeProgramFolder(QWidget* parent, const ProgramFolderContext& context, FolderPicker& picker,
                            const QString& current)
{
    // A copy, so the window starts at and knows the current folder without changing the caller's
    // context.
    ProgramFolderContext here = context;
    here.setup.startFolder = current;
    here.setup.currentFolder = current;
    const std::optional<QString> chosen = chooseAndRemember(parent, here, picker);
    // Choosing the folder already in use, compared as canonical paths, returns empty, although
    // chooseAndRemember has already remembered it.
    if (!chosen || QFileInfo(*chosen).canonicalFilePath() == QFileInfo(current).canonicalFilePath())
        return {};
    return *chosen;
}

} // namespace kvd
