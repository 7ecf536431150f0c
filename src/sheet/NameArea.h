#pragma once

// The name area of a scanned answer sheet: the "NAME ____" line near the top, where the client writes the
// name by hand, cut out of the scanned image and turned upright, so that the supervisor sees at a glance that
// the sheet and the typed name belong together.

#include "sheet/DoubtfulItems.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace kvd {

// The name area relative to the anchor box's top corner, in pixels of the sheet as printed (not turned): the
// printed word NAME and the line after it, up to the DATE that follows, with the room above the line where
// the name is written (up to just below the sheet's title) and a few pixels below it for descenders. A
// deployment's own answer sheet is taken to have its name line at the same place relative to its anchor box.
QRect nameAreaFromAnchor();

// The name area of a scanned image whose anchor box has its top corner at `anchor` (image coordinates) and
// which lies turned by `skew` degrees (clockwise, as the reference box gives it): an upright image of the
// area's size, white where the area reaches beyond the image.
QImage cutNameArea(const QImage& scan, QPoint anchor, float skew);

struct NameArea
{
    QImage image;    // null when there is none to show
    QString problem; // why there is none

    bool shown() const { return !image.isNull(); }
};

// The name area of a checked sheet image, cut from the colour image rawPath as acquired (light pencil shows
// there), or from the checked (black and white) image itself when rawPath cannot be read or is not of its
// size. None when the sheet was not located in the checked image.
NameArea sheetNameArea(const QString& rawPath, const SheetCheck& check);

} // namespace kvd
