// The text sources of a deployment as the deployment builder reads them: UTF-8 lines, tab-separated tables
// (checked as a language table), and texts that are to become Windows-1252 files.

#include "cli/ContentFiles.h"
#include "cli/QuestionTables.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = kvdfuzz::scratchPath(QStringLiteral("English.tsv"));
    kvdfuzz::writeFile(path, kvdfuzz::inputBytes(data, size));

    QString error;
    (void)kvdcli::readUtf8Lines(path, &error);
    if (const auto lines = kvdcli::readConvertibleText(path, &error))
        kvdcli::writeWindowsText(kvdfuzz::scratchPath(QStringLiteral("converted.txt")), *lines, &error);
    if (const auto table = kvdcli::readTsv(path, &error)) {
        (void)table->column(QStringLiteral("TestQuestion"));
        if (!table->rows.isEmpty())
            (void)table->where(0);
        if (kvdcli::checkLanguageTable(*table).isEmpty()) {
            for (int row = 0; row < table->rows.size(); ++row)
                (void)kvdcli::questionCell(*table, row, QStringLiteral("ANSWER5"));
        }
    }
    return 0;
}
