#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace kvd {

class NarrationPlayer;

// The folder of a language's clips: [Path] SndPath, then KVDTest/sound/<language>/, with native separators.
// SndPath may be written with backslashes; a relative one (such as the drive "c:" or ".") is taken inside the
// program folder.
QString NarrationFolder(const QString& programFolder, const QString& sndPath, const QString& language);

// The narration of one presentation on its player. Best effort: a clip whose file is missing is skipped in
// silence, a device that cannot be prepared turns sound off for the whole presentation, and only failures
// other than missing files and device trouble are shown, as a "Sound Error" box, once per failed clip in a
// presentation. A clip's file is found whatever the letter case of its name.
class Narration
{
public:
    // folder is the NarrationFolder; boxes are shown over messageParent.
    Narration(NarrationPlayer& player, QString folder, QWidget* messageParent);

    // Prepares the device; without one, SoundOn() stays false for this presentation.
    void PrepareNarration();
    bool SoundOn() const { return m_soundOn; }

    // Cuts off the clip playing and starts folder + name (name trimmed, any letter case), unless sound is
    // off, the name is empty or no file is there.
    void PlayClip(const QString& name);
    // Plays the clips one after the other, each as PlayClip() does (one without a file is passed over); the
    // next starts once the player has finished the one before. Any other clip, StopClip() and close() cut off
    // the rest.
    void PlayClips(const QStringList& names);
    void StopClip();
    // Releases the device at the end of the presentation.
    void close();

    QString folder() const { return m_folder; }

private:
    QString clipPath(const QString& name);
    bool startClip(const QString& name);
    void playNextQueued();

    NarrationPlayer& m_player;
    QString m_folder;
    QWidget* m_messageParent;
    bool m_soundOn = false;
    bool m_open = false;
    QStringList m_queue;         // the clips of PlayClips() still to come
    QTimer m_queueTimer;         // looks for the end of the clip playing while clips are queued
    QSet<QString> m_failedClips; // clips whose failure has been shown
    QHash<QString, QHash<QString, QString>> m_namesByFolder; // folder -> file names by lower-case name
};

} // namespace kvd
