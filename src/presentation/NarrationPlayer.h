#pragma once

#include <QString>

namespace kvd {

// Why a clip could not be played. The numbers are the classic run-time error numbers: the file and device
// classes are passed over in silence (the test goes on without that clip), the others are shown to the
// supervisor as a "Sound Error".
struct NarrationError
{
    enum Code {
        None = 0,
        BadFileName = 52,
        FileNotFound = 53,
        DeviceIo = 57,
        DeviceUnavailable = 68,
        AccessError = 75,
        PathNotFound = 76,
        InvalidFormat = 321,
        Internal = 51
    };

    int code = None;
    QString description;

    bool ok() const { return code == None; }
    // A missing or unreadable file, or a device that cannot play: no message.
    bool silent() const;

    static NarrationError make(Code code, const QString& description) { return {code, description}; }
};

// The wave-audio device of the on-screen test. At most one clip plays at a time: every new clip first cuts
// off the one before, and playing never makes the caller wait. The program has one real player (on Qt
// Multimedia); tests use a recording one.
class NarrationPlayer
{
public:
    virtual ~NarrationPlayer() = default;

    // Prepares the device for a presentation; false when there is no device that can play, so that the
    // presentation runs without sound.
    virtual bool open() = 0;
    // Starts the WAVE file at path and returns at once; whatever played before is cut off. An error means
    // nothing plays.
    virtual NarrationError play(const QString& path) = 0;
    // Stops the clip that is playing, if any.
    virtual void stop() = 0;
    // Whether a clip is still playing (its end not reached, not stopped).
    virtual bool playing() const = 0;
    // Stops and releases the device at the end of a presentation.
    virtual void close() = 0;
};

} // namespace kvd
