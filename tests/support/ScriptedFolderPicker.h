#pragma once

#include "ui/FolderPicker.h"

#include <QStringList>

namespace kvdtest {

// A folder dialog that answers with the folders it was given, one per question, and then as if cancelled.
class ScriptedFolderPicker final : public kvd::FolderPicker
{
public:
    QStringList answers;      // the next answers, the first one first
    QStringList startFolders; // where each question started

    QString pickFolder(QWidget*, const QString&, const QString& startFolder) override
    {
        startFolders.append(startFolder);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

} // namespace kvdtest
