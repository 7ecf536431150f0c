#pragma once

#include <QString>
#include <QStringView>

namespace kvd {

// A value read from a file, fit to be quoted in a message: control and format characters become visible
// escapes (\t, \n, \r, \x1b, \u202e) so that a message can neither break its lines nor drive a terminal,
// and a value longer than maxLength characters (escapes counted as shown) is cut and ends in "...".
// Every other character, the backslash included, stays as it is.
QString printableValue(QStringView value, qsizetype maxLength = 50);

} // namespace kvd
