/*
 * Supplies the folder picker used at run time; its pickFolder passes the call on to
 * QFileDialog::getExistingDirectory, which gives an empty text when the user cancels.
 */
#include "ui/FolderPicker.h"

#include <QFileDialog>

namespace kvd {

namespace {

class FileDialogFolderPicker final : public FolderPicker
{
public:
    QString pickFolder(QWidget* parent, const QString& caption, const QString& startFolder) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, startFolder);
    }
};

} // namespace

std::unique_ptr<FolderPicker> createFolderPicker()
{
    return std::make_unique<FileDialogFolderPicker>();
}

} // namespace kvd
