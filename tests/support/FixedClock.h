#pragma once

#include "core/Clock.h"

namespace kvdtest {

// A clock that stays at the date it is given (at half past ten) until it is set again.
class FixedClock final : public kvd::Clock
{
public:
    explicit FixedClock(QDate today = QDate(2024, 3, 9)) : m_today(today) {}

    void setToday(QDate today) { m_today = today; }
    QDate today() const override { return m_today; }
    QDateTime now() const override { return QDateTime(m_today, QTime(10, 30)); }

private:
    QDate m_today;
};

} // namespace kvdtest
