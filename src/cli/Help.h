#pragma once

// The help kvd-cli prints: the whole program's (one line per command) and each command's (what it does and
// every option). It is the source of the manual page.

#include <QString>

#include <optional>

namespace kvdcli {

QString programHelp();
// Nothing for a name that is no command.
std::optional<QString> commandHelp(const QString& command);
// True for a name of a command.
bool isCommand(const QString& command);

} // namespace kvdcli
