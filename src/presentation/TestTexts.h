#pragma once

// What the client reads in the on-screen test, in the language of the test: the window's captions, help lines
// and notes, and the prompt before the test starts.

#include <QString>

namespace kvd {

struct FixedTexts
{
    const char* caption;
    const char* instructionHelp;
    const char* questionHelp;
    const char* answerHelp;      // with sound
    const char* answerHelpQuiet; // without sound
    const char* replayInstructions;
    const char* replayItem;
    const char* instructionKeys; // scrolling and the text size
    const char* itemKeys;        // the text size
    const char* noteTitle;
    const char* partNote;
    const char* finalNote;
    const char* finalHelp;
    const char* instructionsTitle;
    const char* questionTitle;
    const char* answerTitle;
    const char* readyPrompt;
    const char* readyHelp;
};

// The English texts, or the Spanish ones.
const FixedTexts& fixedTexts(bool spanish);

// The prompt shown before the test starts, once the client is at the keyboard, and the help line under it, in
// the language of the test.
QString readyPrompt(const QString& language);
QString readyHelp(const QString& language);

} // namespace kvd
