#pragma once

#include <QLatin1StringView>
#include <QString>

#include <cstdint>

namespace kvd {

// The batch scan settings the supervisor confirms before every scanning run, kept in [ScanSettings] of
// kvdtest.ini in the program folder. The defaults are those of a missing file.
struct ScanSettings
{
    std::int16_t NumberInBatch = 10; // sheets to scan in the next batch
    std::int16_t NameSetting = 0;    // 0 names typed, 1 inmate number as name, 2 test number as name
    bool ScanReview = true;          // review the scanned data after the batch
    bool ScanPrint = false;          // print the reports after the review
    bool ScanPause = true;           // pause before each sheet

    friend bool operator==(const ScanSettings&, const ScanSettings&) = default;
};

inline constexpr QLatin1StringView ScanSettingsFileName{"kvdtest.ini"};

// Reads the five keys of iniPath. NumberInBatch is the integer value of its key (a value a 16-bit number
// cannot hold gives the default); a NameSetting below 0 or above 2 reads as 0; a flag is true when the first
// character of its value, upper-cased, is "T" (so an empty value is false, a missing key its default).
ScanSettings LoadScanSettings(const QString& iniPath);

// Writes the five settings to iniPath: numbers as decimal text, flags as "True" or "False". False with
// *error set (when given) when the file cannot be written; keys written before the failure stay written.
bool SaveScanSettings(const QString& iniPath, const ScanSettings& settings, QString* error = nullptr);

// The largest batch a data disk holding clientsOnDisk clients has room for: the clients it can still take.
int batchMaximumFor(int clientsOnDisk);

// The number typed for a batch: the leading number of text (blanks, a sign, digits and decimals), 0 when it
// starts with none.
double typedBatchSize(const QString& text);

// Whether text gives a batch of 1 to maximum sheets. Enter and Tab in the field take any value in that range
// (rounded false); confirming the settings takes the value rounded to a whole number (rounded true).
bool batchSizeAccepted(const QString& text, int maximum, bool rounded);

} // namespace kvd
