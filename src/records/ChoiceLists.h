#pragma once

#include <QStringList>

namespace kvd {

// The coded fields of the record: sex (GENDER), ethnicity (Race) and marital status. A field stores the
// position of its entry in the list as one digit; entry 0 is always "N/A".
enum class ChoiceList { Gender, Race, Marital };

// "N/A", "Male", "Female" / "N/A", "Caucasian", "Black", ... / "N/A", "Single", "Married", ...
const QStringList& listEntries(ChoiceList list);

} // namespace kvd
