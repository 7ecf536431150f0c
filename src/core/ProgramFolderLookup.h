#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kvd {

// Where the program folder of this start was named, in the order the places are asked.
enum class ProgramFolderOrigin {
    Option,      // kvd --program-dir DIR
    Environment, // KVD_PROGRAM_DIR
    Executable, // the executable's own folder, which holds kvd.ini (a copy unpacked into a folder of its own)
    Remembered, // the folder chosen in the program folder window at an earlier start
};

// What each place names at this start; an empty text names nothing.
struct ProgramFolderPlaces
{
    QString option;
    QString environment;
    QString executableFolder;
    QString remembered;
};

struct NamedProgramFolder
{
    QString folder;
    ProgramFolderOrigin origin;
};

// The program folder the first place names: the option, the environment, the executable's folder when it
// holds kvd.ini, the remembered folder. Nothing when no place names one (the program folder window then
// asks the user).
std::optional<NamedProgramFolder> namedProgramFolder(const ProgramFolderPlaces& places);

// How a message names the place a folder came from ("named by --program-dir").
QString describeOrigin(ProgramFolderOrigin origin);

// Why a named program folder cannot be used, as a clause ("it does not exist", "it holds no KVD32B.MDB");
// empty when it can: an existing, writable folder with a writable KVD32B.MDB.
QString programFolderProblem(const QString& folder);

// Why a folder chosen as a deployment cannot be used, as a clause; empty when it can. Beyond
// programFolderProblem: KVD32B.MDB opens as a sound database with an English question table, and the
// scoring data and the report texts are there. kvd.ini may be missing.
QString deploymentFolderProblem(const QString& folder);

// The scoring data and report texts a deployment keeps in its program folder.
const QStringList& deploymentTextFiles();

// The file, in the user's configuration folder, that remembers the chosen program folder; empty when the user
// has no configuration folder (no home folder).
QString rememberedFolderFile();
// The folder remembered in that file; empty when none is (or the file cannot be read).
QString readRememberedFolder(const QString& file);
// Stores folder (as an absolute path) in that file; false with *error set when it cannot be written.
bool rememberFolder(const QString& file, const QString& folder, QString* error);

} // namespace kvd
