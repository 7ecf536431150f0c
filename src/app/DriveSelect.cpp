/*
 * Finds a data folder whose client file loads: at start-up the folder saved in kvd.ini is tried
 * first, otherwise and after each failure the drive dialog asks. tryFolder loads the clients into
 * m_state.store, warns about a damaged file, then records the folder in m_state.FilePath and
 * kvd.ini; run loops over candidates until one loads or the user gives up. giveUp then reloads the
 * folder that was in use before, when there was one.
 */
#include "app/DriveSelect.h"

#include "app/DriveSelectDialog.h"
#include "app/StartupErrors.h"
#include "core/KvdSettings.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "ui/MessageBox.h"

#include <QDir>

namespace kvd {

namespace {

// These kinds mean the folder holds no readable client file rather than a passing fault, so the
// user is offered another drive instead of a retry.
bool meansNoTestInformation(StorageError::Kind kind)
{
    switch (kind) {
    case StorageError::BadFileName:
    case StorageError::FileNotFound:
    case StorageError::DeviceIo:
    case StorageError::DriveNotReady:
    case StorageError::PathNotFound:
        return true;
    default:
        return false;
    }
}

} // namespace

DriveSelect::DriveSelect(QWidget* parent, KvdSettings& settings, ProgramState& state,
                         FolderPicker& folderPicker)
    : m_parent(parent), m_settings(settings), m_state(state), m_folderPicker(folderPicker)
{
}

QString DriveSelect::askForFolder() const
{
    DriveSelectDialog dialog(m_folderPicker, m_parent, m_state.store.dataFolder());
    dialog.exec();
    return dialog.selectedDrive();
}

DriveSelect::Outcome DriveSelect::run(bool firstTime)
{
    // Taken before any candidate is loaded, so that giving up can reload the folder in use before
    // this run.
    const QString previousFolder = m_state.store.dataFolder();
    // When not at start-up the saved path is skipped and the dialog asks at once.
    bool askUser = !firstTime;
    for (;;) {
        const QString candidate = askUser ? askForFolder() : m_settings.ReadFilePath();
        // From the second turn on the dialog always asks, so a saved path that fails is tried only
        // once.
        askUser = true;
        switch (tryFolder(candidate)) {
        case Attempt::Loaded:
            return Outcome::Accepted;
        case Attempt::TryAnother:
            continue;
        case Attempt::GiveUp:
            return giveUp(firstTime, previousFolder);
        }
    }
}

DriveSelect::Attempt DriveSelect::tryFolder(const QString& candidate)
{
    // This loop turns again only when offerRetry() accepts, loading the same candidate once more.
    for (;;) {
        const StorageError error =
            m_state.store.LoadClients(resolveDataFolder(candidate, m_state.programFolder));
        if (error.ok()) {
            warnAboutDamagedClientFile();
            // The candidate as given, not the folder it resolves to, is kept in FilePath and
            // kvd.ini.
            m_state.FilePath = candidate;
            // A failed save only warns: the folder stays loaded and is still accepted.
            if (!m_settings.SaveFilePath(candidate))
                MessageBox::show(m_parent, QStringLiteral("Settings Not Saved"),
                                 QStringLiteral("The data drive could not be saved in kvd.ini:\n%1")
                                     .arg(m_settings.lastError()),
                                 MessageBox::Exclamation);
            return Attempt::Loaded;
        }
        if (meansNoTestInformation(error.kind)) {
            const auto answer = MessageBox::show(
                m_parent, QString(),
                QStringLiteral("No test information found on drive %1, would you like to try another drive?")
                    .arg(candidate),
                MessageBox::Question, MessageBox::Yes | MessageBox::No);
            return answer == MessageBox::Yes ? Attempt::TryAnother : Attempt::GiveUp;
        }
        // Any other error offers a retry; declining gives up.
        if (!offerRetry(m_parent, StartupFailure::from(error)))
            return Attempt::GiveUp;
    }
}

void DriveSelect::warnAboutDamagedClientFile() const
{
    const ClientStore& store = m_state.store;
    QString problem;
    // When both faults are present only the extra-records message is shown.
    if (store.hadExtraRecords())
        problem = QStringLiteral("holds more than %1 clients; only the first %1 are shown.")
                      .arg(ClientStore::MaxClients);
    else if (store.partialRecordBytes() != 0)
        problem =
            QStringLiteral("ends with %1 bytes that are not a whole client record; they are not shown as "
                           "a client.")
                .arg(store.partialRecordBytes());
    if (problem.isEmpty())
        return;
    MessageBox::show(m_parent, QStringLiteral("Client File Damaged"),
                     QStringLiteral("The client file %1 %2\n\nNothing in the file has been changed. "
                                    "Keep a copy of this data disk before adding or editing clients.")
                         .arg(QDir::toNativeSeparators(store.clientFilePath()), problem),
                     MessageBox::Exclamation);
}

DriveSelect::Outcome DriveSelect::giveUp(bool firstTime, const QString& previousFolder)
{
    // At start-up, or when no folder was loaded before, there is nothing to fall back to.
    if (firstTime || previousFolder.isEmpty())
        return Outcome::EndProgram;
    // previousFolder is the store's own data folder, so it is loaded directly without
    // resolveDataFolder.
    if (m_state.store.LoadClients(previousFolder).ok())
        return Outcome::Accepted;
    MessageBox::show(m_parent, QString(),
                     QStringLiteral("Reload of original data disk failed, aborting Program"),
                     MessageBox::Critical);
    return Outcome::EndProgram;
}

} // namespace kvd
