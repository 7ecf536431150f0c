#pragma once

#include "IniFile.h"
#include "TextSize.h"

#include <QString>

namespace kvd {

// The settings file kvd.ini of the program folder: data and narration folders and the menu options.
// The readers keep the quirks of the original fixed-size reading buffers, so existing files read the same.
class KvdSettings
{
public:
    explicit KvdSettings(QString iniPath);

    QString GetINIFilePath() const; // [Path] FilePath, "a:" when missing
    QString GetINISndPath() const;  // [Path] SndPath, "c:" when missing
    QString ReadFilePath() const;   // the drive selection's reader of [Path] FilePath
    bool SaveFilePath(const QString& path);

    bool GetNumLockSetting() const; // [Settings] NumLock, on when missing
    bool SaveNumLockSetting(bool on);
    bool GetPrintDOSSetting() const; // [Settings] PrintDOS, on when missing
    bool SavePrintDOSSetting(bool on);

    // [Settings] SecretCode: its first character upper-cased, "K" when missing or empty.
    QString secretCode() const;

    // [Scanner] Device: where answer sheets are scanned from, blanks around it removed; empty when missing.
    QString scannerDevice() const;

    // [Presentation] TextSize: the text size each on-screen test starts at, in percent (a "%" may follow the
    // number). Missing, empty or not a whole number: 100 %; a number outside 100..250: the nearer end.
    TextSize textSize() const;

    QString lastError() const { return m_ini.lastError(); }

private:
    QString readPath(QStringView key, const QString& defaultValue) const;
    bool readFlag(QStringView key) const;
    bool saveFlag(QStringView key, bool on);

    IniFile m_ini;
};

} // namespace kvd
