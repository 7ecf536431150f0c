#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kvd {

// The instruction texts of one presentation language, as the file <Language>-instructions.txt holds them: a
// line "[Inst0]" .. "[Inst3]" opens the text of each instruction clip (Inst0 the general instructions, Inst1
// to Inst3 sections 1 to 3; section 4 shares Inst2). The deployment builder speaks the clips from these texts
// and copies the file into the program folder, where the presentation lays out the same texts on screen.
inline constexpr int InstructionClipCount = 4;
using InstructionTexts = std::array<QStringList, InstructionClipCount>;

// "<language>-instructions.txt", the language as its question table is named.
QString instructionFileName(const QString& language);

// The lines of each clip's text, with the blank lines at its start and end dropped and every other line as
// written. Refused, with a message naming fileName (and the line, where there is one): a heading other than
// [Inst0] .. [Inst3], a heading given twice, text before the first heading, and a clip without text.
std::optional<InstructionTexts> parseInstructionTexts(const QStringList& lines, const QString& fileName,
                                                      QString* error);

} // namespace kvd
