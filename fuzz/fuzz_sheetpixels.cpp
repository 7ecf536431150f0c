// The pixels of a scanned page (850 x 1400) in every pixel format a scanner or an image file gives, read as
// an answer sheet. The first byte chooses the format and how the rest makes the page: either the rest
// repeated over the whole pixel buffer, or rectangles of grey painted over the sample client's filled
// sheet (x and y two bytes each, width, height and grey one byte each).

#include "sheet/FilledSheet.h"

#include "FuzzSupport.h"
#include "SheetSupport.h"

#include <QPainter>

#include <array>
#include <cstring>

namespace {

constexpr std::array formats{QImage::Format_Grayscale8,  QImage::Format_RGB32,    QImage::Format_ARGB32,
                             QImage::Format_RGB888,      QImage::Format_Indexed8, QImage::Format_Mono,
                             QImage::Format_Grayscale16, QImage::Format_RGBA64};

QImage inFormat(const QImage& image, QImage::Format format)
{
    return format == QImage::Format_Indexed8 ? kvd::withPalette(image) : image.convertToFormat(format);
}

QImage tiledPage(QImage::Format format, const std::uint8_t* data, std::size_t size)
{
    QImage page = inFormat(kvdfuzz::filledSheet(), format);
    if (size == 0)
        return page;
    const qsizetype bytes = page.sizeInBytes();
    uchar* bits = page.bits();
    for (qsizetype at = 0; at < bytes; at += qsizetype(size))
        std::memcpy(bits + at, data, size_t(std::min<qsizetype>(qsizetype(size), bytes - at)));
    return page;
}

QImage paintedPage(QImage::Format format, const std::uint8_t* data, std::size_t size)
{
    QImage page = kvdfuzz::filledSheet().convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&page);
        for (std::size_t at = 0; at + 7 <= size; at += 7) {
            const int x = (data[at] << 8 | data[at + 1]) % 1000 - 50;
            const int y = (data[at + 2] << 8 | data[at + 3]) % 1500 - 50;
            painter.fillRect(x, y, data[at + 4] + 1, data[at + 5] + 1,
                             QColor(data[at + 6], data[at + 6], data[at + 6]));
        }
    }
    return inFormat(page, format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvdfuzz::startApplication();
    if (size == 0)
        return 0;
    const QImage::Format format = formats[data[0] % formats.size()];
    const bool tiled = data[0] & 0x80;
    const QImage page =
        tiled ? tiledPage(format, data + 1, size - 1) : paintedPage(format, data + 1, size - 1);
    kvd::ScanItemTable table = kvdfuzz::layoutTable();
    kvdfuzz::readAsSheet(page, table);
    return 0;
}
