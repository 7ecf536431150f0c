/*
 * A dialog listing mounted volumes that could hold a data disk, together with the current folder
 * and any folder picked with Browse..., and reporting the chosen one through selectedDrive(). Each
 * combo box item shows the folder (with the volume name in brackets) and stores the bare folder as
 * item data, which m_selectedDrive follows. Every way out, whether Done, Return in the list,
 * Escape or the close button, accepts, so the caller always reads whatever is selected.
 */
#include "DriveSelectDialog.h"

#include "ui/FolderPicker.h"
#include "ui/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace kvd {

namespace {

// File systems that live in memory or describe the kernel, containers or packages: never a data disk.
bool isPseudoFileSystem(const QByteArray& type)
{
    // Matched against the exact type string QStorageInfo reports; an empty type counts as pseudo
    // as well.
    static const QList<QByteArray> pseudo = {
        "proc",          "sysfs",     "tmpfs",    "devtmpfs",        "devpts",      "ramfs",
        "overlay",       "aufs",      "squashfs", "cgroup",          "cgroup2",     "securityfs",
        "pstore",        "bpf",       "debugfs",  "tracefs",         "configfs",    "fusectl",
        "mqueue",        "hugetlbfs", "autofs",   "binfmt_misc",     "efivarfs",    "rpc_pipefs",
        "nsfs",          "selinuxfs", "nfsd",     "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs",
        "fuse.snapfuse", "devfs",     "none"};
    return type.isEmpty() || pseudo.contains(type);
}

bool isUnder(const QString& path, const QString& folder)
{
    // The appended '/' keeps the test to whole path segments: "/run" covers "/run/media/x" but not
    // "/running".
    return path == folder || path.startsWith(folder + u'/');
}

bool isRemovableMountPoint(const QString& rootPath)
{
    // Mount points under /media or /run/media count as removable and head the list.
    return rootPath.startsWith(QLatin1String("/media/")) || rootPath.startsWith(QLatin1String("/run/media/"));
}

QString cleanFolder(const QString& folder)
{
    // cleanPath turns "/media/usb/" into "/media/usb" so findData matches the listed item; an
    // empty string stays empty, meaning no choice.
    return folder.isEmpty() ? folder : QDir::cleanPath(folder);
}

} // namespace

DriveSelectDialog::DriveSelectDialog(FolderPicker& folderPicker, QWidget* parent,
                                     const QString& currentFolder)
    : QDialog(parent), m_folderPicker(folderPicker)
{
    buildUi();
    fillList();
    const QString current = cleanFolder(currentFolder);
    // With no current folder nothing is selected and m_selectedDrive stays empty.
    if (current.isEmpty()) {
        m_drDrive->setCurrentIndex(-1);
    } else {
        // A current folder that is not a listed mount point, such as a subfolder, gets its own
        // item so it can be shown selected.
        int index = indexOfFolder(current);
        if (index < 0)
            index = addFolder(current);
        m_drDrive->setCurrentIndex(index);
        // Set directly because the connection below is made afterwards, so the setCurrentIndex
        // call above does not update m_selectedDrive.
        m_selectedDrive = current;
    }
    connect(m_drDrive, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 (nothing selected) keeps the last choice instead of clearing it.
        if (index >= 0)
            m_selectedDrive = m_drDrive->itemData(index).toString();
    });
}

void DriveSelectDialog::buildUi()
{
    setObjectName(QStringLiteral("frmDriveSelect"));
    setWindowTitle(QStringLiteral("Select Drive"));

    auto* prompt =
        new QLabel(QStringLiteral(" Choose the drive associated with the data disk. (Usually A: or F:)"));
    prompt->setObjectName(QStringLiteral("lblDrive"));
    m_drDrive = new QComboBox;
    m_drDrive->setObjectName(QStringLiteral("drDrive"));
    m_drDrive->setMinimumContentsLength(30);
    // The filter lets Return or Enter in the list end the dialog; see eventFilter.
    m_drDrive->installEventFilter(this);
    prompt->setBuddy(m_drDrive);

    auto* cmdBrowse = new QPushButton(QStringLiteral("Browse..."));
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    auto* cmdhelp = new QPushButton(QStringLiteral("help"));
    cmdhelp->setObjectName(QStringLiteral("cmdhelp"));
    auto* cmdDone = new QPushButton(QStringLiteral("Done"));
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setDefault(true);
    connect(cmdBrowse, &QPushButton::clicked, this, &DriveSelectDialog::browse);
    connect(cmdhelp, &QPushButton::clicked, this, &DriveSelectDialog::showHelp);
    connect(cmdDone, &QPushButton::clicked, this, &DriveSelectDialog::accept);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_drDrive, 1);
    listRow->addWidget(cmdBrowse);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(cmdhelp);
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdDone);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(listRow);
    layout->addLayout(buttonRow);

    setTabOrder(m_drDrive, cmdBrowse);
    setTabOrder(cmdBrowse, cmdhelp);
    setTabOrder(cmdhelp, cmdDone);
    m_drDrive->setFocus();
}

