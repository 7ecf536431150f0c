#pragma once

namespace kvd {

// True when low <= value <= high; both bounds belong to the range.
constexpr bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace kvd
