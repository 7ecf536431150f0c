#include "presentation/WaveFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace kvd {

namespace {

// libsndfile reads the clip from memory through these callbacks; it never writes.
struct Source
{
    const QByteArray& bytes;
    sf_count_t at = 0;
};

sf_count_t sourceLength(void* user)
{
    return static_cast<Source*>(user)->bytes.size();
}

sf_count_t sourceSeek(sf_count_t offset, int whence, void* user)
{
    auto* source = static_cast<Source*>(user);
    const sf_count_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->bytes.size() : 0;
    if (offset < -base || offset > std::numeric_limits<sf_count_t>::max() - base)
        return -1;
    source->at = base + offset;
    return source->at;
}

sf_count_t sourceRead(void* to, sf_count_t count, void* user)
{
    auto* source = static_cast<Source*>(user);
    const sf_count_t left = std::max<sf_count_t>(0, source->bytes.size() - source->at);
    const sf_count_t taken = std::clamp<sf_count_t>(count, 0, left);
    if (taken > 0)
        std::memcpy(to, source->bytes.constData() + source->at, size_t(taken));
    source->at += taken;
    return taken;
}

sf_count_t sourceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t sourceTell(void* user)
{
    return static_cast<Source*>(user)->at;
}

struct SoundFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

// libsndfile's reasons end with a full stop; ours are clauses inside the player's message.
QString reason(const char* text)
{
    QString clause = QString::fromUtf8(text).trimmed();
    if (clause.endsWith(u'.'))
        clause.chop(1);
    return clause;
}

bool hasWaveHeader(const QByteArray& bytes)
{
    return bytes.size() >= 12 && (bytes.startsWith("RIFF") || bytes.startsWith("RIFX")) &&
           bytes.mid(8, 4) == "WAVE";
}

QString containerName(int format)
{
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name)
        return QStringLiteral("format 0x%1").arg(info.format, 0, 16);
    return QString::fromUtf8(info.name);
}

// libsndfile gives every encoding as floats where 1.0 is full scale. Its own conversion to 16 bits leaves
// float files unscaled (0.5 would become 0), so the scaling and clipping are done here.
qint16 toInt16(float sample)
{
    if (std::isnan(sample))
        return 0;
    return qint16(std::lrint(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
}

} // namespace

std::optional<WaveFile> parseWaveFile(const QByteArray& bytes, QString* problem)
{
    static SF_VIRTUAL_IO io{sourceLength, sourceSeek, sourceRead, sourceWrite, sourceTell};
    Source source{bytes};
    SF_INFO info{};
    const SoundFile file(sf_open_virtual(&io, SFM_READ, &info, &source));
    if (!file) {
        *problem =
            hasWaveHeader(bytes) ? reason(sf_strerror(nullptr)) : QStringLiteral("not a RIFF WAVE file");
        return std::nullopt;
    }
    const int container = info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) {
        *problem = QStringLiteral("it is %1, not a WAVE file").arg(containerName(info.format));
        return std::nullopt;
    }
    if (info.channels < 1 || info.channels > 2) {
        *problem = QStringLiteral("it has %1 channels, not one or two").arg(info.channels);
        return std::nullopt;
    }
    if (info.samplerate < MinClipRate || info.samplerate > MaxClipRate) {
        *problem = QStringLiteral("its sample rate of %1 Hz is not from %2 to %3 Hz")
                       .arg(info.samplerate)
                       .arg(MinClipRate)
                       .arg(MaxClipRate);
        return std::nullopt;
    }

    // Read in steps until the sound ends: the frame count in the header may be anything.
    const qint64 maxFrames = qint64(MaxClipSeconds) * info.samplerate;
    constexpr sf_count_t StepFrames = 4096;
    std::vector<float> decoded(size_t(StepFrames * info.channels));
    std::vector<qint16> converted(decoded.size());
    QByteArray samples;
    qint64 frames = 0;
    while (const sf_count_t read = sf_readf_float(file.get(), decoded.data(), StepFrames)) {
        if (read < 0)
            break;
        frames += read;
        if (frames > maxFrames) {
            *problem = QStringLiteral("it lasts longer than %1 minutes").arg(MaxClipSeconds / 60);
            return std::nullopt;
        }
        const size_t count = size_t(read * info.channels);
        std::transform(decoded.begin(), decoded.begin() + std::ptrdiff_t(count), converted.begin(), toInt16);
        samples.append(reinterpret_cast<const char*>(converted.data()), qsizetype(count * sizeof(qint16)));
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        *problem = reason(sf_strerror(file.get()));
        return std::nullopt;
    }
    if (samples.isEmpty()) {
        *problem = QStringLiteral("it holds no sound");
        return std::nullopt;
    }

    WaveFile wave;
    wave.format.setSampleFormat(QAudioFormat::Int16);
    wave.format.setChannelCount(info.channels);
    wave.format.setSampleRate(info.samplerate);
    wave.samples = samples;
    return wave;
}

QString describeFormat(const QAudioFormat& format)
{
    return QStringLiteral("%1 Hz, %2 channel(s), %3-bit")
        .arg(format.sampleRate())
        .arg(format.channelCount())
        .arg(format.bytesPerSample() * 8);
}

} // namespace kvd
