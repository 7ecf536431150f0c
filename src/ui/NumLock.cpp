/*
 * Gives the program a Num Lock key it can read and lock. createNumLockKey tries the X11 path first
 * and falls back to a key that reports itself unavailable, reads as off and ignores writes. The
 * X11 path needs a running QGuiApplication on the xcb platform with its Display, the XKB
 * extension, and a keyboard map that binds a modifier to the Num Lock keysym. If any of these
 * steps fails, the caller gets the fallback.
 */
#include "ui/NumLock.h"

#include <QGuiApplication>

#ifdef KVD_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace kvd {

namespace {

class NoNumLockKey final : public NumLockKey
{
public:
    bool available() const override { return false; }
    bool isOn() const override { return false; }
    void setOn(bool) override {}
};

#ifdef KVD_HAVE_X11

// Num Lock as an XKB locked modifier. The display belongs to the application and outlives this object.
class X11NumLockKey final : public NumLockKey
{
public:
    X11NumLockKey(Display* display, unsigned int mask) : display_(display), mask_(mask) {}

    bool available() const override { return true; }

    bool isOn() const override
    {
        XkbStateRec state{};
        // A failed state query reads as off rather than as an error.
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return false;
        return (state.locked_mods & mask_) != 0;
    }

    void setOn(bool on) override
    {
        XkbLockModifiers(display_, XkbUseCoreKbd, mask_, on ? mask_ : 0);
        // Xlib buffers requests, so the flush sends the lock at once instead of at whatever later
        // call happens to flush.
        XFlush(display_);
    }

private:
    Display* display_;
    unsigned int mask_;
};

Display* applicationDisplay()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

std::unique_ptr<NumLockKey> createX11Key()
{
    Display* display = applicationDisplay();
    if (!display)
        return nullptr;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return nullptr;
    const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    if (mask == 0)
        return nullptr; // no key of this keyboard carries Num Lock
    return std::make_unique<X11NumLockKey>(display, mask);
}

#endif

} // namespace

std::unique_ptr<NumLockKey> createNumLockKey()
{
#ifdef KVD_HAVE_X11
    if (auto key = createX11Key())
        return key;
#endif
    return std::make_unique<NoNumLockKey>();
}

} // namespace kvd
