#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace kvd {

// The desktop's dialog for the name of a file to write.
class SaveFilePicker
{
public:
    virtual ~SaveFilePicker() = default;
    // Asks the user where to write a file, starting at startPath (a folder, or a proposed file in it) and
    // offering the files of nameFilter (e.g. "PDF files (*.pdf)"). A name typed without a suffix gets
    // defaultSuffix. The dialog asks before an existing file is replaced. An empty text when the user
    // cancels.
    virtual QString pickSaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                                 const QString& nameFilter, const QString& defaultSuffix) = 0;
};

// The save dialog of QFileDialog (the desktop's own where the platform offers one).
std::unique_ptr<SaveFilePicker> createSaveFilePicker();

} // namespace kvd
