#pragma once

#include "ui/MenuDialog.h"

#include <QString>
#include <QStringList>

namespace kvd {

class FolderPicker;

// What the program folder window works with.
struct ProgramFolderSetup
{
    QStringList demonstrationSources; // where an installed demonstration may be (demonstrationSources())
    QString demonstrationTarget;      // the user's folder the demonstration is copied into
    QString startFolder;              // where the folder dialog starts
    QString currentFolder; // the program folder in use (its databases are held), or empty at start-up
};

// "Program Folder": chooses the program folder when none can be used, at the first start or from Options.
// Three menu buttons: "Set Up the Demonstration" copies the installed demonstration into the user's own
// folder; "Open a Deployment Folder..." takes a folder from the folder dialog once it holds a whole
// deployment; "Exit" (or closing the window) chooses nothing. Each refusal is told in a box and the window
// stays. The window is accepted when a folder was chosen (chosenFolder()).
class ProgramFolderWindow : public MenuDialog
{
    Q_OBJECT
public:
    enum Choice { SetUpDemonstration = 0, OpenDeploymentFolder = 1, Exit = 2 };

    // The folder picker must outlive the window.
    ProgramFolderWindow(const ProgramFolderSetup& setup, FolderPicker& picker, QWidget* parent = nullptr);

    QString chosenFolder() const { return m_chosen; }

private:
    void chosen(int index) override;
    void firstShow() override;
    void setUpDemonstration();
    void openDeploymentFolder();

    ProgramFolderSetup m_setup;
    FolderPicker& m_picker;
    QString m_chosen;
};

} // namespace kvd
