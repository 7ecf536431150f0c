#pragma once

// The commands of kvd-cli. Each takes its arguments after the command name (argument 0 is the command) and
// returns the exit code: 0 on success; on failure one line on stderr (through fail()) and non-zero.

#include <QString>
#include <QStringList>

namespace kvdcli {

int fail(const QString& message);

int createDatabasesCommand(const QStringList& arguments);
int createDemoClientsCommand(const QStringList& arguments);
int buildDeploymentCommand(const QStringList& arguments);

} // namespace kvdcli
