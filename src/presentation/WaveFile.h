#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <optional>

namespace kvd {

// The sound of a RIFF WAVE file: its sample format and the bytes of its data chunk.
struct WaveFile
{
    QAudioFormat format;
    QByteArray samples;
};

// Reads an uncompressed WAVE file (PCM of 8, 16 or 32 bits, or 32-bit floats, also in the extensible form).
// A data chunk that claims more bytes than the file holds (as streaming writers leave it) ends with the file.
// Anything else is refused with *problem saying why.
std::optional<WaveFile> parseWaveFile(const QByteArray& bytes, QString* problem);

// "22050 Hz, 1 channel, 16-bit", for messages.
QString describeFormat(const QAudioFormat& format);

} // namespace kvd
