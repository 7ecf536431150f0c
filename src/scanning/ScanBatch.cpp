/*
 * Runs one scan batch as a fixed sequence: a name for every client, the answer-sheet layout, an
 * optional ready box, then one sheet after another. ScanBatchRun holds the batch's state: the
 * names, the staging of rows, the outcome of each client, the progress window, and the text of the
 * last sheet's outcome shown in it. Each page is acquired on a worker thread, staged as a row, and
 * then settled with the source. When a sheet cannot be scanned or read, the supervisor chooses to
 * scan it again, skip the client, or stop. A storage error, or a page the source cannot let go,
 * ends the batch through the general error handler. The summary of unread sheets is shown only
 * after a batch that finished.
 */
#include "scanning/ScanBatch.h"

#include "scanner/BatchOutcomes.h"
#include "scanning/ScanProgressWindow.h"
#include "sheet/SheetStaging.h"
#include "ui/InputBox.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <memory>
#include <optional>

namespace kvd {

using namespace Qt::StringLiterals;

namespace {

constexpr int NameLength = 25;
// Shown with every error of the general handler: the component, and the short number of the batch routine.
constexpr QLatin1StringView ErrorSource{"NewScan"};
constexpr QLatin1StringView RoutineNumber{" 1"};

// The page of one acquisition, run on a thread of its own: a scanner may take seconds for a page, and the
// window must stay responsive meanwhile.
ScanResult acquireOffThread(ScannerSource& source)
{
    ScanResult result;
    QEventLoop loop;
    // The lambda writes result by reference. The local loop keeps events flowing, so the progress
    // window stays responsive, until the thread's finished signal quits it. The connection is made
    // before start, so even a page that arrives at once is handled.
    std::unique_ptr<QThread> thread(QThread::create([&] { result = source.acquirePage(); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The thread has ended before its QThread is destroyed and result is returned.
    thread->wait();
    return result;
}

QString withoutFinalStop(QString text)
{
    // Every trailing full stop goes, so "Cover open.." becomes "Cover open", and twainErrorText
    // adds exactly one.
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// "Error '20090, Twain operation was cancelled." with the source's own number and text.
QString twainErrorText(const ScanError& error)
{
    // For example, number 6 with "Document feeder jammed." gives "Error '6, Document feeder
    // jammed."
    return u"Error '"_s + QString::number(error.number) + u", "_s + withoutFinalStop(error.text) + u'.';
}

// What the supervisor may do with a client whose sheet was not scanned or not read.
enum class Choice { ScanAgain, SkipClient, StopScanning };
// The order must match Choice, because the index MessageBox::choose returns is cast to Choice.
const QStringList ChoiceCaptions{u"&Scan Again"_s, u"S&kip Client"_s, u"S&top Scanning"_s};

// The question below a failure: what of this client, named, now.
QString choiceText(int sheet, const QString& name, const QString& happened, const QString& again)
{
    // The two-argument arg fills %2 and %3 in one pass, so a name that contains "%3" is not
    // substituted again. For example, sheet 2 for Ann gives "client 2, Ann, was not scanned".
    return u"\n\nThe answer sheet of client %1, %2, %3. What now?\n"_s.arg(sheet).arg(name, happened) +
           u"Scan Again: %1\n"_s.arg(again) + u"Skip Client: leave %1 out of this batch.\n"_s.arg(name) +
           u"Stop Scanning: scan no more sheets and review those read."_s;
}

// The first line of a reader's faults, and how many more there are.
QString firstFault(const QString& detail)
{
    const QStringList lines = detail.split(u'\n', Qt::SkipEmptyParts);
    // Text of one line, or empty text, is returned as it stands. "a\nb\nc" gives "a, and 2 more".
    if (lines.size() <= 1)
        return detail;
    return lines.first() + u", and %1 more"_s.arg(lines.size() - 1);
}

QString readyText(int count)
{
    // A count of 1 gives "sheet", and 2 or more give "sheets".
    return u"Ready the answer sheet"_s + (count >= 2 ? u"s"_s : QString()) +
           u" for scanning.\nPress Enter or click OK to begin scanning"_s;
}

class ScanBatchRun
{
public:
    // m_outcomes starts empty and is rebuilt in run() once askNames has filled the names.
    ScanBatchRun(QWidget* parent, const ScanBatchSetup& setup)
        : m_parent(parent), m_setup(setup), m_count(setup.settings.NumberInBatch),
          m_staging(setup.scannedDb, setup.questionDb, setup.programFolder, setup.today,
                    setup.settings.ScanPrint),
          m_outcomes(QStringList())
    {
    }

    ScanBatchOutcome run();

private:
    // Next goes on to the following sheet. Stopped finishes the batch so the review follows.
    // Cancelled leaves without a review. Failed comes after the general error box.
    enum class SheetEnd { Next, Stopped, Cancelled, Failed };

    bool askNames();
    ScanBatchOutcome scanSheets();
    SheetEnd scanSheet(int sheet);
    std::optional<SheetEnd> afterScanFailure(int sheet, const ScanError& error);
    std::optional<SheetEnd> afterStaging(int sheet, const StagedSheet& staged);
    Choice askScanError(int sheet, const QString& what);
    void reportGeneralError(int number, const QString& description);
    void showSummary();

    QWidget* boxParent() const;
    QString sheetLabel(int sheet) const;
    // This is false while there is no progress window, before run() creates it or after it is
    // deleted.
    bool stopAsked() const { return m_progress && m_progress->stopAsked(); }

    QWidget* m_parent;
    // This is held by reference, so setup must outlive the run, as it does inside runScanBatch.
    const ScanBatchSetup& m_setup;
    int m_count;
    QStringList m_names;
    SheetStaging m_staging;
    BatchOutcomes m_outcomes;
    QPointer<ScanProgressWindow> m_progress;
    // This is shown under the next sheet's line in the progress window.
    QString m_lastOutcome;
    // This is set only when the supervisor stops after a failure. Stopping after a no-documents
    // error records SourceEmpty.
    BatchOutcomes::End m_end = BatchOutcomes::End::Stopped;
};

ScanBatchOutcome ScanBatchRun::run()
{
    // Names are asked for before anything is read, so a cancelled prompt leaves nothing to undo.
    if (!askNames())
        return ScanBatchOutcome::NamesCancelled;
    m_outcomes = BatchOutcomes(m_names);
    if (const DbError error = m_staging.loadLayout(); !error.ok()) {
        reportGeneralError(error.code(),
                           u"The answer-sheet layout ScanItem cannot be read (%1)"_s.arg(error.detail));
        return ScanBatchOutcome::Failed;
    }
    // With ScanPause on, each sheet gets its own prompt in scanSheet, so this single ready box
    // appears only without it.
    if (!m_setup.settings.ScanPause && m_count > 0)
        MessageBox::show(m_parent, u"Ready to Scan"_s, readyText(m_count), MessageBox::NoIcon);
    m_progress = new ScanProgressWindow(m_count, m_parent);
    m_progress->show();
    const ScanBatchOutcome outcome = scanSheets();
    // The QPointer turns null here, so the summary box opens over the parent.
    delete m_progress;
    if (outcome == ScanBatchOutcome::Finished)
        showSummary();
    return outcome;
}

bool ScanBatchRun::askNames()
{
    for (int i = 1; i <= m_count; ++i) {
        InputBox box(m_parent);
        box.setWindowTitle(u"Client Name Input"_s);
        box.setPasswordInput(false);
        box.setInputLength(NameLength);
        box.setHelpMessage(u"Enter the name of client number %1."_s.arg(i));
        box.exec();
        if (box.cancelled())
            return false;
        m_names.append(box.inputValue());
    }
    return true;
}

ScanBatchOutcome ScanBatchRun::scanSheets()
{
    m_setup.scanner.beginBatch();
    // A stop request is checked only between sheets, so the sheet in hand is always finished
    // first. A loop that runs out, or ends on the Stop button, records Stopped.
    for (int sheet = 1; sheet <= m_count && !stopAsked(); ++sheet) {
        switch (scanSheet(sheet)) {
        case SheetEnd::Next:
            break;
        case SheetEnd::Stopped:
            // The end kind was set by afterScanFailure or afterStaging.
            m_outcomes.end(m_end);
            return ScanBatchOutcome::Finished;
        case SheetEnd::Cancelled:
            return ScanBatchOutcome::PauseCancelled;
        case SheetEnd::Failed:
            return ScanBatchOutcome::Failed;
        }
    }
    m_outcomes.end(BatchOutcomes::End::Stopped);
    return ScanBatchOutcome::Finished;
}

// One client's sheet, scanned again as often as the supervisor asks after a failure.
ScanBatchRun::SheetEnd ScanBatchRun::scanSheet(int sheet)
{
    const QString& name = m_names.at(sheet - 1);
    // Cancel here returns before this sheet is acquired, and the rows stored so far stay.
    if (m_setup.settings.ScanPause &&
        MessageBox::show(boxParent(), u"KVD Test Scan"_s,
                         u"Insert answer sheet for "_s + name + u"\n(face down, top first) into scanner."_s,
                         MessageBox::NoIcon, MessageBox::Ok | MessageBox::Cancel) == MessageBox::Cancel)
        return SheetEnd::Cancelled;
    // The loop repeats only when the answer is Scan Again, which leaves end empty.
    for (;;) {
        if (m_progress)
            m_progress->showSheet(sheet, m_lastOutcome);
        ShowBusy();
        const ScanResult page = acquireOffThread(m_setup.scanner);
        std::optional<SheetEnd> end;
        if (!page.ok()) {
            // ShowIdle runs before any box of this sheet opens, on both branches.
            ShowIdle();
            end = afterScanFailure(sheet, page.error());
        } else {
            const StagedSheet staged = m_staging.stage(page.image(), sheet, name);
            // A sheet whose row could not be stored stays with the source for a later batch.
            const std::optional<ScanError> settled = m_setup.scanner.settlePage(!staged.batchFailed());
            ShowIdle();
            // A page the source cannot let go ends the batch, even when its row was stored.
            if (settled) {
                reportGeneralError(settled->number, settled->text);
                return SheetEnd::Failed;
            }
            end = afterStaging(sheet, staged);
        }
        if (end)
            return *end;
    }
}

// Nothing when the sheet is to be scanned again.
std::optional<ScanBatchRun::SheetEnd> ScanBatchRun::afterScanFailure(int sheet, const ScanError& error)
{
    const QString& name = m_names.at(sheet - 1);
    // For example, "Sheet 3 (Ann): not scanned: Cover open".
    m_lastOutcome = sheetLabel(sheet) + u": not scanned: "_s + error.text;
    const QString text =
        twainErrorText(error) +
        choiceText(sheet, name, u"was not scanned"_s,
                   u"scan the sheet of %1 again (clear the scanner or insert the sheet first)."_s.arg(name));
    const auto choice =
        Choice(MessageBox::choose(boxParent(), u"Twain Error"_s, text, MessageBox::NoIcon, ChoiceCaptions,
                                  int(Choice::ScanAgain), int(Choice::StopScanning)));
    if (choice == Choice::ScanAgain)
        return std::nullopt;
    const bool stop = choice == Choice::StopScanning;
    // The failure is recorded for the summary whether the client is skipped or scanning stops.
    m_outcomes.scanFailed(sheet, error.text, stop);
    if (!stop)
        return SheetEnd::Next;
    m_end = error.noMoreSheets() ? BatchOutcomes::End::SourceEmpty : BatchOutcomes::End::Stopped;
    return SheetEnd::Stopped;
}

// Nothing when the sheet is to be scanned again.
std::optional<ScanBatchRun::SheetEnd> ScanBatchRun::afterStaging(int sheet, const StagedSheet& staged)
{
    if (staged.status == StagedSheet::Stored) {
        m_lastOutcome = sheetLabel(sheet) + u": read."_s;
        m_outcomes.read(sheet);
        return SheetEnd::Next;
    }
    // A sheet neither stored nor refused means staging failed, so the batch ends.
    if (!staged.sheetSkipped()) {
        reportGeneralError(staged.errorNumber, staged.detail);
        return SheetEnd::Failed;
    }
    QString what = staged.detail;
    QString why = firstFault(staged.detail);
    // For a missing Anchor or Reference Box, the box, progress line and summary all give the fixed
    // title. Otherwise the box shows the full detail and the others its first line.
    if (staged.status == StagedSheet::AnchorNotFound || staged.status == StagedSheet::ReferenceNotFound) {
        what = staged.status == StagedSheet::AnchorNotFound ? u"Anchor Box not found"_s
                                                            : u"Reference Box not found"_s;
        why = what;
    }
    m_lastOutcome = sheetLabel(sheet) + u": not read ("_s + why + u")."_s;
    const Choice choice = askScanError(sheet, what);
    if (choice == Choice::ScanAgain)
        return std::nullopt;
    const bool stop = choice == Choice::StopScanning;
    m_outcomes.refused(sheet, why, stop);
    if (!stop)
        return SheetEnd::Next;
    m_end = BatchOutcomes::End::Stopped;
    return SheetEnd::Stopped;
}

Choice ScanBatchRun::askScanError(int sheet, const QString& what)
{
    const QString& name = m_names.at(sheet - 1);
    const QString text =
        what + u"\nAborting scan."_s +
        choiceText(sheet, name, u"could not be read"_s,
                   u"feed the sheet of %1 again, straight, face down and top first."_s.arg(name));
    return Choice(MessageBox::choose(boxParent(), u"Scan Error"_s, text, MessageBox::Critical, ChoiceCaptions,
                                     int(Choice::ScanAgain), int(Choice::StopScanning)));
}

// The general error handler: the batch ends here, and the rows stored so far stay for a later review.
void ScanBatchRun::reportGeneralError(int number, const QString& description)
{
    ShowIdle();
    // For example, number 3021 with description "X" gives "NewScan 3021\nX 1".
    MessageBox::show(boxParent(), QString(),
                     ErrorSource + u' ' + QString::number(number) + u'\n' + description + RoutineNumber,
                     MessageBox::NoIcon);
}

// Before the review: the clients whose sheets were not read, and why.
void ScanBatchRun::showSummary()
{
    const QString text = m_outcomes.summaryText();
    if (!text.isEmpty())
        MessageBox::show(m_parent, u"Sheets Not Read"_s, text, MessageBox::Information);
}

QWidget* ScanBatchRun::boxParent() const
{
    // Boxes open over the application-modal progress window while it exists, and over the parent
    // otherwise.
    return m_progress ? static_cast<QWidget*>(m_progress) : m_parent;
}

QString ScanBatchRun::sheetLabel(int sheet) const
{
    // For example, "Sheet 3 (Ann)".
    return u"Sheet %1 (%2)"_s.arg(sheet).arg(m_names.at(sheet - 1));
}

} // namespace

ScanBatchOutcome runScanBatch(QWidget* parent, const ScanBatchSetup& setup)
{
    // The temporary run lives only for this call and keeps a reference to setup.
    return ScanBatchRun(parent, setup).run();
}

} // namespace kvd
