#pragma once

#include <QString>

class QWidget;

namespace kvd {

class FolderPicker;
class KvdSettings;
struct ProgramState;

// Settles the data folder that holds the client file, asking the user for another one when it cannot be read,
// and loads the client file from it.
class DriveSelect
{
public:
    enum class Outcome { Accepted, EndProgram };

    // The drive dialog's "Browse..." asks folderPicker.
    DriveSelect(QWidget* parent, KvdSettings& settings, ProgramState& state, FolderPicker& folderPicker);

    // firstTime: at start-up the folder of kvd.ini is tried before the user is asked.
    Outcome run(bool firstTime);

private:
    enum class Attempt { Loaded, TryAnother, GiveUp };

    QString askForFolder() const;
    Attempt tryFolder(const QString& candidate);
    Outcome giveUp(bool firstTime, const QString& previousFolder);
    void warnAboutDamagedClientFile() const;

    QWidget* m_parent;
    KvdSettings& m_settings;
    ProgramState& m_state;
    FolderPicker& m_folderPicker;
};

} // namespace kvd
