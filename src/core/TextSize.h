#pragma once

#include <Qt>

#include <functional>

namespace kvd {

// How large the on-screen test shows its text, without its window: a percentage of the normal size, from 100
// % to 250 %. The sitting starts at [Presentation] TextSize of kvd.ini; the client changes it with Ctrl+Plus
// and Ctrl+Minus in steps of 25 % for that sitting only.
//
// The normal size follows the screen, not the font settings of the desktop: at 100 % a line of text is at
// least a fortieth of the screen's height, so a statement reads the same at arm's length on any screen.
class TextSize
{
public:
    static constexpr int Normal = 100;
    static constexpr int Largest = 250;
    static constexpr int Step = 25;

    // Any percentage; one outside 100..250 is taken as the nearer end. Sizes between the steps are kept.
    explicit TextSize(int percent = Normal);

    int percent() const { return m_percent; }

    // One step larger or smaller: to the next multiple of 25 % in that direction (from 130 %, 150 % or
    // 125 %), never past 100 % or 250 %, where the size stays as it is.
    TextSize larger() const;
    TextSize smaller() const;

    // The step a key asks for: +1 for Ctrl+Plus, Ctrl+= and Ctrl with the keypad's plus, -1 for Ctrl+Minus
    // (main or keypad), 0 for any other key. Shift may be held (on many keyboards plus is Shift+=); Alt or
    // Meta make it another key.
    static int stepOfKey(int key, Qt::KeyboardModifiers modifiers);

    // The least height in pixels of a line of text on a screen screenHeight pixels tall: a fortieth of it at
    // 100 %, in proportion above, rounded up. At least 1.
    int lineHeight(int screenHeight) const;

    // The smallest font size in pixels whose lines are at least lineHeight(screenHeight) tall, where
    // lineHeightAt(pixelSize) measures a line of the font at that size (it never shrinks as the size grows).
    // When no size up to four times the line height measures tall enough, the line height itself.
    int pixelSize(int screenHeight, const std::function<int(int)>& lineHeightAt) const;

    friend bool operator==(TextSize, TextSize) = default;

private:
    int m_percent;
};

} // namespace kvd
