#pragma once

// Narration clips of a deployment, spoken by espeak-ng: the four instruction clips Inst0..Inst3 and every
// statement and answer clip a question table names, one WAVE file per distinct clip name.

#include "cli/ContentFiles.h"
#include "core/InstructionFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvdcli {

struct Clip
{
    QString name; // base name, ".wav" is added
    QString text; // what is spoken
};

// The texts of the instruction clips Inst0..Inst3 (read from a <Language>-instructions.txt file) as they are
// to be spoken: each paragraph on one line, list entries (lines indented by four or more spaces) as sentences
// of their own.
QStringList spokenInstructionTexts(const kvd::InstructionTexts& texts);

// The clips of one language, each name once, instruction clips first. Fails when a clip name is not a plain
// file name, when a table names a clip for an empty text, or when one name stands for two different texts.
std::optional<QList<Clip>> narrationClips(const TsvTable& table, const QStringList& instructionTexts,
                                          QString* error);

// The espeak-ng voice for a language table: "es" for Spanish, "en-us" for anything else.
QString narrationVoice(const QString& language);

// Speaks every clip into folder/<name>.wav with a few espeak-ng processes at a time. The clips are made in a
// fresh folder beside `folder`, which replaces `folder` (and any older clips in it) only when all succeeded.
// A `folder` that is a link or a file is refused (see checkClipFolders).
bool generateClips(const QString& espeak, const QString& voice, const QList<Clip>& clips,
                   const QString& folder, QString* error);

// The folders the clips of the languages go to: programDir/KVDTest/sound/<language>, whose earlier content
// generateClips deletes. Each of them and of their parents below programDir that exists must be a real
// folder: a symbolic link (whose target could be anywhere) or a file is refused with a message naming it.
bool checkClipFolders(const QString& programDir, const QStringList& languages, QString* error);

} // namespace kvdcli
