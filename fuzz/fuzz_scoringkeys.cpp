// The scoring data KVDB.TXT, read and then used to score a client and write its reports.

#include "scoring/DataFileReader.h"

#include "FuzzSupport.h"
#include "ReportRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvd::DataFileReader reader(kvdfuzz::inputBytes(data, size), QStringLiteral("KVDB.TXT"));
    QString error;
    if (const auto keys = kvd::readScoringKeys(reader, &error))
        kvdfuzz::writeReports(*keys, kvdfuzz::goldenTexts());
    return 0;
}
