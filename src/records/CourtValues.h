#pragma once

#include <QString>

namespace kvd {

// The numeric value of the leading number of text, read as the classic BASIC Val does: blanks (space, tab,
// line feed) are skipped anywhere, then an optional sign, digits, an optional decimal part and an optional
// exponent (E or D). 0 when text does not start with a number.
double numericValue(const QString& text);

// Court-history count as typed -> stored number: -1 ("not available") when the upper-cased text contains
// "N"; otherwise numericValue rounded half away from zero and clamped to -32768..32767.
qint16 CountToStored(const QString& text);

// Months left to serve as typed -> stored text: "-1" when the upper-cased text contains "N", else unchanged.
QString TextToStored(const QString& text);

// Stored court-history text -> text to show: "LS" for ls in any case, "N" when the value is -1, otherwise
// the text unchanged.
QString StoredToText(const QString& text);

// Scrambles (restore false) or restores (restore true) every character except the space, by its 8-bit
// Windows-1252 code c: scrambling adds 3 to odd and 7 to even codes, restoring subtracts 7 from odd and 3
// from even codes, both modulo 256, so restoring undoes scrambling exactly. The length stays the same.
QString EncryptText(const QString& text, bool restore);

} // namespace kvd
