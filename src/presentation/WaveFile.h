#pragma once

// Narration clips: a WAVE file read from memory and decoded, with libsndfile, into samples any sound device
// can play.

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <optional>

namespace kvd {

// A decoded clip: always 16-bit signed PCM (QAudioFormat::Int16, samples in host byte order, channels
// interleaved) at the file's own rate and channel count, whatever the file held. 16-bit is what every sound
// device and PulseAudio accept, and no narration needs more. Every encoding is decoded to floats and
// converted here, so that float files are scaled (1.0 is full scale) and clipped beyond full scale rather
// than wrapped.
struct WaveFile
{
    QAudioFormat format;
    QByteArray samples;
};

// The longest clip parseWaveFile accepts, and the range of sample rates it accepts.
constexpr int MaxClipSeconds = 10 * 60;
constexpr int MinClipRate = 1000;
constexpr int MaxClipRate = 192000;

// Decodes a RIFF WAVE file (also in its extensible and big-endian forms; PCM of 8 to 32 bits, 32- or 64-bit
// float, µ-law, A-law, IMA ADPCM or any other encoding libsndfile decodes) of one or two channels. The chunks
// are found here and libsndfile is given only the format chunk and the sound: the other chunks (LIST, cue,
// bext, ...) are skipped unread. A data chunk that claims more than the file holds (as streaming writers
// leave it) ends with the file; decoding reads until the sound ends and never sizes a buffer by what the
// header claims.
//
// Refused, with *problem set to a clause that says why (bytes is never changed):
//   "not a RIFF WAVE file"                   no RIFF/RIFX header with the form WAVE (other containers too)
//   "it has no format chunk", "it has no data chunk", "its data come before its format",
//   "its format chunk is cut short"          shorter than 16 bytes or running past the end of the file
//   "it has 0 channels, not one or two"
//   "its sample rate of 500 Hz is not from 1000 to 192000 Hz"
//   "it lasts longer than 10 minutes"
//   "it holds no sound"                      an empty data chunk
//   libsndfile's own reason, without its final full stop, for a format it cannot decode, as in
//   "Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk" (libsndfile keeps that reason per process, so two
//   threads refusing files at once may swap their reasons).
std::optional<WaveFile> parseWaveFile(const QByteArray& bytes, QString* problem);

// "22050 Hz, 1 channel(s), 16-bit", for messages.
QString describeFormat(const QAudioFormat& format);

} // namespace kvd
