#pragma once

// A narration player for tests of the windows: no sound is made; it notes every call, so that a test can see
// which clip each step started and that each new clip cut off the one before. It stands in where a real
// player cannot tell the order of events (the real one is tested on a null sound sink in
// tests/presentation/tst_narrationplayer.cpp).

#include "presentation/NarrationPlayer.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace kvdtest {

class RecordingNarrationPlayer final : public kvd::NarrationPlayer
{
public:
    bool deviceAvailable = true;                  // what open() answers
    QHash<QString, kvd::NarrationError> failures; // file name -> the error play() gives for it

    // "open", "play <file name>", "stop" and "close", in order.
    QStringList calls;

    bool open() override
    {
        calls.append(QStringLiteral("open"));
        return deviceAvailable;
    }
    kvd::NarrationError play(const QString& path) override
    {
        const QString name = QFileInfo(path).fileName();
        calls.append(QStringLiteral("play ") + name);
        playedPaths.append(path);
        return failures.value(name);
    }
    void stop() override { calls.append(QStringLiteral("stop")); }
    // Every clip is over as soon as it was asked for, unless a test says otherwise.
    bool playing() const override { return clipPlaying; }
    bool clipPlaying = false;
    void close() override { calls.append(QStringLiteral("close")); }

    // The file names played, in order (without the stops between them).
    QStringList played() const
    {
        QStringList names;
        for (const QString& call : calls) {
            if (call.startsWith(QStringLiteral("play ")))
                names.append(call.mid(5));
        }
        return names;
    }
    // Forgets what was noted so far.
    void clear()
    {
        calls.clear();
        playedPaths.clear();
    }

    QStringList playedPaths;
};

} // namespace kvdtest
