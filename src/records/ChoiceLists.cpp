/*
 * Hands out the fixed entry lists behind the coded record fields. They are built once on first use
 * and shared by reference.
 */
#include "records/ChoiceLists.h"

namespace kvd {

const QStringList& listEntries(ChoiceList list)
{
    static const QStringList gender = {QStringLiteral("N/A"), QStringLiteral("Male"),
                                       QStringLiteral("Female")};
    static const QStringList race = {QStringLiteral("N/A"),   QStringLiteral("Caucasian"),
                                     QStringLiteral("Black"), QStringLiteral("Hispanic"),
                                     QStringLiteral("Asian"), QStringLiteral("Native American"),
                                     QStringLiteral("Other")};
    static const QStringList marital = {QStringLiteral("N/A"),       QStringLiteral("Single"),
                                        QStringLiteral("Married"),   QStringLiteral("Divorced"),
                                        QStringLiteral("Separated"), QStringLiteral("Widowed")};
    // Marital falls out of the switch to the final return, so any value other than Gender or Race
    // gets the marital list.
    switch (list) {
    case ChoiceList::Gender:
        return gender;
    case ChoiceList::Race:
        return race;
    case ChoiceList::Marital:
        break;
    }
    return marital;
}

} // namespace kvd
