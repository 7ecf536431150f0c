#include "ScanSettings.h"

#include "IniFile.h"

#include <limits>

namespace kvd {
namespace {

constexpr QStringView Section = u"ScanSettings";
constexpr int FlagBufferSize = 5; // the text values are read into five characters; only the first decides

bool readFlag(const IniFile& ini, QStringView key, bool defaultValue)
{
    const QString value = ini.readString(
        Section, key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"), FlagBufferSize);
    return !value.isEmpty() && value.front().toUpper() == u'T';
}

std::int16_t readNumber(const IniFile& ini, QStringView key, std::int16_t defaultValue)
{
    const int value = ini.readInt(Section, key, defaultValue);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return defaultValue;
    return static_cast<std::int16_t>(value);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

ScanSettings LoadScanSettings(const QString& iniPath)
{
    const IniFile ini(iniPath);
    const ScanSettings defaults;
    ScanSettings settings;
    settings.NumberInBatch = readNumber(ini, u"NumberInBatch", defaults.NumberInBatch);
    settings.NameSetting = readNumber(ini, u"NameSetting", defaults.NameSetting);
    if (settings.NameSetting < 0 || settings.NameSetting > 2)
        settings.NameSetting = 0;
    settings.ScanReview = readFlag(ini, u"ScanReview", defaults.ScanReview);
    settings.ScanPrint = readFlag(ini, u"ScanPrint", defaults.ScanPrint);
    settings.ScanPause = readFlag(ini, u"ScanPause", defaults.ScanPause);
    return settings;
}

bool SaveScanSettings(const QString& iniPath, const ScanSettings& settings, QString* error)
{
    IniFile ini(iniPath);
    const bool saved = ini.writeString(Section, u"NumberInBatch", QString::number(settings.NumberInBatch)) &&
                       ini.writeString(Section, u"NameSetting", QString::number(settings.NameSetting)) &&
                       ini.writeString(Section, u"ScanReview", flagText(settings.ScanReview)) &&
                       ini.writeString(Section, u"ScanPrint", flagText(settings.ScanPrint)) &&
                       ini.writeString(Section, u"ScanPause", flagText(settings.ScanPause));
    if (!saved && error)
        *error = ini.lastError();
    return saved;
}

} // namespace kvd
