#pragma once

#include <array>

namespace kvd {

// The 161 items of the test, one answer digit each in the record's Answers, form four sections.
constexpr int ItemCount = 161;

// Last item of each section: section k holds items SectionEnd[k-1]+1 .. SectionEnd[k].
constexpr std::array<int, 5> SectionEnd{0, 88, 126, 145, 161};

// Number of answer options of sections 1..4 (index 0 unused).
constexpr std::array<int, 5> SectionOptions{0, 2, 4, 4, 4};

// Section 1..4 of an item 1..161.
constexpr int sectionOfItem(int item)
{
    return item <= SectionEnd[1] ? 1 : item <= SectionEnd[2] ? 2 : item <= SectionEnd[3] ? 3 : 4;
}

} // namespace kvd
