#pragma once

#include "app/ProgramFolderWindow.h"
#include "core/ProgramFolderLookup.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kvd {

class FolderPicker;

// Everything the choice of the program folder looks at in one run.
struct ProgramFolderContext
{
    ProgramFolderPlaces places;
    ProgramFolderSetup setup;
    QString rememberedFile; // where the folder chosen in the window is remembered
};

// The context of this run on this computer: --program-dir among arguments, KVD_PROGRAM_DIR, the executable's
// folder, the user's configuration and data folders and the installed demonstration.
ProgramFolderContext systemProgramFolderContext(const QStringList& arguments);

// The value of --program-dir DIR (or --program-dir=DIR) among the program's arguments; empty without one.
QString programDirOption(const QStringList& arguments);

// Settles the program folder at start-up: the first folder named (namedProgramFolder) when it can be used.
// A named folder that cannot be used is told in a box naming the folder, where it was named and what is
// wrong; then, as when none is named, the program folder window asks, and its choice is remembered. The
// folder as an absolute path, or nothing when the user chose Exit.
std::optional<QString> settleProgramFolder(const ProgramFolderContext& context, FolderPicker& picker);

// Options, "Change Program Folder...": the program folder window over parent. The folder chosen, when it is
// not current, remembered; empty when the user chose none or the current one.
QString changeProgramFolder(QWidget* parent, const ProgramFolderContext& context, FolderPicker& picker,
                            const QString& current);

} // namespace kvd
