#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QPushButton;

namespace kvd {

class FolderPicker;

// Lets the user choose the folder (a mounted drive or any folder) that holds the client file. The dialog
// always ends as if Done was pressed; the caller then reads selectedDrive().
class DriveSelectDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString selectedDrive READ selectedDrive)

public:
    // "Browse..." asks folderPicker for a folder. currentFolder, when not empty, is listed and pre-selected,
    // and counts as the user's choice.
    explicit DriveSelectDialog(FolderPicker& folderPicker, QWidget* parent = nullptr,
                               const QString& currentFolder = {});

    // The folder last chosen in the list; empty when nothing was chosen.
    QString selectedDrive() const { return m_selectedDrive; }

    struct Volume
    {
        QString rootPath;
        QString name;
    };

    // Mounted volumes worth offering as data drives: removable media first, then the other real file systems.
    static QList<Volume> mountedDataVolumes();

    // Whether a mounted file system can hold user data (not a pseudo, memory or system file system).
    static bool isDataVolume(const QByteArray& fileSystemType, const QString& rootPath);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillList();
    int indexOfFolder(const QString& folder) const;
    int addFolder(const QString& folder, const QString& name = {});
    void browse();
    void showHelp();

    FolderPicker& m_folderPicker;
    QComboBox* m_drDrive = nullptr;
    QString m_selectedDrive;
};

} // namespace kvd
