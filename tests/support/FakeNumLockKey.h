#pragma once

#include "ui/NumLock.h"

namespace kvdtest {

// A Num Lock key that keeps the state it is set to and counts the changes; an unavailable one ignores them.
class FakeNumLockKey final : public kvd::NumLockKey
{
public:
    explicit FakeNumLockKey(bool available = true) : m_available(available) {}

    bool available() const override { return m_available; }
    bool isOn() const override { return m_available && m_on; }
    void setOn(bool on) override
    {
        if (!m_available)
            return;
        m_on = on;
        ++m_changes;
    }

    // The user presses the key.
    void press() { m_on = !m_on; }
    int changes() const { return m_changes; }

private:
    bool m_available;
    bool m_on = false;
    int m_changes = 0;
};

} // namespace kvdtest
