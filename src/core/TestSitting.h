#pragma once

#include "records/AnswerSections.h"

#include <QList>
#include <QString>

#include <array>

namespace kvd {

// The on-screen test as the client takes it, without its window: the item shown, the section instructions
// shown before an item, the answers chosen, moving back to the item before, and the answers at the end.
//
// The items are shown in the order of the question table (items 1 to 161). Moving on into sections 2, 3
// and 4 shows that section's instructions first; moving back onto the first item of section 4 shows its
// instructions again, moving back into the other sections does not. A part note follows the last item of
// sections 1 to 3, the final note the last item of the test.
class TestSitting
{
public:
    // items: the item numbers (1..161) in the order they are shown, at least one.
    explicit TestSitting(QList<int> items);

    int index() const { return m_index; } // of the item shown, 0 first
    int item() const { return m_items.at(m_index); }
    int section() const { return sectionOfItem(item()); }
    // The instruction screen (2..4) to show before the item just reached, 0 when none.
    int instructionsBefore() const { return m_instructions; }

    // On to the next item; false (nothing moves) after the last: the test is over.
    bool next();
    // Back to the item before (an answer already chosen stays until chosen again); false at the first.
    bool back();
    // Goes on with a sitting that was broken off: shows item (false, nothing changed, when it is not one of
    // the items) with the answers as answers() gave them. No section instructions are due.
    bool resumeAt(int item, const QString& answers);

    enum class Note { None, PartEnd, TestEnd };
    // Chooses answer 1..5 for the item shown; says which note the client is shown before moving on.
    Note choose(int answer);
    int response(int item) const; // 1..5, 0 while unanswered (and for items outside 1..161)
    // Every item's answer as the client file keeps it, item 1 first: the digit of the answer, "0" when
    // unanswered.
    QString answers() const;

private:
    void arrive(bool movingBack);

    QList<int> m_items;
    int m_index = 0;
    int m_instructions = 0;
    std::array<int, ItemCount + 1> m_responses{}; // by item number; 0 unused
};

} // namespace kvd
