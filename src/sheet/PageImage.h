#pragma once

// A scanned image brought to the page the reading rests on: the whole 8.5 x 14 inch legal page, 850 x 1400
// pixels at 100 dots per inch.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace kvd {

inline constexpr int PageDotsPerInch = 100;
inline constexpr int PageWidth = 850;
inline constexpr int PageHeight = 1400;

// Brings a scanned image to the page size: 32-bit RGB, scaled to the page width (keeping its proportions),
// then cut or filled with white below to the page height. dotsPerInch is the image's resolution when known
// (0 when not); a known resolution scales by 100 / dotsPerInch instead of to the width. The image is never
// scaled beyond twice the page's width and height.
QImage toPageImage(const QImage& scanned, double dotsPerInch = 0);

// Why an image of this size is no whole page to read a sheet from, or nothing: scaled to the page width it
// must reach to the foot of the page (a few rows short at most) and be no more than twice as long.
QString notAWholePage(QSize size);

// Why an image of this size is too far from a page's proportions to be brought to the page at all (scaled to
// the page width it would be under half or over twice the page's height: a strip, a banner), or nothing. A
// shorter page, a letter page say, passes: it is filled below.
QString notAPageAtAll(QSize size);

// An image file's bytes decoded, or a null image with *problem set: the decoder's error, or that the file is
// cut short. A JPEG or GIF cut short (a scanner still writing it, a copy broken off) decodes into a whole
// picture with its missing part blank, without an error: a whole JPEG ends with the marker FF D9, a whole GIF
// with the trailer byte 3B (padding after them is allowed). Other formats refuse a truncated file when read.
QImage decodeImage(const QByteArray& bytes, QString* problem);

} // namespace kvd
