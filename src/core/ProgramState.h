#pragma once

#include "core/ScanSettings.h"
#include "core/TextSize.h"
#include "records/ClientStore.h"
#include "records/Database.h"

#include <QString>

namespace kvd {

// The state of one program run: the client store, the open databases, and the folders and options read at
// start-up. The application owns one for the whole run and hands it to what needs it; tests build their own.
// Only one may exist at a time, since the databases' connections are named.
struct ProgramState
{
    QString programFolder; // the folder of kvd.ini and the databases, settled at start-up
    ClientStore store;
    QString FilePath;                         // data folder text as kvd.ini holds it
    QString SndPath;                          // narration folder text
    QString secretCode = QStringLiteral("K"); // the supervisor's code, as kvd.ini gives it (upper case)
    bool PrintDOS = true;
    TextSize textSize;         // the size the on-screen test's text starts at, as kvd.ini gives it
    ScanSettings scanSettings; // the batch scan settings last confirmed (kvdtest.ini)
    Database questionDb{QStringLiteral("kvd-questions")};
    Database scannedDb{QStringLiteral("kvd-scanned-clients")};
};

// A file of the state's program folder.
inline QString programFileOf(const ProgramState& state, QLatin1StringView name)
{
    return QString(state.programFolder).append(u'/').append(name);
}

inline constexpr QLatin1StringView QuestionDatabaseName{"KVD32B.MDB"};
inline constexpr QLatin1StringView ScannedClientDatabaseName{"scndclnt.mdb"};
inline constexpr QLatin1StringView SettingsFileName{"kvd.ini"};

} // namespace kvd
