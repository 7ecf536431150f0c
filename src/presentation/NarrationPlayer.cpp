/*
 * Sorts NarrationError codes: the file and device codes listed are silent; all others are shown.
 */
#include "presentation/NarrationPlayer.h"

namespace kvd {

bool NarrationError::silent() const
{
    switch (code) {
    case BadFileName:
    case FileNotFound:
    case DeviceIo:
    case DeviceUnavailable:
    case AccessError:
    case PathNotFound:
        return true;
    default:
        return false;
    }
}

} // namespace kvd
