#pragma once

// A throw-away program folder with both databases, kvd.ini and a data folder, for tests of the windows.

#include "FakeNumLockKey.h"
#include "FakeScannerSource.h"
#include "FixedClock.h"
#include "RecordingNarrationPlayer.h"
#include "RecordingPrinter.h"
#include "ScriptedFolderPicker.h"
#include "ScriptedSaveFilePicker.h"
#include "TestClients.h"
#include "TestSupport.h"
#include "app/AboutWindow.h"
#include "app/Devices.h"
#include "app/MainWindow.h"
#include "app/ProgramStartUp.h"
#include "core/ProgramState.h"
#include "records/Schema.h"
#include "scanner/ScannerChecks.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace kvdtest {

struct ProgramFixture
{
    QTemporaryDir root;
    kvd::ProgramState state;
    RecordingNarrationPlayer narration;

    ProgramFixture()
    {
        QDir().mkpath(programDir());
        QDir().mkpath(dataDir());
        if (!kvd::createQuestionDatabase(programFile("KVD32B.MDB")).ok() ||
            !kvd::createScannedClientDatabase(programFile("scndclnt.mdb")).ok())
            qFatal("cannot create the test databases");
        writeIni(QStringLiteral("[Path]\r\nFilePath=%1\r\n").arg(dataDir()));
        state.programFolder = programDir();
    }

    QString programDir() const { return root.filePath(QStringLiteral("program")); }
    QString dataDir() const { return root.filePath(QStringLiteral("data")); }
    QString programFile(const char* name) const { return programDir() + u'/' + QLatin1String(name); }
    QString clientFile() const { return dataDir() + QStringLiteral("/DATA401.KVD"); }

    void writeIni(const QString& text) const { writeFile(programFile("kvd.ini"), text.toLatin1()); }
    QString ini() const { return QString::fromLatin1(readFile(programFile("kvd.ini"))); }

    // A client file of clients with a name and nothing else.
    void writeClients(const QStringList& names) const { writeClients(namedClients(names)); }
    void writeClients(const QList<kvd::ClientRecord>& clients) const
    {
        writeFile(clientFile(), clientFileBytes(clients));
    }
};

// Every window test starts from a clean program state with message boxes answered by the test.
inline void resetProgramState()
{
    kvd::MessageBox::setTestMode(true);
    kvd::MessageBox::resetTestState();
}

// A test double for every device of the program. The folder and save dialogs answer as if cancelled until
// given answers.
struct DeviceDoubles
{
    FakeNumLockKey numLock;
    FixedClock clock;
    RecordingPrinter printer;
    ScriptedFolderPicker folders;
    ScriptedSaveFilePicker saveFiles;
    RecordingNarrationPlayer narration;
    FakeScannerSource scanner;
    kvd::ScannerChecks scannerChecks{scanner}; // goes before the source

    kvd::Devices devices() { return {numLock, clock, printer, folders, saveFiles, narration, scannerChecks}; }
};

// The splash of window tests: every reveal and hold step a millisecond.
inline constexpr kvd::AboutTiming QuickSplash{std::chrono::milliseconds(1), std::chrono::milliseconds(1)};

enum class StartUp { Ready, Ended, Unfinished };

// Runs the start-up on state to its end, as the program does, with the drive selection over window; when it
// ends ready the window opens its main menu (it is not shown).
inline StartUp runStartUp(kvd::MainWindow& window, kvd::ProgramState& state, kvd::FolderPicker& folders,
                          int timeoutMs = 10000)
{
    kvd::ProgramStartUp startUp(state, folders, QuickSplash, &window);
    QSignalSpy finished(&startUp, &kvd::ProgramStartUp::finished);
    startUp.run();
    if (finished.isEmpty() && !finished.wait(timeoutMs))
        return StartUp::Unfinished;
    if (!finished.first().first().toBool())
        return StartUp::Ended;
    window.openMainMenu();
    return StartUp::Ready;
}

// Runs code against the next modal window once it is shown.
template <typename Code> void whenModalShown(Code code)
{
    QTimer::singleShot(0, [code] {
        QWidget* modal = nullptr;
        for (int tries = 0; tries < 200 && !modal; ++tries) {
            modal = QApplication::activeModalWidget();
            if (!modal)
                QTest::qWait(10);
        }
        code(modal);
    });
}

} // namespace kvdtest
