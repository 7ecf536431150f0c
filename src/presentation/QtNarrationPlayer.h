#pragma once

#include "presentation/NarrationPlayer.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>

#include <memory>

class QAudioSink;

namespace kvd {

// The program's narration player: plays WAVE files through Qt Multimedia's default audio output (on Linux,
// PulseAudio). A clip is read into memory, decoded to 16-bit PCM by parseWaveFile (libsndfile: PCM, float,
// µ-law, A-law, IMA ADPCM) and handed to a new audio sink, which pulls the samples while the program goes on;
// the next clip or stop() cuts it off. A file that cannot be decoded is an InvalidFormat error whose text
// is "Invalid file format (<parseWaveFile's problem>)".
//
// open() is false when the system offers no audio output at all (no sound server): Qt Multimedia then plays
// into nothing without an error, so the presentation turns sound off instead.
class QtNarrationPlayer final : public NarrationPlayer
{
public:
    QtNarrationPlayer();
    ~QtNarrationPlayer() override;
    QtNarrationPlayer(const QtNarrationPlayer&) = delete;
    QtNarrationPlayer& operator=(const QtNarrationPlayer&) = delete;

    bool open() override;
    NarrationError play(const QString& path) override;
    void stop() override;
    bool playing() const override;
    void close() override;

    // How much of the current clip the device has taken so far, in microseconds; 0 until it starts and when
    // nothing plays. For measuring how soon a clip starts.
    qint64 playedMicroseconds() const;

private:
    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_samples;
    mutable QElapsedTimer m_drained; // since the sink took the last sample
};

} // namespace kvd
