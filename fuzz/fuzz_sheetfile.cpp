// An image file in the scan folder, decoded by Qt's image readers and read as an answer sheet.

#include "FuzzSupport.h"
#include "SheetSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvdfuzz::startApplication();
    const QString path = kvdfuzz::scratchPath(QStringLiteral("sheet"));
    kvdfuzz::writeFile(path, kvdfuzz::inputBytes(data, size));

    QString error;
    const QImage image = kvd::loadSheetImage(path, &error);
    if (image.isNull())
        return 0;
    kvd::ScanItemTable table = kvdfuzz::layoutTable();
    kvdfuzz::readAsSheet(image, table);
    return 0;
}
