#pragma once

// Points on a scanned answer sheet and the positions of its bubbles. Every pixel constant rests on the scan
// resolution of 100 dots per inch; x grows to the right, y downwards, angles are in degrees measured from +x
// towards +y (clockwise on the screen).

#include <QPoint>
#include <QString>

namespace kvd {

struct SheetPoint
{
    qint16 x = 0;
    qint16 y = 0;
    float r = 0;     // distance in pixels
    float theta = 0; // degrees
};

// Sets x and y from r and theta: the angle is taken to radians in single precision, and r cos, r sin (in
// double) are rounded to the nearest integer, halves to the even one. False, with x and y unchanged, when a
// result does not fit 16 bits (or r or theta is not a finite number): the classic overflow.
bool PolarToXY(SheetPoint& point);

// Sets r and theta from x and y: r = sqrt(x^2 + y^2), theta = atan(y / x) in degrees, or 90 when x is 0.
// The arc tangent of the quotient, not of the quadrant: a point left of the origin gets the angle of the
// opposite point. Both results are stored in single precision.
void XYToPolar(SheetPoint& point);

// The printed sheet is 8.5 inches wide: at 100 dots per inch, 850 pixels.
constexpr int FrameWidth = 850;

// The square around a computed bubble position, of which the inner 12 x 12 pixels are sampled.
constexpr int BubbleSide = 16;
// The square tested from a candidate pixel of the anchor and reference searches.
constexpr int BoxCellSide = 6;

// The step from the first bubble of an item to bubble `index`. A digit column steps `dy` per bubble along
// skew + 90 degrees and is stretched half a pixel downwards per bubble; a row steps `dx` per bubble along
// the skew, and a court-history row is pulled left by index / 2 + 1 pixels. The steps grow with the scale of
// the sheet. False on overflow.
bool columnBubbleStep(double dy, int index, float skew, int& sx, int& sy, float scale = 1.0f);
bool rowBubbleStep(double dx, int index, float skew, bool historyRow, int& sx, int& sy, float scale = 1.0f);

// Where the sheet lies on the image: the pixel of its anchor box, and how it is turned and scaled against
// the layout. A sheet lying square at its printed size has skew 0 and scale 1, and is read exactly where the
// layout places every item.
struct SheetRegistration
{
    QPoint anchor;   // image coordinates
    float skew = 0;  // degrees, clockwise
    float scale = 1; // the distance between the boxes measured, against the layout's
};

// The origin of an item whose layout places it at r, theta from the anchor, on the sheet as it lies: turned
// with the sheet about the anchor and scaled with it. Relative to the anchor; false on overflow.
bool itemOrigin(float r, float theta, const SheetRegistration& sheet, QPoint& origin);

// A court-history row is known by its LocationName: the first 7 characters, upper-cased, are "HISTORY".
bool isHistoryRow(const QString& locationName);

} // namespace kvd
