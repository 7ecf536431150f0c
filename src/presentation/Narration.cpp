#include "presentation/Narration.h"

#include "presentation/NarrationPlayer.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace kvd {

QString NarrationFolder(const QString& programFolder, const QString& sndPath, const QString& language)
{
    QString base = sndPath.trimmed();
    base.replace(u'\\', u'/');
    if (!base.isEmpty() && !QDir::isAbsolutePath(base))
        base = QDir(programFolder).filePath(base);
    const QString folder = QDir::cleanPath(base + QStringLiteral("/KVDTest/sound/") + language);
    return QDir::toNativeSeparators(folder + u'/');
}

Narration::Narration(NarrationPlayer& player, QString folder, QWidget* messageParent)
    : m_player(player), m_folder(std::move(folder)), m_messageParent(messageParent)
{
}

void Narration::PrepareNarration()
{
    m_soundOn = m_player.open();
    m_open = true;
}

void Narration::StopClip()
{
    if (m_open)
        m_player.stop();
}

void Narration::PlayClip(const QString& name)
{
    if (!m_soundOn)
        return;
    StopClip();
    if (name.trimmed().isEmpty())
        return;
    const QString path = QDir::fromNativeSeparators(m_folder + name.trimmed());
    if (!QFileInfo::exists(path))
        return;
    const NarrationError error = m_player.play(path);
    if (error.ok() || error.silent())
        return;
    MessageBox::show(m_messageParent, QStringLiteral("Sound Error"),
                     QStringLiteral("Error %1:%2").arg(error.code).arg(error.description),
                     MessageBox::Critical);
}

void Narration::close()
{
    if (!m_open)
        return;
    m_player.close();
    m_open = false;
    m_soundOn = false;
}

} // namespace kvd
