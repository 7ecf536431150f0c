#pragma once

#include "ScannerSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace kvd {

// Looks whether a scanner source can deliver pages, off the GUI thread: a search for a scanner may take
// seconds. Whoever owns a source owns its checks with it and lets them go first: the destructor asks the
// source to give up the checks in progress (ScannerSource::abandonChecks) and waits for them, so no check
// ever runs on a source that is gone.
class ScannerChecks : public QObject
{
public:
    explicit ScannerChecks(ScannerSource& source);
    ~ScannerChecks() override;
    ScannerChecks(const ScannerChecks&) = delete;
    ScannerChecks& operator=(const ScannerChecks&) = delete;

    ScannerSource& source() const { return m_source; }

    // Runs source().checkAvailable() on a thread of its own and hands the outcome to done on the thread of
    // this object; not at all when context is gone by then.
    void checkLater(QObject* context, std::function<void(std::optional<ScanError>)> done);

    // The checks started and not yet handed over.
    int running() const { return int(m_threads.size()); }

private:
    void release(QThread* thread);

    ScannerSource& m_source;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace kvd
