/*
 * Reads and writes the batch scan settings in the [ScanSettings] section of an INI file, and
 * checks the batch size the supervisor types. Loading starts from a default ScanSettings, takes
 * each key through readNumber or readFlag, and then forces NameSetting into 0..2. Saving writes
 * the five keys in a fixed order. The batch-size helpers parse the leading number of the typed
 * text and test it against the room left on the data disk.
 */
#include "ScanSettings.h"

#include "IniFile.h"
#include "records/ClientStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvd {
namespace {

constexpr QStringView Section = u"ScanSettings";
constexpr int FlagBufferSize = 5; // the text values are read into five characters; only the first decides

// Passes FlagBufferSize as the limit and looks only at the first character, upper-cased, so
// "true", "t" and "Tx" all read true. A missing key yields the default's own text, and so the
// default.
bool readFlag(const IniFile& ini, QStringView key, bool defaultValue)
{
    const QString value = ini.readString(
        Section, key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"), FlagBufferSize);
    return !value.isEmpty() && value.front().toUpper() == u'T';
}

std::int16_t readNumber(const IniFile& ini, QStringView key, std::int16_t defaultValue)
{
    // An out-of-range value such as 40000 falls back on the default instead of wrapping when cast
    // to 16 bits.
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
    // The && chain stops at the first failed write, so lastError() describes that key and later
    // keys are not attempted.
    const bool saved = ini.writeString(Section, u"NumberInBatch", QString::number(settings.NumberInBatch)) &&
                       ini.writeString(Section, u"NameSetting", QString::number(settings.NameSetting)) &&
                       ini.writeString(Section, u"ScanReview", flagText(settings.ScanReview)) &&
                       ini.writeString(Section, u"ScanPrint", flagText(settings.ScanPrint)) &&
                       ini.writeString(Section, u"ScanPause", flagText(settings.ScanPause));
    if (!saved && error)
        *error = ini.lastError();
    return saved;
}

int batchMaximumFor(int clientsOnDisk)
{
    // Clamped at 0, so a disk already holding MaxClients or more gives no room rather than a
    // negative maximum.
    return std::max(ClientStore::MaxClients - clientsOnDisk, 0);
}

double typedBatchSize(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Only ASCII digits are taken, so digits of other scripts end the number.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

bool batchSizeAccepted(const QString& text, int maximum, bool rounded)
{
    const double value = typedBatchSize(text);
    // With rounding, 0.4 becomes 0 and is refused; without it, 0.4 is above 0 and passes whenever
    // maximum is at least 1.
    const double checked = rounded ? std::nearbyint(value) : value;
    return checked > 0.0 && checked <= maximum;
}

} // namespace kvd
