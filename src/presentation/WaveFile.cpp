#include "presentation/WaveFile.h"

#include <QtEndian>

#include <algorithm>

namespace kvd {

namespace {

quint16 word(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 dword(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

constexpr quint16 PcmTag = 1;
constexpr quint16 FloatTag = 3;
constexpr quint16 ExtensibleTag = 0xFFFE;

QAudioFormat::SampleFormat sampleFormat(quint16 tag, quint16 bits)
{
    if (tag == PcmTag) {
        switch (bits) {
        case 8:
            return QAudioFormat::UInt8;
        case 16:
            return QAudioFormat::Int16;
        case 32:
            return QAudioFormat::Int32;
        default:
            break;
        }
    } else if (tag == FloatTag && bits == 32) {
        return QAudioFormat::Float;
    }
    return QAudioFormat::Unknown;
}

} // namespace

std::optional<WaveFile> parseWaveFile(const QByteArray& bytes, QString* problem)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *problem = QStringLiteral("not a RIFF WAVE file");
        return std::nullopt;
    }
    WaveFile wave;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = dword(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size()) {
                *problem = QStringLiteral("its format chunk is cut short");
                return std::nullopt;
            }
            quint16 tag = word(bytes, body);
            const quint16 channels = word(bytes, body + 2);
            const quint32 rate = dword(bytes, body + 4);
            const quint16 bits = word(bytes, body + 14);
            if (tag == ExtensibleTag && size >= 40 && body + 26 <= bytes.size())
                tag = word(bytes, body + 24); // the sub-format's first two bytes are the format tag
            const QAudioFormat::SampleFormat format = sampleFormat(tag, bits);
            if (format == QAudioFormat::Unknown || channels == 0 || rate == 0) {
                *problem = QStringLiteral("format %1 with %2 bits per sample is not uncompressed PCM")
                               .arg(tag)
                               .arg(bits);
                return std::nullopt;
            }
            wave.format.setSampleFormat(format);
            wave.format.setChannelCount(channels);
            wave.format.setSampleRate(int(rate));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                *problem = QStringLiteral("its data come before its format");
                return std::nullopt;
            }
            wave.samples = bytes.mid(body, qsizetype(std::min<qint64>(size, bytes.size() - body)));
            const int frame = wave.format.bytesPerFrame();
            wave.samples.truncate(wave.samples.size() - wave.samples.size() % frame);
            if (wave.samples.isEmpty()) {
                *problem = QStringLiteral("it holds no sound");
                return std::nullopt;
            }
            return wave;
        }
        at = body + size + (size % 2); // chunks are padded to an even length
    }
    *problem = haveFormat ? QStringLiteral("it has no data chunk") : QStringLiteral("it has no format chunk");
    return std::nullopt;
}

QString describeFormat(const QAudioFormat& format)
{
    return QStringLiteral("%1 Hz, %2 channel(s), %3-bit")
        .arg(format.sampleRate())
        .arg(format.channelCount())
        .arg(format.bytesPerSample() * 8);
}

} // namespace kvd
