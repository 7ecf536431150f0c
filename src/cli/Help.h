#pragma once

// The commands of kvd-cli and the help it prints: the whole program's (one line per command) and each
// command's (what it does and every option). The help is the source of the manual page.

#include <QString>
#include <QStringList>

#include <vector>

namespace kvdcli {

struct CommandOption
{
    const char* name; // as typed, with its value
    const char* text;
};

struct Command
{
    const char* name;
    const char* summary; // one line
    const char* usage;   // after "kvd-cli "
    const char* description;
    std::vector<CommandOption> options;
    int (*run)(const QStringList& arguments);
};

// The command of that name, or null.
const Command* findCommand(const QString& name);

QString programHelp();
QString commandHelp(const Command& command);

} // namespace kvdcli
