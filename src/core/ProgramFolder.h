#pragma once

#include <QString>

namespace kvd {

// The data folder text of kvd.ini as a local path: backslashes become '/', and a relative text (such as the
// drive "a:") is taken inside programFolder. Absolute paths are kept. An empty text names no folder (an empty
// result, which no client file is found in), not the program folder.
QString resolveDataFolder(const QString& filePath, const QString& programFolder);

// True when the existing folder `inner` is `outer` or lies anywhere below it, links resolved on both sides.
// False when either cannot be resolved (is missing) or is empty.
bool isWithinFolder(const QString& inner, const QString& outer);

} // namespace kvd
