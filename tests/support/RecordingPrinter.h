#pragma once

#include "print/ReportPrinter.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace kvdtest {

// A default printer that keeps every report it is given, page by page, and fails when told to.
class RecordingPrinter final : public kvd::PrinterDevice
{
public:
    enum class Failure {
        None,
        NoDefaultPrinter, // openDefault() finds no printer
        CannotStart,      // begin() refuses the report
        JobFails          // end() reports the job as failed
    };

    struct Job
    {
        kvd::ReportExtent extent;
        QStringList pages; // the text printed on each page
        bool ended = false;
    };

    static inline const QString Name = QStringLiteral("Recorder");
    static inline const QString StartError = QStringLiteral("the printer is out of paper");
    static inline const QString EndError = QStringLiteral("the job was cancelled");

    void failWith(Failure failure) { m_failure = failure; }
    // Runs before the default printer is looked up, with the number of that look-up (1 for the first):
    // a test may make the printer fail from a given report on, or act as the user would meanwhile.
    std::function<void(int opening)> beforeOpen;
    // Every report begun on this printer, the last one last.
    const QList<Job>& jobs() const { return m_jobs; }

    std::unique_ptr<kvd::ReportPrinter> openDefault() override
    {
        ++m_openings;
        if (beforeOpen)
            beforeOpen(m_openings);
        if (m_failure == Failure::NoDefaultPrinter)
            return nullptr;
        return std::make_unique<Printer>(*this);
    }

private:
    class Printer final : public kvd::ReportPrinter
    {
    public:
        explicit Printer(RecordingPrinter& device) : m_device(device) {}

        QString name() const override { return Name; }
        bool begin(const kvd::ReportExtent& extent, QString* error) override
        {
            if (m_device.m_failure == Failure::CannotStart) {
                *error = StartError;
                return false;
            }
            m_device.m_jobs.append(Job{extent, {QString()}, false});
            return true;
        }
        void printBlock(const QString& text) override { m_device.m_jobs.last().pages.last() += text; }
        void newPage() override { m_device.m_jobs.last().pages.append(QString()); }
        bool end(QString* error) override
        {
            if (m_device.m_failure == Failure::JobFails) {
                *error = EndError;
                return false;
            }
            m_device.m_jobs.last().ended = true;
            return true;
        }

    private:
        RecordingPrinter& m_device;
    };

    Failure m_failure = Failure::None;
    QList<Job> m_jobs;
    int m_openings = 0;
};

} // namespace kvdtest
