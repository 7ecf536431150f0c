#include "presentation/WaveFile.h"

#include <QtEndian>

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

// What libsndfile is given of a WAVE file: a header made here of the RIFF header and the file's format chunk,
// then the file's sound, read in place. libsndfile never sees the other chunks (LIST, cue, bext, ...): its
// parsing of a LIST chunk with hostile sizes can loop for minutes, and a clip needs none of them.
struct WaveLayout
{
    QByteArray header;
    qsizetype dataAt = 0;
    qsizetype dataSize = 0;
};

// Narration is mono or stereo at a sensible rate; anything else is refused before it is decoded.
bool checkShape(qint64 channels, qint64 rate, QString* problem)
{
    if (channels < 1 || channels > 2) {
        *problem = QStringLiteral("it has %1 channels, not one or two").arg(channels);
        return false;
    }
    if (rate < MinClipRate || rate > MaxClipRate) {
        *problem = QStringLiteral("its sample rate of %1 Hz is not from %2 to %3 Hz")
                       .arg(rate)
                       .arg(MinClipRate)
                       .arg(MaxClipRate);
        return false;
    }
    return true;
}

std::optional<WaveLayout> layoutOf(const QByteArray& bytes, QString* problem)
{
    const bool bigEndian = bytes.startsWith("RIFX");
    if (bytes.size() < 12 || !(bytes.startsWith("RIFF") || bigEndian) || bytes.mid(8, 4) != "WAVE") {
        *problem = QStringLiteral("not a RIFF WAVE file");
        return std::nullopt;
    }
    const auto dword = [&](qsizetype at) {
        return bigEndian ? qFromBigEndian<quint32>(bytes.constData() + at)
                         : qFromLittleEndian<quint32>(bytes.constData() + at);
    };
    const auto sizeField = [&](qint64 size) {
        QByteArray field(4, '\0');
        if (bigEndian)
            qToBigEndian<quint32>(quint32(size), field.data());
        else
            qToLittleEndian<quint32>(quint32(size), field.data());
        return field;
    };

    QByteArray format;
    qint64 at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = dword(at + 4);
        const qint64 body = at + 8;
        if (id == "fmt " && format.isEmpty()) { // a second format chunk is ignored, as libsndfile does
            if (size < 16 || body + size > bytes.size()) {
                *problem = QStringLiteral("its format chunk is cut short");
                return std::nullopt;
            }
            // Every form of the format chunk starts with the tag, the channels and the rate.
            const quint16 channels = bigEndian ? qFromBigEndian<quint16>(bytes.constData() + body + 2)
                                               : qFromLittleEndian<quint16>(bytes.constData() + body + 2);
            if (!checkShape(channels, dword(body + 4), problem))
                return std::nullopt;
            // An odd chunk goes with its pad byte counted, so that libsndfile finds the data chunk after it.
            format = bytes.mid(body, size);
            if (size % 2)
                format += '\0';
        } else if (id == "data") {
            if (format.isEmpty()) {
                *problem = QStringLiteral("its data come before its format");
                return std::nullopt;
            }
            WaveLayout layout;
            layout.dataAt = body;
            layout.dataSize = qsizetype(std::min<qint64>(size, bytes.size() - body)); // streaming writers
            const QByteArray chunks =
                "fmt " + sizeField(format.size()) + format + "data" + sizeField(layout.dataSize);
            layout.header = bytes.left(4) + sizeField(4 + chunks.size() + layout.dataSize) + "WAVE" + chunks;
            return layout;
        }
        at = body + size + (size % 2); // chunks are padded to an even length
    }
    *problem =
        format.isEmpty() ? QStringLiteral("it has no format chunk") : QStringLiteral("it has no data chunk");
    return std::nullopt;
}

// libsndfile reads the layout through these callbacks; it never writes.
struct Source
{
    const WaveLayout& layout;
    const QByteArray& bytes;
    sf_count_t at = 0;

    sf_count_t length() const { return layout.header.size() + layout.dataSize; }
};

sf_count_t sourceLength(void* user)
{
    return static_cast<Source*>(user)->length();
}

sf_count_t sourceSeek(sf_count_t offset, int whence, void* user)
{
    auto* source = static_cast<Source*>(user);
    const sf_count_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->length() : 0;
    if (offset < -base || offset > std::numeric_limits<sf_count_t>::max() - base)
        return -1;
    source->at = base + offset;
    return source->at;
}

sf_count_t sourceRead(void* to, sf_count_t count, void* user)
{
    auto* source = static_cast<Source*>(user);
    const sf_count_t headerSize = source->layout.header.size();
    char* out = static_cast<char*>(to);
    sf_count_t done = 0;
    while (done < count && source->at < source->length()) {
        const bool inHeader = source->at < headerSize;
        const char* from =
            inHeader ? source->layout.header.constData() + source->at
                     : source->bytes.constData() + source->layout.dataAt + (source->at - headerSize);
        const sf_count_t left = inHeader ? headerSize - source->at : source->length() - source->at;
        const sf_count_t taken = std::min(count - done, left);
        std::memcpy(out + done, from, size_t(taken));
        done += taken;
        source->at += taken;
    }
    return done;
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
    const std::optional<WaveLayout> layout = layoutOf(bytes, problem);
    if (!layout)
        return std::nullopt;
    static SF_VIRTUAL_IO io{sourceLength, sourceSeek, sourceRead, sourceWrite, sourceTell};
    Source source{*layout, bytes};
    SF_INFO info{};
    const SoundFile file(sf_open_virtual(&io, SFM_READ, &info, &source));
    if (!file) {
        *problem = reason(sf_strerror(nullptr));
        return std::nullopt;
    }
    if (!checkShape(info.channels, info.samplerate, problem)) // as libsndfile understood the format
        return std::nullopt;

    // Read in steps until the sound ends: the frame count in the header may be anything.
    const qint64 maxFrames = qint64(MaxClipSeconds) * info.samplerate;
    constexpr sf_count_t StepFrames = 4096;
    std::vector<float> decoded(size_t(StepFrames * info.channels));
    std::vector<qint16> converted(decoded.size());
    QByteArray samples;
    qint64 frames = 0;
    for (;;) {
        const sf_count_t read = sf_readf_float(file.get(), decoded.data(), StepFrames);
        if (read <= 0)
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
