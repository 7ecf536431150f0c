/*
 * Runs start-up as a chain of steps, some done at once and some started by signals. run() opens
 * both databases and reads the settings file into the shared ProgramState, lets DriveSelect settle
 * the data disk, then shows the splash. The splash's fadeFinished signal starts the client load,
 * and its finished signal ends the chain. A failing step can be retried through offerRetry, and a
 * refusal leads to end(false). The splash is owned by m_splash until dropSplash hands it to
 * deleteLater.
 */
#include "app/ProgramStartUp.h"

#include "app/DriveSelect.h"
#include "app/StartupErrors.h"
#include "core/KvdSettings.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"

namespace kvd {

ProgramStartUp::ProgramStartUp(ProgramState& state, FolderPicker& folderPicker, AboutTiming splashTiming,
                               QWidget* dialogParent)
    : m_state(state), m_folderPicker(folderPicker), m_splashTiming(splashTiming), m_dialogParent(dialogParent)
{
}

ProgramStartUp::~ProgramStartUp() = default;

void ProgramStartUp::run()
{
    if (!openDatabases()) {
        end(false);
        return;
    }
    KvdSettings settings(programFileOf(m_state, SettingsFileName));
    m_state.FilePath = settings.GetINIFilePath();
    m_state.SndPath = settings.GetINISndPath();
    m_state.secretCode = settings.secretCode();
    m_state.textSize = settings.textSize();
    // When the drive selection ends the program, finished(false) still comes later through the
    // event loop.
    if (DriveSelect(m_dialogParent, settings, m_state, m_folderPicker).run(true) ==
        DriveSelect::Outcome::EndProgram) {
        end(false);
        return;
    }
    // The splash reveals its logo, then the clients are loaded; closing the splash holds it a few seconds
    // more, and start-up ends when it has closed.
    m_splash = std::make_unique<AboutWindow>(nullptr, m_splashTiming, m_state.programFolder);
    m_splash->setSplash(true);
    // A single-shot connection, so the clients are loaded once even if the splash fades again.
    connect(m_splash.get(), &AboutWindow::fadeFinished, this, &ProgramStartUp::loadClientsBehindSplash,
            Qt::SingleShotConnection);
    m_splash->show();
}

bool ProgramStartUp::openDatabases()
{
    struct Opening
    {
        Database& database;
        QLatin1StringView fileName;
    };
    // The question database is opened first, then the scanned-client database; giving up on the
    // first means the second is never tried.
    for (Opening opening : {Opening{m_state.questionDb, QuestionDatabaseName},
                            Opening{m_state.scannedDb, ScannedClientDatabaseName}}) {
        // Loops until the open succeeds or the user declines; StartupFailure::from sorts each
        // error into the box the user sees.
        for (;;) {
            const DbError error = opening.database.open(programFileOf(m_state, opening.fileName));
            if (error.ok())
                break;
            if (!offerRetry(nullptr, StartupFailure::from(error)))
                return false;
        }
    }
    return true;
}

void ProgramStartUp::loadClientsBehindSplash()
{
    for (;;) {
        // The data folder is the ini path resolved against the program folder.
        const StorageError error =
            m_state.store.LoadClients(resolveDataFolder(m_state.FilePath, m_state.programFolder));
        if (error.ok())
            break;
        // The retry box sits over the splash; on refusal the splash is hidden at once rather than
        // held for its closing delay.
        if (!offerRetry(m_splash.get(), StartupFailure::from(error))) {
            dropSplash();
            end(false);
            return;
        }
    }
    // Connected before closeSplash, so the finished signal that comes after the extra seconds
    // cannot be missed.
    connect(
        m_splash.get(), &QDialog::finished, this,
        [this] {
            dropSplash();
            end(true);
        },
        Qt::SingleShotConnection);
    m_splash->closeSplash();
}

// Closes the splash at once and lets it go. It may be the sender of the signal being handled, so it is
// deleted from the event loop.
void ProgramStartUp::dropSplash()
{
    if (!m_splash)
        return;
    m_splash->hide();
    // release() gives up ownership, so the unique_ptr does not delete a window that may still be
    // inside its own signal.
    m_splash.release()->deleteLater();
}

void ProgramStartUp::end(bool ready)
{
    // Queued, so a listener that exits or deletes objects does so only after the current call has
    // returned.
    QMetaObject::invokeMethod(
        this, [this, ready] { Q_EMIT finished(ready); }, Qt::QueuedConnection);
}

} // namespace kvd
