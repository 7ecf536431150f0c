#pragma once

#include <QString>

namespace kvd {

// The folder of the program's own files (databases, settings, report texts): the environment variable
// KVD_PROGRAM_DIR when set and not empty, else the folder of the executable.
QString programFolder();

// A file of the program folder.
QString programFile(const QString& name);

// The data folder text of kvd.ini as a local path: backslashes become '/', and a relative text (such as the
// drive "a:") is taken inside the program folder. Absolute paths are kept. An empty text names no folder
// (an empty result, which no client file is found in), not the program folder.
QString resolveDataFolder(const QString& filePath);

} // namespace kvd
