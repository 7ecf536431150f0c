/*
 * Tracks a sitting's position in its item list, which instruction screen is due, and the response
 * for each item number. next and back move the index and call arrive to set the instruction
 * screen. choose records a response and names the note to show. resumeAt restores a broken-off
 * sitting from answers() text.
 */
#include "core/TestSitting.h"

namespace kvd {

TestSitting::TestSitting(QList<int> items) : m_items(std::move(items))
{
    Q_ASSERT(!m_items.isEmpty());
}

bool TestSitting::next()
{
    if (m_index + 1 >= m_items.size())
        return false;
    ++m_index;
    arrive(false);
    return true;
}

bool TestSitting::back()
{
    if (m_index == 0)
        return false;
    --m_index;
    arrive(true);
    return true;
}

bool TestSitting::resumeAt(int item, const QString& answers)
{
    const qsizetype index = m_items.indexOf(item);
    if (index < 0)
        return false;
    m_index = int(index);
    m_instructions = 0;
    for (int i = 1; i <= ItemCount; ++i) {
        const int digit = i <= answers.size() ? answers.at(i - 1).digitValue() : 0;
        // A character outside 1..5, and any item beyond the length of answers, reads as
        // unanswered.
        m_responses[std::size_t(i)] = digit >= 1 && digit <= 5 ? digit : 0;
    }
    return true;
}

void TestSitting::arrive(bool movingBack)
{
    const int shown = item();
    // Moving forward onto the item after SectionEnd[1], [2] or [3] gives screen 2, 3 or 4. Moving
    // back gives only screen 4, on the item after SectionEnd[3].
    m_instructions = shown == SectionEnd[1] + 1 && !movingBack   ? 2
                     : shown == SectionEnd[2] + 1 && !movingBack ? 3
                     : shown == SectionEnd[3] + 1                ? 4
                                                                 : 0;
}

TestSitting::Note TestSitting::choose(int answer)
{
    const int answered = item();
    if (answered >= 1 && answered <= ItemCount)
        m_responses[std::size_t(answered)] = answer;
    // Tested before the section ends, so the last item gives TestEnd even where it also ends a
    // section.
    if (answered == ItemCount)
        return Note::TestEnd;
    if (answered == SectionEnd[1] || answered == SectionEnd[2] || answered == SectionEnd[3])
        return Note::PartEnd;
    return Note::None;
}

int TestSitting::response(int itemNumber) const
{
    return itemNumber >= 1 && itemNumber <= ItemCount ? m_responses[std::size_t(itemNumber)] : 0;
}

QString TestSitting::answers() const
{
    QString digits;
    digits.reserve(ItemCount);
    for (int i = 1; i <= ItemCount; ++i)
        digits += QString::number(m_responses[std::size_t(i)] % 10);
    return digits;
}

} // namespace kvd
