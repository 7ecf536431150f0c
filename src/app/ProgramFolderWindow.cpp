/*
 * A modal menu window with three choices: set up the demonstration, open a deployment folder, or
 * exit. MenuDialog supplies the menu buttons and the help line and calls chosen() with the index
 * picked. The two folder choices store m_chosen and accept the window; Exit rejects it, and the
 * caller then reads chosenFolder(). A failed step shows a message and leaves the window open for
 * another choice.
 */
#include "app/ProgramFolderWindow.h"

#include "core/DemonstrationSetup.h"
#include "core/ProgramFolderLookup.h"
#include "core/ProgramTitle.h"
#include "ui/FolderPicker.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvd {

namespace {

// Listed in the order of the SetUpDemonstration, OpenDeploymentFolder and Exit indexes that
// chosen() switches on.
constexpr MenuChoiceText Choices[] = {
    {"Set Up the Demonstration",
     "Copy the demonstration (invented content, for trying the program) into your own folder."},
    {"Open a Deployment Folder...",
     "Choose the folder of a deployment: KVD32B.MDB, scoring data and report texts."},
    {"Exit", "Quit the program."},
};

} // namespace

ProgramFolderWindow::ProgramFolderWindow(const ProgramFolderSetup& setup, FolderPicker& picker,
                                         QWidget* parent)
    : MenuDialog(QStringLiteral("frmProgramFolder"), QStringLiteral("%1 Program Folder").arg(ProgramTitle),
                 Exit, parent),
      m_setup(setup), m_picker(picker)
{
    auto* intro = new QLabel(
        QStringLiteral("%1 keeps its question database, scoring data and report texts in a program folder. "
                       "Choose one to go on.")
            .arg(ProgramTitle),
        this);
    intro->setObjectName(QStringLiteral("lblIntro"));
    intro->setWordWrap(true);
    // Plain text, so the product title is never read as markup.
    intro->setTextFormat(Qt::PlainText);

    auto* frame = new QGroupBox(QStringLiteral("Program Folder"), this);
    frame->setObjectName(QStringLiteral("fraProgramFolder"));
    menu()->addChoices(Choices, frame, new QVBoxLayout(frame));

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(frame);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    layout->addWidget(helpLine());
    setMinimumSize(640, 360);
}

void ProgramFolderWindow::firstShow()
{
    // Runs when the window first shows: the focus starts on the demonstration choice.
    menu()->button(SetUpDemonstration)->setFocus(Qt::OtherFocusReason);
}

void ProgramFolderWindow::chosen(int index)
{
    switch (index) {
    case SetUpDemonstration:
        setUpDemonstration();
        break;
    case OpenDeploymentFolder:
        openDeploymentFolder();
        break;
    default:
        // Exit, and any other index, rejects the window, so chooseAndRemember gets nothing.
        reject();
        break;
    }
}

void ProgramFolderWindow::setUpDemonstration()
{
    const QString title = QStringLiteral("Demonstration");
    // Looked for now, not at start-up: the demonstration may have been installed since.
    const QString demonstration = findDemonstration(m_setup.demonstrationSources);
    if (demonstration.isEmpty()) {
        MessageBox::show(
            this, title,
            QStringLiteral("The demonstration is not installed. Install the package kvd-demo, or "
                           "open the folder of a deployment."),
            MessageBox::Exclamation);
        return;
    }
    // An empty programFolder means the copy failed and problem says why. existing is set when an
    // earlier copy in the target is reused.
    const DemonstrationCopy copy = copyDemonstration(demonstration, m_setup.demonstrationTarget);
    if (copy.programFolder.isEmpty()) {
        MessageBox::show(this, title,
                         QStringLiteral("The demonstration cannot be set up.\n\n") + copy.problem,
                         MessageBox::Critical);
        return;
    }
    const QString where = copy.existing
                              ? QStringLiteral("The demonstration set up earlier in %1 is used again")
                              : QStringLiteral("The demonstration is set up in %1");
    MessageBox::show(this, title,
                     where.arg(QDir::toNativeSeparators(copy.programFolder)) +
                         QStringLiteral(": its statements, scoring data, report texts and sample clients are "
                                        "invented for trying the program, not a validated instrument."),
                     MessageBox::Information);
    // The window accepts only after the user has read which folder is used.
    m_chosen = copy.programFolder;
    accept();
}

void ProgramFolderWindow::openDeploymentFolder()
{
    // Browsing starts at setup.startFolder: the home folder at start-up, or the current program
    // folder when changing it.
    const QString folder =
        m_picker.pickFolder(this, QStringLiteral("Open a Deployment Folder"), m_setup.startFolder);
    // A cancelled picker keeps the window open.
    if (folder.isEmpty())
        return;
    const bool current =
        !m_setup.currentFolder.isEmpty() &&
        QFileInfo(folder).canonicalFilePath() == QFileInfo(m_setup.currentFolder).canonicalFilePath();
    // The folder already in use, compared as canonical paths so different spellings match, skips
    // the deployment check and is accepted as it is.
    const QString problem = current ? QString() : deploymentFolderProblem(folder);
    if (!problem.isEmpty()) {
        MessageBox::show(this, QStringLiteral("Program Folder"),
                         QStringLiteral("The folder %1 cannot be used as a program folder: %2.")
                             .arg(QDir::toNativeSeparators(folder), problem),
                         MessageBox::Exclamation);
        return;
    }
    // Stored as a cleaned absolute path, the same form as the demonstration's folder.
    m_chosen = QDir::cleanPath(QDir(folder).absolutePath());
    accept();
}

} // namespace kvd
