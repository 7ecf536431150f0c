#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace kvd {

// The desktop's folder dialog.
class FolderPicker
{
public:
    virtual ~FolderPicker() = default;
    // Asks the user for a folder, starting in startFolder; an empty text when the user cancels.
    virtual QString pickFolder(QWidget* parent, const QString& caption, const QString& startFolder) = 0;
};

// The folder dialog of QFileDialog (the desktop's own where the platform offers one).
std::unique_ptr<FolderPicker> createFolderPicker();

} // namespace kvd
