// The settings files kvd.ini and kvdtest.ini: every setting the program reads, then a write of a setting
// into the file as it stands.

#include "core/IniFile.h"
#include "core/KvdSettings.h"
#include "core/ScanSettings.h"

#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = kvdfuzz::scratchPath(QStringLiteral("kvd.ini"));
    kvdfuzz::writeFile(path, kvdfuzz::inputBytes(data, size));

    kvd::KvdSettings settings(path);
    (void)settings.GetINIFilePath();
    (void)settings.GetINISndPath();
    (void)settings.ReadFilePath();
    (void)settings.GetNumLockSetting();
    (void)settings.GetPrintDOSSetting();
    (void)settings.secretCode();
    (void)settings.scannerDevice();
    if (const int percent = settings.textSize().percent(); percent < 100 || percent > 250)
        std::abort(); // the text size is always one the on-screen test can show
    (void)kvd::LoadScanSettings(path);

    kvd::IniFile ini(path);
    (void)ini.readInt(u"ScanSettings", u"NumberInBatch", 10);
    (void)ini.readString(u"Path", u"FilePath", QStringLiteral("a:"), 50);
    ini.writeString(u"Settings", u"SecretCode", QStringLiteral("Q"));
    settings.SaveFilePath(QStringLiteral("data"));
    kvd::SaveScanSettings(path, kvd::ScanSettings{});
    (void)kvd::LoadScanSettings(path);
    return 0;
}
