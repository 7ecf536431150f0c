// The truthfulness paragraph KVDTRU.TXT and the scale paragraph files, read from a program folder and quoted
// in a client's reports. The first byte chooses the scale file the rest replaces (with KVDTRU.TXT).

#include "scoring/ScoringTables.h"

#include "FuzzSupport.h"
#include "ReportRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool copied = [] {
        kvdfuzz::copyFolder(kvdfuzz::sourcePath(QStringLiteral("tests/reports/golden/program")));
        return true;
    }();
    (void)copied;
    if (size == 0)
        return 0;
    const int scale = 1 + data[0] % kvd::ScaleCount;
    const QByteArray bytes = kvdfuzz::inputBytes(data + 1, size - 1);
    const QString paragraphPath = kvdfuzz::scratchPath(kvd::paragraphFileName(scale));
    kvdfuzz::writeFile(paragraphPath, bytes);
    kvdfuzz::writeFile(kvdfuzz::scratchPath(kvd::TruthParagraphFileName), bytes);

    QString error;
    const auto texts = kvd::loadReportTexts(kvdfuzz::scratchFolder(), &error);
    if (texts)
        kvdfuzz::writeReports(kvdfuzz::goldenKeys(), *texts);
    (void)kvd::linesBeforeEnd(kvd::textLines(bytes), 1);

    const kvd::ReportTexts& golden = kvdfuzz::goldenTexts();
    kvdfuzz::writeFile(paragraphPath, golden.ParagraphBytes[scale]);
    return 0;
}
