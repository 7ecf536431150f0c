/*
 * Runs ScannerSource::checkAvailable on one QThread per request and, once that thread finishes,
 * passes the result to the callback in this object's thread if the context object still exists.
 * Each thread stays in m_threads until it finishes. Destroying ScannerChecks abandons the source's
 * checks and waits for every thread that is still running.
 */
#include "ScannerChecks.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace kvd {

ScannerChecks::ScannerChecks(ScannerSource& source) : m_source(source) {}

ScannerChecks::~ScannerChecks()
{
    if (m_threads.empty())
        return;
    // Abandoning first lets each waiting checkAvailable return, so the waits below end.
    m_source.abandonChecks();
    for (const std::unique_ptr<QThread>& thread : m_threads)
        thread->wait();
}

void ScannerChecks::checkLater(QObject* context, std::function<void(std::optional<ScanError>)> done)
{
    auto outcome = std::make_shared<std::optional<ScanError>>();
    // The outcome is shared between the worker thread and the finished handler, which reads it.
    QThread* thread = QThread::create([this, outcome] { *outcome = m_source.checkAvailable(); });
    m_threads.emplace_back(thread);
    connect(thread, &QThread::finished, this,
            [this, thread, receiver = QPointer<QObject>(context), outcome, done = std::move(done)] {
                // Released before the callback, so the callback may start a new check safely.
                release(thread);
                if (receiver)
                    done(*outcome);
            });
    thread->start();
}

void ScannerChecks::release(QThread* thread)
{
    const auto it = std::find_if(m_threads.begin(), m_threads.end(),
                                 [thread](const std::unique_ptr<QThread>& t) { return t.get() == thread; });
    if (it == m_threads.end())
        return;
    (*it)->wait();
    m_threads.erase(it);
}

} // namespace kvd
