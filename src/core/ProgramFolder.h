#pragma once

#include <QString>

namespace kvd {

// The folder of the program's own files (databases, settings, report texts): the folder start-up settled on
// (useProgramFolder), else the environment variable KVD_PROGRAM_DIR when set and not empty, else the folder
// of the executable.
QString programFolder();

// Makes folder the program folder of this run. Start-up calls it once, before any window opens.
void useProgramFolder(const QString& folder);

// A file of the program folder.
QString programFile(const QString& name);

// The data folder text of kvd.ini as a local path: backslashes become '/', and a relative text (such as the
// drive "a:") is taken inside the program folder. Absolute paths are kept. An empty text names no folder
// (an empty result, which no client file is found in), not the program folder.
QString resolveDataFolder(const QString& filePath);
// The same for the given program folder.
QString resolveDataFolder(const QString& filePath, const QString& programFolder);

// True when the existing folder `inner` is `outer` or lies anywhere below it, links resolved on both sides.
// False when either cannot be resolved (is missing) or is empty.
bool isWithinFolder(const QString& inner, const QString& outer);

} // namespace kvd
