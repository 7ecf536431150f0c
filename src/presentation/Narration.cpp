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
    m_queueTimer.setInterval(50);
    m_queueTimer.callOnTimeout([this] {
        if (!m_player.playing())
            playNextQueued();
    });
}

void Narration::PrepareNarration()
{
    m_soundOn = m_player.open();
    m_open = true;
}

void Narration::StopClip()
{
    m_queue.clear();
    m_queueTimer.stop();
    if (m_open)
        m_player.stop();
}

void Narration::PlayClip(const QString& name)
{
    if (!m_soundOn)
        return;
    StopClip();
    startClip(name);
}

void Narration::PlayClips(const QStringList& names)
{
    if (!m_soundOn)
        return;
    StopClip();
    m_queue = names;
    playNextQueued();
}

void Narration::playNextQueued()
{
    m_queueTimer.stop();
    while (!m_queue.isEmpty()) {
        if (startClip(m_queue.takeFirst())) {
            if (!m_queue.isEmpty())
                m_queueTimer.start();
            return;
        }
    }
}

// True when the clip is playing.
bool Narration::startClip(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    const QString path = clipPath(name.trimmed());
    if (path.isEmpty())
        return false;
    const NarrationError error = m_player.play(path);
    if (error.ok())
        return true;
    if (error.silent())
        return false;
    // Once per clip: the same clip comes again whenever its item or answer gets the focus again, and the
    // client must not meet the box each time.
    if (m_failedClips.contains(path))
        return false;
    m_failedClips.insert(path);
    MessageBox::show(m_messageParent, QStringLiteral("Sound Error"),
                     QStringLiteral("Error %1:%2").arg(error.code).arg(error.description),
                     MessageBox::Critical);
    return false;
}

// The file of a clip; empty when there is none. A deployment copied from Windows may spell a file name in
// another letter case than the question table does ("Q012.WAV" for "q012.wav"): such a file is taken too.
QString Narration::clipPath(const QString& name)
{
    const QString path = QDir::fromNativeSeparators(m_folder + name);
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo wanted(path);
    const QString folder = wanted.absolutePath();
    auto listed = m_namesByFolder.find(folder);
    if (listed == m_namesByFolder.end()) {
        QHash<QString, QString> names;
        for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            names.insert(entry.toLower(), entry);
        listed = m_namesByFolder.insert(folder, names);
    }
    const QString actual = listed->value(wanted.fileName().toLower());
    return actual.isEmpty() ? QString() : QDir(folder).filePath(actual);
}

void Narration::close()
{
    m_queue.clear();
    m_queueTimer.stop();
    if (!m_open)
        return;
    m_player.close();
    m_open = false;
    m_soundOn = false;
}

} // namespace kvd
