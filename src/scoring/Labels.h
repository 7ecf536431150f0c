#pragma once

#include <QString>

namespace kvd {

// Printed labels of the coded client fields. code is the field's text ("0".."6"); a code outside the table
// (or not a code at all) reads "N/A".
QString SexLabel(const QString& code);           // "N/A", "Male", "Female"
QString EthnicityLabel(const QString& code);     // "N/A", "Caucasian", "Black", "Hispanic", "Asian", ...
QString MaritalStatusLabel(const QString& code); // "N/A", "Single", "Married", "Divorced", ...

} // namespace kvd
