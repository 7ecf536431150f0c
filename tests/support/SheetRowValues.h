#pragma once

// The values of a sheet's fields row by row of ScanItem, so that a reading can be compared with the truth
// item by item.

#include "sheet/SheetReader.h"

#include <QString>
#include <QStringList>

namespace kvdtest {

// The value of each ScanItem row (row r at index r - 1): a digit column's digit or "N", a choice row's "1"..
// or "0", a court-history row's digit or "N", an answer row's "1".."4" or "0"; the date's six columns as
// their own characters; each of the three months rows the whole months field after the blank-column rule
// ("N", "12"), so that the three are right or wrong together. A field too short gives empty values.
QStringList sheetRowValues(const kvd::SheetFields& fields);

// The fields a reading gives from the character of each row (the months' three columns as marked), after the
// date and months rules.
kvd::SheetFields sheetFieldsFromColumns(const QString& rowCharacters);

// The value of a row with no single mark: "N" or "0".
QString blankRowValue(int row);

} // namespace kvdtest
