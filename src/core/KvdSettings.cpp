#include "KvdSettings.h"

#include <utility>

namespace kvd {
namespace {

constexpr int PathBufferSize = 50;
constexpr int FlagBufferSize = 10;

// What a buffer of size spaces holds after the read: the value, its terminating NUL, then the spaces left.
QString filledBuffer(const QString& value, int size)
{
    QString buffer(size, u' ');
    buffer.replace(0, value.size(), value);
    buffer[value.size()] = QChar(u'\0');
    return buffer;
}

// Removes surrounding spaces only (tabs and the NUL stay).
QString trimSpaces(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.mid(start);
}

} // namespace

KvdSettings::KvdSettings(QString iniPath) : m_ini(std::move(iniPath)) {}

// The path readers trim the filled buffer and drop its last character, meant as the NUL after the value.
QString KvdSettings::readPath(QStringView key, const QString& defaultValue) const
{
    const QString value = m_ini.readString(u"Path", key, defaultValue, PathBufferSize);
    QString text = trimSpaces(filledBuffer(value, PathBufferSize));
    text.chop(1);
    return text;
}

// A flag is on when the buffer starts with "Tru", compared with case.
bool KvdSettings::readFlag(QStringView key) const
{
    const QString value = m_ini.readString(u"Settings", key, QStringLiteral("True"), FlagBufferSize);
    return filledBuffer(value, FlagBufferSize).startsWith(u"Tru");
}

bool KvdSettings::saveFlag(QStringView key, bool on)
{
    return m_ini.writeString(u"Settings", key, on ? QStringLiteral("True") : QStringLiteral("False"));
}

QString KvdSettings::GetINIFilePath() const
{
    return readPath(u"FilePath", QStringLiteral("a:"));
}

QString KvdSettings::GetINISndPath() const
{
    return readPath(u"SndPath", QStringLiteral("c:"));
}

QString KvdSettings::ReadFilePath() const
{
    return readPath(u"FilePath", QStringLiteral("a:"));
}

bool KvdSettings::SaveFilePath(const QString& path)
{
    return m_ini.writeString(u"Path", u"FilePath", path);
}

bool KvdSettings::GetNumLockSetting() const
{
    return readFlag(u"NumLock");
}

bool KvdSettings::SaveNumLockSetting(bool on)
{
    return saveFlag(u"NumLock", on);
}

bool KvdSettings::GetPrintDOSSetting() const
{
    return readFlag(u"PrintDOS");
}

bool KvdSettings::SavePrintDOSSetting(bool on)
{
    return saveFlag(u"PrintDOS", on);
}

QString KvdSettings::secretCode() const
{
    const QString value = m_ini.readString(u"Settings", u"SecretCode", QString()).trimmed();
    return value.isEmpty() ? QStringLiteral("K") : value.left(1).toUpper();
}

QString KvdSettings::scannerDevice() const
{
    return m_ini.readString(u"Scanner", u"Device", QString()).trimmed();
}

TextSize KvdSettings::textSize() const
{
    QString value = m_ini.readString(u"Presentation", u"TextSize", QString()).trimmed();
    if (value.endsWith(u'%'))
        value = value.chopped(1).trimmed();
    bool number = false;
    const int percent = value.toInt(&number);
    return number ? TextSize(percent) : TextSize();
}

} // namespace kvd
