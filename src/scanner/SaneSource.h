#pragma once

#include "ScannerSource.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace kvd {

// A scanner reached through SANE. Each page is scanned at 100 dots per inch in colour over the whole legal
// page (as much of it as the device covers), from the automatic document feeder where the device has one.
// Errors carry SANE's status number and text and name the device. The device is opened by the first check or
// page and stays open until the source is destroyed. Every call may block: keep them off the GUI thread.
// A check abandoned (the source going while SANE still searches) returns at once; the search ends on its own
// and then closes the device.
class SaneSource : public ScannerSource
{
public:
    // An empty device name takes the first scanner SANE finds.
    explicit SaneSource(QString deviceName);
    ~SaneSource() override;
    SaneSource(const SaneSource&) = delete;
    SaneSource& operator=(const SaneSource&) = delete;

    // Further backend options (name, value as text: numbers, "yes" / "no", or a string), set after the
    // standard ones each time the device is opened.
    void setExtraOptions(QList<QPair<QByteArray, QString>> options);

    // The device in use, once one was opened or found.
    QString deviceName() const;

    QString description() const override;
    // Looks the device up (or, without a name, for any device).
    std::optional<ScanError> checkAvailable() override;
    ScanResult acquirePage() override;
    void abandonChecks() override;

    // The names of the scanners SANE finds, or the error of the search.
    static QStringList deviceNames(std::optional<ScanError>* error = nullptr);

    // Waits up to `milliseconds` for the searches still running after their checks were given up; true when
    // none is left. The program does not wait for them when it quits; a test does, so that no search is still
    // loading or unloading SANE's backends while the process ends.
    static bool waitForSearches(int milliseconds);

private:
    struct Device;
    struct Checks;
    // Shared with the searches in progress, which may outlive the source.
    std::shared_ptr<Device> m_device;
    std::shared_ptr<Checks> m_checks;
};

} // namespace kvd
