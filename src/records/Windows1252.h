#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The client file holds one 8-bit character per position in the Windows-1252 code page. This is our own
// table so that the conversion is exact and the same on every system. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters U+0081 ... and encode back to
// the same byte, so decode() followed by encode() gives back any byte string unchanged.
namespace kvd::cp1252 {

QString decode(QByteArrayView bytes);

// One byte per character (a surrogate pair counts as one character). A character with no byte becomes
// '?' and *ok is set to false; otherwise *ok is true.
QByteArray encode(const QString& text, bool* ok = nullptr);

bool canEncode(const QString& text);

// The distinct characters of text that cannot be stored, in order of first appearance, for messages.
QString unencodableCharacters(const QString& text);

} // namespace kvd::cp1252
