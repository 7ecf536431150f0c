#pragma once

#include "records/ClientStore.h"
#include "records/Database.h"

#include <QString>
#include <array>

namespace kvd {

// Where a workflow stands; shared by every window of the program.
struct WorkflowFlags
{
    bool StepCompleted = false; // the last modal step ended with OK
    bool MenuActive = false;    // control is back at the main menu
    bool EditMode = false;
    bool ScanMode = false;
    int NameDeleted = 0;
};

// The state of one program run: the client store, the open databases, the data and narration folders and the
// workflow flags. One instance lives for the whole run; tests reset it.
struct Session
{
    ClientStore store;
    WorkflowFlags flags;
    QString FilePath; // data folder text as kvd.ini holds it
    QString SndPath;  // narration folder text
    bool PrintDOS = true;
    std::array<int, 5> SectionEnd{0, 88, 126, 145, 161};
    Database questionDb{QStringLiteral("kvd-questions")};
    Database scannedDb{QStringLiteral("kvd-scanned-clients")};

    void reset();
};

Session& session();

inline constexpr QLatin1StringView QuestionDatabaseName{"KVD32B.MDB"};
inline constexpr QLatin1StringView ScannedClientDatabaseName{"scndclnt.mdb"};
inline constexpr QLatin1StringView SettingsFileName{"kvd.ini"};

} // namespace kvd
