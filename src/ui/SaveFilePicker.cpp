/*
 * Implements the save-file picker with a modal QFileDialog set up for saving. The result is the
 * first selected path, or an empty text when the dialog is not accepted.
 */
#include "ui/SaveFilePicker.h"

#include <QFileDialog>

namespace kvd {

namespace {

class FileDialogSaveFilePicker final : public SaveFilePicker
{
public:
    QString pickSaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                         const QString& nameFilter, const QString& defaultSuffix) override
    {
        QFileDialog dialog(parent, caption, startPath, nameFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // value(0) gives an empty text rather than failing if no file is selected.
        return dialog.selectedFiles().value(0);
    }
};

} // namespace

std::unique_ptr<SaveFilePicker> createSaveFilePicker()
{
    return std::make_unique<FileDialogSaveFilePicker>();
}

} // namespace kvd
