#pragma once

// The commands of kvd-cli. Each takes its arguments after the command name (argument 0 is the command) and
// returns the exit code: 0 on success; on failure one line on stderr (through fail()) and non-zero.

#include <QString>
#include <QStringList>

namespace kvdcli {

int fail(const QString& message);

int createDatabasesCommand(const QStringList& arguments);
int buildDeploymentCommand(const QStringList& arguments);
int reportCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);
int answerSheetCommand(const QStringList& arguments);
int renderSheetCommand(const QStringList& arguments);
int readSheetCommand(const QStringList& arguments);

// True when the command line asks for printing, a PDF or a drawn sheet, which need a GUI application (fonts,
// paint devices); then also chooses the offscreen platform when there is no display.
bool needsGuiApplication(int argc, char* argv[]);

} // namespace kvdcli
