#include "sheet/SheetGeometry.h"

#include <cmath>
#include <limits>

namespace kvd {
namespace {

constexpr double Pi = 3.14159265358979;

// The nearest integer, halves to the even one, as a 16-bit value; false when it does not fit.
bool roundToInt16(double value, qint16& out)
{
    if (!std::isfinite(value))
        return false;
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return false;
    out = static_cast<qint16>(whole);
    return true;
}

} // namespace

bool PolarToXY(SheetPoint& point)
{
    const float angle = static_cast<float>(double(point.theta) * (Pi / 180.0));
    qint16 x = 0;
    qint16 y = 0;
    if (!roundToInt16(double(point.r) * std::cos(double(angle)), x) ||
        !roundToInt16(double(point.r) * std::sin(double(angle)), y))
        return false;
    point.x = x;
    point.y = y;
    return true;
}

void XYToPolar(SheetPoint& point)
{
    const double x = point.x;
    const double y = point.y;
    point.r = static_cast<float>(std::sqrt(x * x + y * y));
    point.theta = point.x != 0 ? static_cast<float>(std::atan(y / x) * 180.0 / Pi) : 90.0f;
}

bool columnBubbleStep(double dy, int index, float skew, int& sx, int& sy, float scale)
{
    SheetPoint step;
    step.r = static_cast<float>(dy * index * scale);
    step.theta = skew + 90.0f;
    if (!PolarToXY(step))
        return false;
    sx = step.x;
    sy = step.y + index / 2;
    return true;
}

bool rowBubbleStep(double dx, int index, float skew, bool historyRow, int& sx, int& sy, float scale)
{
    SheetPoint step;
    step.r = static_cast<float>(dx * index * scale);
    step.theta = skew;
    if (!PolarToXY(step))
        return false;
    sx = step.x - (historyRow ? index / 2 + 1 : 0);
    sy = step.y;
    return true;
}

bool itemOrigin(float r, float theta, const SheetRegistration& sheet, QPoint& origin)
{
    // Turning a point about the anchor adds to its angle; scaling multiplies its distance. A square sheet at
    // its printed size gives exactly the position of r and theta.
    SheetPoint point;
    point.r = sheet.scale == 1.0f ? r : static_cast<float>(double(r) * sheet.scale);
    point.theta = theta + sheet.skew;
    if (!PolarToXY(point))
        return false;
    origin = QPoint(point.x, point.y);
    return true;
}

bool isHistoryRow(const QString& locationName)
{
    return locationName.left(7).toUpper() == QLatin1String("HISTORY");
}

} // namespace kvd
