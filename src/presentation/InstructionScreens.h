#pragma once

#include "core/InstructionFile.h"

#include <QString>

#include <array>
#include <optional>

namespace kvd {

// The five instruction screens of a presentation: 0 the general instructions, 1 to 4 the sections. Sections
// 2 and 4 share their text (and their clip, Inst2).
inline constexpr int InstructionScreenCount = 5;
using InstructionScreens = std::array<QString, InstructionScreenCount>;

// The clip of instruction screen 0..4: Inst0, Inst1, Inst2, Inst3 and Inst2 again, with ".wav".
QString instructionClip(int screen);

// Lays out the instruction texts of a language as its screens show them, lines ended by CR LF.
// English: the general text after an empty first line; each section text after an empty line, the heading
// "Section n" and an empty line. A line of more than 94 characters is wrapped into lines of at most 94 that
// start with one space (lines indented as list entries are kept). Spanish: the general text as written (it
// carries its own heading); each section text after the heading "Sección n" and an empty line.
InstructionScreens InitInst(const QString& language, const InstructionTexts& texts);

// A screen's text as the window shows it, lines ended by LF: the lines of a paragraph (each after the first
// starting with at most one blank) are joined, so that the window wraps them at its own width and text size.
// An empty line, a line indented by two blanks or more (a list entry, a Spanish paragraph's start) and a line
// after one indented by four or more (after a list entry) keep their own line.
QString flowedInstructions(const QString& screen);

// Reads <language>-instructions.txt of the program folder (Windows-1252, as the deployment builder writes it)
// and lays it out. Fails with *error naming the file when it cannot be read or is incomplete.
std::optional<InstructionScreens> loadInstructionScreens(const QString& programFolder,
                                                         const QString& language, QString* error);

} // namespace kvd
