// The ScanItem table of the question database with damaged values, read over the sample client's sheet.
// The input changes this program's own rows: the first byte keeps that many rows (all of them when it is 0
// or above the table's length), then each group of 6 bytes sets one value: row (two bytes), column, and a
// 24-bit number.

#include "sheet/SheetLayout.h"

#include "FuzzSupport.h"
#include "SheetSupport.h"

#include <cmath>
#include <limits>

namespace {

// The real columns take the number times a power of two chosen by the upper bits of the column byte, from
// 2^-8 to 2^22, or infinity or NaN, as a damaged table may hold them.
double scaledValue(int column, qint32 value)
{
    const int exponent = (column >> 3) & 0x1f;
    if (exponent == 0x1f)
        return value % 2 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    return std::ldexp(double(value), exponent - 8);
}

void setValue(kvd::ScanItemRow& row, int column, qint32 value)
{
    const double scaled = scaledValue(column, value);
    switch (column % 8) {
    case 0:
        row.DimX = qint16(value);
        break;
    case 1:
        row.DimY = qint16(value);
        break;
    case 2:
        row.r = float(scaled);
        break;
    case 3:
        row.theta = float(scaled);
        break;
    case 4:
        row.x = qint16(value);
        break;
    case 5:
        row.y = qint16(value);
        break;
    case 6:
        row.dx = scaled;
        break;
    default:
        row.dy = scaled;
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvdfuzz::startApplication();
    if (size == 0)
        return 0;
    QList<kvd::ScanItemRow> rows = kvd::scanItemRows(kvd::answerSheetLayout());
    if (data[0] != 0 && data[0] < rows.size())
        rows.resize(data[0]);
    for (std::size_t at = 1; at + 6 <= size; at += 6) {
        const int row = (data[at] << 8 | data[at + 1]) % int(rows.size());
        const qint32 value = qint32(std::uint32_t(data[at + 3]) << 24 | std::uint32_t(data[at + 4]) << 16 |
                                    std::uint32_t(data[at + 5]) << 8) >>
                             8;
        setValue(rows[row], data[at + 2], value);
    }
    kvd::ScanItemTable table = kvd::ScanItemTable::fromRows(rows);
    QString difference;
    (void)table.matches(kvd::scanItemRows(kvd::answerSheetLayout()), &difference);
    kvdfuzz::readAsSheet(kvdfuzz::filledSheet(), table);
    return 0;
}
