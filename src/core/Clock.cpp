/*
 * Supplies the real clock: createSystemClock returns a Clock whose today and now read the
 * computer's current local date and time.
 */
#include "core/Clock.h"

namespace kvd {

namespace {

class SystemClock final : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace

std::unique_ptr<Clock> createSystemClock()
{
    return std::make_unique<SystemClock>();
}

} // namespace kvd
