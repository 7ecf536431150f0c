#pragma once

#include <QDate>
#include <QDateTime>

#include <memory>

namespace kvd {

// The date and time as the program reads them: the computer's clock, or a clock set by hand in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    // Today's date in the local time zone.
    virtual QDate today() const = 0;
    // The local date and time.
    virtual QDateTime now() const = 0;
};

// The computer's clock.
std::unique_ptr<Clock> createSystemClock();

} // namespace kvd
