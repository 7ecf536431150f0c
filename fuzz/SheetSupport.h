#pragma once

// The answer sheet the sheet fuzz targets read: this program's layout and the sample client's filled sheet.

#include "sheet/FilledSheet.h"
#include "sheet/SheetLayout.h"
#include "sheet/SheetReader.h"

#include "FuzzSupport.h"

namespace kvdfuzz {

inline const QImage& filledSheet()
{
    static const QImage sheet = [] {
        startApplication();
        const kvd::SheetLayout& layout = kvd::answerSheetLayout();
        return kvd::renderFilledSheet(layout, kvd::marksFor(layout, kvd::sheetFieldsFor(sampleClient())));
    }();
    return sheet;
}

// Reads the image as the scan batch does, and what the review looks at afterwards.
inline void readAsSheet(const QImage& image, kvd::ScanItemTable& table)
{
    const kvd::SheetResult result = readSheet(image, table);
    (void)result.statusText();
    for (const kvd::SheetFault& fault : result.reading.faults)
        (void)fault.message();
    if (result.status == kvd::SheetResult::Read)
        (void)result.bitmap.image();
}

inline kvd::ScanItemTable layoutTable()
{
    return kvd::ScanItemTable::fromRows(kvd::scanItemRows(kvd::answerSheetLayout()));
}

} // namespace kvdfuzz
