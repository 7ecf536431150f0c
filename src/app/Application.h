#pragma once

#include <QString>

#include <optional>

namespace kvd {

// What kvd answers at once, before it opens a window (so also without a display): its help for --help or
// -h, its version for --version; nothing for any other command line.
std::optional<QString> commandLineAnswer(int argc, char* argv[]);

class InstanceGuard;

// Names the program for Qt. No display name is set, so title bars show each window's own caption alone.
void configureApplication();

// Claims the program folder for this copy. When another copy holds it, that copy is asked to come to the
// front; when it does not answer, or the folder cannot be checked at all, the user is told why this copy
// does not start. True when this copy may run.
bool claimProgramFolder(InstanceGuard& guard);

} // namespace kvd
