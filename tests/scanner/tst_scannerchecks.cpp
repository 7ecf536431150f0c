// The checks of a scanner source run off the GUI thread and never outlive the source: sources whose check
// blocks until the test releases it show what happens when a check is still running as the program ends.

#include "scanner/ScannerChecks.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using kvd::ScanError;
using kvd::ScannerChecks;
using kvd::ScanResult;
using kvd::ScanStatus;
using namespace Qt::StringLiterals;

namespace {

// What a check saw, kept apart from the source so that it can be read after the source is gone.
struct CheckLog
{
    QSemaphore entered;
    QSemaphore release;
    std::atomic<bool> sourceAlive = false;   // the source, as the check ended
    std::atomic<bool> usedAfterGone = false; // the check ran on after the source had been destroyed
    std::atomic<int> abandoned = 0;
};

// A source whose check waits until the test releases it; with answersAbandon, abandoning the checks releases
// them too.
class BlockingSource : public kvd::ScannerSource
{
public:
    BlockingSource(CheckLog& log, bool answersAbandon) : m_log(log), m_answersAbandon(answersAbandon)
    {
        m_log.sourceAlive = true;
    }
    ~BlockingSource() override { m_log.sourceAlive = false; }

    QString description() const override { return u"the blocking scanner"_s; }
    std::optional<ScanError> checkAvailable() override
    {
        m_log.entered.release();
        m_log.release.tryAcquire(1, 10000);
        if (!m_log.sourceAlive)
            m_log.usedAfterGone = true;
        return ScanError{int(ScanStatus::DeviceBusy), m_text};
    }
    ScanResult acquirePage() override { return ScanResult::failure({int(ScanStatus::NoDocuments), m_text}); }
    void abandonChecks() override
    {
        ++m_log.abandoned;
        if (m_answersAbandon)
            m_log.release.release(16); // every check waiting
    }

private:
    CheckLog& m_log;
    bool m_answersAbandon;
    QString m_text = u"The blocking scanner is busy."_s;
};

} // namespace

class TestScannerChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The outcome reaches the GUI thread while the context lives; a context gone by then hears nothing, and
    // the thread of the check is released either way.
    void outcomeReachesTheContext_data()
    {
        QTest::addColumn<bool>("contextGone");
        QTest::newRow("context alive") << false;
        QTest::newRow("context gone") << true;
    }
    void outcomeReachesTheContext()
    {
        QFETCH(bool, contextGone);
        CheckLog log;
        BlockingSource source(log, false);
        ScannerChecks checks(source);
        auto context = std::make_unique<QObject>();
        QList<std::optional<ScanError>> outcomes;
        QList<QThread*> threads;
        checks.checkLater(context.get(), [&](std::optional<ScanError> outcome) {
            outcomes.append(outcome);
            threads.append(QThread::currentThread());
        });
        QVERIFY(log.entered.tryAcquire(1, 5000));
        QCOMPARE(checks.running(), 1);
        if (contextGone)
            context.reset();
        log.release.release();
        QTRY_COMPARE(checks.running(), 0);
        QTest::qWait(20); // the outcome, if any, has been handed over with the thread's release
        QCOMPARE(outcomes.size(), contextGone ? 0 : 1);
        if (!contextGone) {
            QCOMPARE(outcomes.first()->number, int(ScanStatus::DeviceBusy));
            QCOMPARE(threads.first(), QThread::currentThread());
        }
        QCOMPARE(log.abandoned.load(), 0);
    }

    // The program ends (the checks, then the source, are destroyed) while a check still runs. The check ends
    // before the source goes, however long it takes, and nobody hears of it.
    void sourceOutlivesItsChecks()
    {
        CheckLog log;
        auto source = std::make_unique<BlockingSource>(log, false);
        auto checks = std::make_unique<ScannerChecks>(*source);
        QObject context;
        bool heard = false;
        checks->checkLater(&context, [&](std::optional<ScanError>) { heard = true; });
        QVERIFY(log.entered.tryAcquire(1, 5000));

        // Released only a while after the owner has started to let go.
        std::thread releaser([&log] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            log.release.release();
        });
        checks.reset();
        source.reset();
        releaser.join();
        QTest::qWait(20);
        QVERIFY(!log.usedAfterGone);
        QCOMPARE(log.abandoned.load(), 1);
        QVERIFY(!heard);
    }

    // A source that can cut its check short is asked to, so the end of the program does not wait for a slow
    // search.
    void abandonedCheckEndsAtOnce()
    {
        CheckLog log;
        BlockingSource source(log, true);
        {
            ScannerChecks checks(source);
            checks.checkLater(&checks, [](std::optional<ScanError>) { QFAIL("no outcome after the end"); });
            checks.checkLater(&checks, [](std::optional<ScanError>) { QFAIL("no outcome after the end"); });
            QVERIFY(log.entered.tryAcquire(2, 5000));
        }
        QCOMPARE(log.abandoned.load(), 1);
        QVERIFY(!log.usedAfterGone);
        QVERIFY(log.sourceAlive);
    }
};

QTEST_MAIN(TestScannerChecks)
#include "tst_scannerchecks.moc"
