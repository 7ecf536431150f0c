#pragma once

#include "sheet/PageImage.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace kvd {

// Status numbers of a failed scan. Both sources number their failures as SANE numbers its statuses, so a
// caller can tell an empty feeder from a jam whichever source is in use.
enum class ScanStatus {
    Good = 0,
    Unsupported = 1,
    Cancelled = 2,
    DeviceBusy = 3,
    Invalid = 4,
    Eof = 5,
    Jammed = 6,
    NoDocuments = 7,
    CoverOpen = 8,
    IoError = 9,
    NoMemory = 10,
    AccessDenied = 11,
};

// Why a sheet could not be delivered: the status number and a text for the supervisor that names the source.
struct ScanError
{
    int number = 0;
    QString text;

    // True when the source simply has no sheet left (an empty feeder, no unread image in the folder).
    bool noMoreSheets() const { return number == int(ScanStatus::NoDocuments); }
};

// One call's outcome: the page, or the error.
class ScanResult
{
public:
    static ScanResult page(QImage image);
    static ScanResult failure(ScanError error);

    bool ok() const { return !m_error; }
    const QImage& image() const { return m_image; }
    const ScanError& error() const { return *m_error; }

private:
    QImage m_image;
    std::optional<ScanError> m_error;
};

// Every page is delivered as toPageImage makes it: a colour image of the whole 8.5 x 14 inch legal page at
// 100 dots per inch, on which the reading of the answer sheet rests.

// Where answer sheets come from, one page per call. Both calls may block (a scanner warms up, a network
// scanner is searched for): run them off the GUI thread, checks through ScannerChecks.
class ScannerSource
{
public:
    virtual ~ScannerSource() = default;

    // What the source is, for messages: the scanner "pnm:0", the image folder /srv/sheets.
    virtual QString description() const = 0;
    // Nothing when the source can deliver pages now; otherwise why not.
    virtual std::optional<ScanError> checkAvailable() = 0;
    // A batch of sheets begins: pages a source kept back in an earlier batch may be handed out again.
    virtual void beginBatch() {}
    // The next page.
    virtual ScanResult acquirePage() = 0;
    // What became of the page acquirePage() delivered last: `done` when the batch is finished with it (its
    // row is stored, or the reader refused it), false when it could not be stored and should wait for a later
    // batch. A source that keeps its pages (the image folder) lets the page go only when it is done; a
    // scanner has nothing to do. The error when letting it go failed.
    virtual std::optional<ScanError> settlePage(bool done)
    {
        (void)done;
        return std::nullopt;
    }
    // The folder where the source keeps the pages it delivered, which show clients' names; empty when it
    // keeps none.
    virtual QString sheetsReadFolder() const { return {}; }
    // The source is about to go and the outcome of the checks in progress no longer matters: a source whose
    // check may block for long makes it end now (with Cancelled), and later checks give up at once. Called
    // from another thread than the checks'.
    virtual void abandonChecks() {}
};

// The source the [Scanner] Device setting of kvd.ini names: "folder:" followed by a folder path (relative to
// the program folder, backslashes accepted) for an image folder, else a SANE device name, where an empty name
// takes the first scanner found.
std::unique_ptr<ScannerSource> createScannerSource(const QString& deviceSetting,
                                                   const QString& programFolder);

} // namespace kvd
