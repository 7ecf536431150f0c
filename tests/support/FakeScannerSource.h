#pragma once

#include "scanner/ScannerSource.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

namespace kvdtest {

// A scanner source for window tests: unavailable with the error set in unavailable (a missing scanner by
// default), and then handing out the queued pages and errors in order.
class FakeScannerSource : public kvd::ScannerSource
{
public:
    std::optional<kvd::ScanError> unavailable =
        kvd::ScanError{int(kvd::ScanStatus::Invalid), QStringLiteral("No scanner was found.")};
    QList<kvd::ScanResult> pages;
    std::atomic<int> checks = 0;

    QString description() const override { return QStringLiteral("the test scanner"); }
    std::optional<kvd::ScanError> checkAvailable() override
    {
        ++checks;
        return unavailable;
    }
    kvd::ScanResult acquirePage() override
    {
        if (pages.isEmpty())
            return kvd::ScanResult::failure(
                {int(kvd::ScanStatus::NoDocuments), QStringLiteral("The test scanner has no sheet left.")});
        return pages.takeFirst();
    }
};

} // namespace kvdtest
