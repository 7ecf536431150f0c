#pragma once

#include "ui/SaveFilePicker.h"

#include <QStringList>

namespace kvdtest {

// A save dialog that answers with the file names it was given, one per question, and then as if cancelled.
// The answers are taken as typed: no suffix is added.
class ScriptedSaveFilePicker final : public kvd::SaveFilePicker
{
public:
    QStringList answers;    // the next answers, the first one first
    QStringList startPaths; // where each question started
    QStringList captions;   // the caption of each question

    QString pickSaveFile(QWidget*, const QString& caption, const QString& startPath, const QString&,
                         const QString&) override
    {
        captions.append(caption);
        startPaths.append(startPath);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

} // namespace kvdtest
