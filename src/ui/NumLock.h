#pragma once

#include <memory>

namespace kvd {

// The Num Lock key of the keyboard the program runs on.
class NumLockKey
{
public:
    virtual ~NumLockKey() = default;
    virtual bool
    available() const = 0;         // false where the key cannot be reached (not X11, e.g. offscreen, Wayland)
    virtual bool isOn() const = 0; // false when unavailable
    virtual void setOn(bool on) = 0; // locks the key in that state; does nothing when unavailable
};

// The X11 key when the application runs on xcb with a display that has the XKB extension, else a key that
// reports itself unavailable.
std::unique_ptr<NumLockKey> createNumLockKey();

} // namespace kvd
