/*
 * Plays one narration clip at a time. play reads the whole file, parses it as a wave file, and
 * checks that the default output device can take its format. It then feeds the samples from an
 * in-memory buffer to a new QAudioSink. stop drops the sink and empties that buffer; play calls it
 * first, and close and the destructor go through it too. playing keeps reporting a clip as
 * sounding until the sink's own buffer has had time to empty after its last sample was taken.
 */
#include "presentation/QtNarrationPlayer.h"

#include "presentation/WaveFile.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

namespace kvd {

QtNarrationPlayer::QtNarrationPlayer() = default;

QtNarrationPlayer::~QtNarrationPlayer()
{
    close();
}

// Only checks that some audio output exists; the device itself is chosen afresh on each play.
bool QtNarrationPlayer::open()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

NarrationError QtNarrationPlayer::play(const QString& path)
{
    stop();
    const QFileInfo info(path);
    if (!info.exists())
        return NarrationError::make(NarrationError::FileNotFound, QStringLiteral("File not found"));
    if (!info.isFile())
        return NarrationError::make(NarrationError::BadFileName, QStringLiteral("Bad file name"));
    QFile file(path);
    // A file that exists but will not open is an access error when it is not readable, and a
    // device I/O error otherwise.
    if (!file.open(QIODevice::ReadOnly)) {
        return info.isReadable()
                   ? NarrationError::make(NarrationError::DeviceIo, QStringLiteral("Device I/O error"))
                   : NarrationError::make(NarrationError::AccessError,
                                          QStringLiteral("Path/File access error"));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return NarrationError::make(NarrationError::DeviceIo, QStringLiteral("Device I/O error"));

    QString problem;
    const std::optional<WaveFile> wave = parseWaveFile(bytes, &problem);
    if (!wave) {
        return NarrationError::make(NarrationError::InvalidFormat,
                                    QStringLiteral("Invalid file format (%1)").arg(problem));
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return NarrationError::make(NarrationError::DeviceUnavailable, QStringLiteral("Device unavailable"));
    if (!device.isFormatSupported(wave->format)) {
        return NarrationError::make(NarrationError::InvalidFormat,
                                    QStringLiteral("Invalid file format (the sound device cannot play %1)")
                                        .arg(describeFormat(wave->format)));
    }

    // Cleared so that playing times the drain of this clip from its own first idle state.
    m_drained.invalidate();
    m_samples.setData(wave->samples);
    m_samples.open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, wave->format);
    m_sink->start(&m_samples);
    // A sink that failed to start is dropped at once, so playing reports false and
    // playedMicroseconds 0.
    if (m_sink->error() != QAudio::NoError) {
        stop();
        return NarrationError::make(NarrationError::DeviceUnavailable, QStringLiteral("Device unavailable"));
    }
    return {};
}

void QtNarrationPlayer::stop()
{
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_samples.close();
    m_samples.setData(QByteArray());
}

// A sink that has taken every sample goes idle, while its own buffer still sounds for up to its length.
bool QtNarrationPlayer::playing() const
{
    if (!m_sink)
        return false;
    const QAudio::State state = m_sink->state();
    // Idle with samples still unread means the sink is starved, not finished, so the drain clock
    // is stopped.
    if (state == QAudio::ActiveState || (state == QAudio::IdleState && !m_samples.atEnd())) {
        m_drained.invalidate();
        return true;
    }
    if (state != QAudio::IdleState)
        return false;
    if (!m_drained.isValid())
        m_drained.start();
    // elapsed is in milliseconds and durationForBytes in microseconds: with a buffer worth 100000
    // µs, playing stays true until 100 ms after idle was first seen.
    return m_drained.elapsed() * 1000 < m_sink->format().durationForBytes(int(m_sink->bufferSize()));
}

void QtNarrationPlayer::close()
{
    stop();
}

qint64 QtNarrationPlayer::playedMicroseconds() const
{
    return m_sink ? m_sink->processedUSecs() : 0;
}

} // namespace kvd
