#include "core/TextSize.h"

#include <algorithm>

namespace kvd {

namespace {

// A line is a fortieth of the screen at 100 %: percent / 4000 of its height.
constexpr int ScreenLinesAtNormal = 40;

} // namespace

TextSize::TextSize(int percent) : m_percent(std::clamp(percent, Normal, Largest)) {}

TextSize TextSize::larger() const
{
    return TextSize((m_percent / Step + 1) * Step);
}

TextSize TextSize::smaller() const
{
    return TextSize((m_percent + Step - 1) / Step * Step - Step);
}

int TextSize::stepOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers other = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (other != Qt::ControlModifier)
        return 0;
    if (key == Qt::Key_Plus || key == Qt::Key_Equal)
        return +1;
    if (key == Qt::Key_Minus)
        return -1;
    return 0;
}

int TextSize::lineHeight(int screenHeight) const
{
    const long long scaled = static_cast<long long>(std::max(screenHeight, 0)) * m_percent;
    const long long per = static_cast<long long>(ScreenLinesAtNormal) * Normal;
    return static_cast<int>(std::max((scaled + per - 1) / per, 1LL));
}

int TextSize::pixelSize(int screenHeight, const std::function<int(int)>& lineHeightAt) const
{
    const int line = lineHeight(screenHeight);
    int tooSmall = 0;          // a size known to measure short of the line (0 stands for none)
    int enough = 4 * line + 1; // one known to measure enough (past the end stands for none)
    while (enough - tooSmall > 1) {
        const int size = tooSmall + (enough - tooSmall) / 2;
        if (lineHeightAt(size) >= line)
            enough = size;
        else
            tooSmall = size;
    }
    return enough <= 4 * line ? enough : line;
}

} // namespace kvd
