// The report texts KVDRPT.TXT, read and then quoted in a client's reports.

#include "scoring/DataFileReader.h"

#include "FuzzSupport.h"
#include "ReportRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvd::DataFileReader reader(kvdfuzz::inputBytes(data, size), QStringLiteral("KVDRPT.TXT"));
    kvd::ReportTexts texts = kvdfuzz::goldenTexts();
    if (kvd::readReportTextFile(reader, texts))
        kvdfuzz::writeReports(kvdfuzz::goldenKeys(), texts);
    return 0;
}