void DriveSelectDialog::fillList()
{
    // The volumes arrive with removable mounts first.
    for (const Volume& volume : mountedDataVolumes())
        addFolder(volume.rootPath, volume.name);
}

int DriveSelectDialog::indexOfFolder(const QString& folder) const
{
    // findData compares the item data, the bare folder, not the shown text with its bracketed
    // name.
    return m_drDrive->findData(folder);
}

int DriveSelectDialog::addFolder(const QString& folder, const QString& name)
{
    // For example folder "/media/usb" with name "DATA" is shown as "/media/usb  [DATA]".
    const QString shown = name.isEmpty() ? folder : QStringLiteral("%1  [%2]").arg(folder, name);
    m_drDrive->addItem(shown, folder);
    // addItem appends, so the new item is the last one.
    return m_drDrive->count() - 1;
}

bool DriveSelectDialog::isDataVolume(const QByteArray& fileSystemType, const QString& rootPath)
{
    if (isPseudoFileSystem(fileSystemType))
        return false;
    static const QStringList systemFolders = {QStringLiteral("/proc"), QStringLiteral("/sys"),
                                              QStringLiteral("/dev"),  QStringLiteral("/boot"),
                                              QStringLiteral("/snap"), QStringLiteral("/var/lib/docker")};
    for (const QString& folder : systemFolders) {
        if (isUnder(rootPath, folder))
            return false;
    }
    // Under /run only removable mount points qualify; elsewhere any real file system does:
    // "/run/user/1000" is rejected, "/run/media/<user>/USB" accepted.
    return !isUnder(rootPath, QStringLiteral("/run")) || isRemovableMountPoint(rootPath);
}

QList<DriveSelectDialog::Volume> DriveSelectDialog::mountedDataVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        const QString root = storage.rootPath();
        // Containers bind single files (such as /etc/hosts) as mounts: only folders can hold a client file.
        if (!storage.isValid() || !storage.isReady() || !QFileInfo(root).isDir())
            continue;
        if (isDataVolume(storage.fileSystemType(), root))
            volumes.append({root, storage.name()});
    }
    // stable_partition moves removable mounts to the front while keeping the mount order within
    // each group.
    std::stable_partition(volumes.begin(), volumes.end(),
                          [](const Volume& volume) { return isRemovableMountPoint(volume.rootPath); });
    return volumes;
}

void DriveSelectDialog::browse()
{
    // Browsing starts at the current choice, or at the home folder when there is none.
    const QString start = m_selectedDrive.isEmpty() ? QDir::homePath() : m_selectedDrive;
    const QString folder =
        cleanFolder(m_folderPicker.pickFolder(this, QStringLiteral("Select Data Folder"), start));
    // An empty result means the picker was cancelled; the selection stays as it was.
    if (folder.isEmpty())
        return;
    int index = indexOfFolder(folder);
    if (index < 0)
        index = addFolder(folder);
    m_drDrive->setCurrentIndex(index);
    m_selectedDrive = folder;
    m_drDrive->setFocus();
}

void DriveSelectDialog::showHelp()
{
    // The lines are joined by a bare line feed: Qt's message box would show a carriage return as a gap.
    const QString text =
        QStringList{QStringLiteral("Use the dropdown box to select the drive that the floppy data "),
                    QStringLiteral("diskette or USB Flash Drive is in. Floppy drives are usually A: or"),
                    QStringLiteral("B: and USB drives are usually F: or G:")}
            .join(u'\n');
    MessageBox::show(this, QString(), text, MessageBox::Information, MessageBox::Ok);
}

void DriveSelectDialog::reject()
{
    // Escape and the window's close button end the dialog like Done: the caller reads the chosen drive.
    accept();
}

void DriveSelectDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set again here so the list has the keyboard focus each time the dialog appears.
    m_drDrive->setFocus();
}

bool DriveSelectDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the combo box are taken; Return and Enter there accept like Done.
    if (watched == m_drDrive && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // Every other event goes on to QDialog unchanged.
    return QDialog::eventFilter(watched, event);
}

} // namespace kvd
