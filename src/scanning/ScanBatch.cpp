#include "scanning/ScanBatch.h"

#include "sheet/SheetStaging.h"
#include "ui/InputBox.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QThread>

#include <memory>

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
    std::unique_ptr<QThread> thread(QThread::create([&] { result = source.acquirePage(); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    return result;
}

QString withoutFinalStop(QString text)
{
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// "Error '20090, Twain operation was cancelled." with the source's own number and text.
QString twainErrorText(const ScanError& error)
{
    QString text =
        u"Error '"_s + QString::number(error.number) + u", "_s + withoutFinalStop(error.text) + u'.';
    if (error.noMoreSheets())
        text += u"\nThere is no answer sheet left to scan, so scanning ends here."_s;
    return text;
}

QString readyText(int count)
{
    return u"Ready the answer sheet"_s + (count >= 2 ? u"s"_s : QString()) +
           u" for scanning.\nPress Enter or click OK to begin scanning"_s;
}

class ScanBatchRun
{
public:
    ScanBatchRun(QWidget* parent, const ScanBatchSetup& setup)
        : m_parent(parent), m_setup(setup), m_count(setup.settings.NumberInBatch),
          m_staging(setup.scannedDb, setup.questionDb, setup.programFolder, setup.today,
                    setup.settings.ScanPrint)
    {
    }

    ScanBatchOutcome run();

private:
    enum class SheetEnd { Next, SourceEmpty, Cancelled, Failed };

    bool askNames();
    ScanBatchOutcome scanSheets();
    SheetEnd scanSheet(int sheet);
    SheetEnd reportScanFailure(int sheet, const ScanError& error);
    SheetEnd reportStaged(int sheet, const StagedSheet& staged);
    void reportScanError(const QString& what);
    void reportGeneralError(int number, const QString& description);

    void openProgress();
    void closeProgress();
    void showProgress(int sheet);
    void onStopAsked();
    QWidget* boxParent() const;
    QString sheetLabel(int sheet) const;

    QWidget* m_parent;
    const ScanBatchSetup& m_setup;
    int m_count;
    QStringList m_names;
    SheetStaging m_staging;
    QPointer<QProgressDialog> m_progress;
    QString m_lastOutcome;
    bool m_stopAsked = false;
};

ScanBatchOutcome ScanBatchRun::run()
{
    if (!askNames())
        return ScanBatchOutcome::NamesCancelled;
    if (const DbError error = m_staging.loadLayout(); !error.ok()) {
        reportGeneralError(error.code(),
                           u"The answer-sheet layout ScanItem cannot be read (%1)"_s.arg(error.detail));
        return ScanBatchOutcome::Failed;
    }
    if (!m_setup.settings.ScanPause && m_count > 0)
        MessageBox::show(m_parent, u"Ready to Scan"_s, readyText(m_count), MessageBox::NoIcon);
    openProgress();
    const ScanBatchOutcome outcome = scanSheets();
    closeProgress();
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
    for (int sheet = 1; sheet <= m_count && !m_stopAsked; ++sheet) {
        switch (scanSheet(sheet)) {
        case SheetEnd::Next:
            break;
        case SheetEnd::SourceEmpty:
            return ScanBatchOutcome::Finished;
        case SheetEnd::Cancelled:
            return ScanBatchOutcome::PauseCancelled;
        case SheetEnd::Failed:
            return ScanBatchOutcome::Failed;
        }
    }
    return ScanBatchOutcome::Finished;
}

ScanBatchRun::SheetEnd ScanBatchRun::scanSheet(int sheet)
{
    const QString& name = m_names.at(sheet - 1);
    if (m_setup.settings.ScanPause &&
        MessageBox::show(boxParent(), u"KVD Test Scan"_s,
                         u"Insert answer sheet for "_s + name + u"\n(face down, top first) into scanner."_s,
                         MessageBox::NoIcon, MessageBox::Ok | MessageBox::Cancel) == MessageBox::Cancel)
        return SheetEnd::Cancelled;
    showProgress(sheet);
    ShowBusy();
    const ScanResult page = acquireOffThread(m_setup.scanner);
    if (!page.ok()) {
        ShowIdle();
        return reportScanFailure(sheet, page.error());
    }
    const StagedSheet staged = m_staging.stage(page.image(), sheet, name);
    ShowIdle();
    return reportStaged(sheet, staged);
}

ScanBatchRun::SheetEnd ScanBatchRun::reportScanFailure(int sheet, const ScanError& error)
{
    m_lastOutcome = sheetLabel(sheet) + u": not scanned: "_s + error.text;
    MessageBox::show(boxParent(), u"Twain Error"_s, twainErrorText(error), MessageBox::NoIcon);
    return error.noMoreSheets() ? SheetEnd::SourceEmpty : SheetEnd::Next;
}

ScanBatchRun::SheetEnd ScanBatchRun::reportStaged(int sheet, const StagedSheet& staged)
{
    switch (staged.status) {
    case StagedSheet::Stored:
        m_lastOutcome = sheetLabel(sheet) + u": read."_s;
        return SheetEnd::Next;
    case StagedSheet::AnchorNotFound:
    case StagedSheet::ReferenceNotFound: {
        const QString box = staged.status == StagedSheet::AnchorNotFound ? u"Anchor Box not found"_s
                                                                         : u"Reference Box not found"_s;
        m_lastOutcome = sheetLabel(sheet) + u": "_s + box + u", not stored."_s;
        reportScanError(box);
        return SheetEnd::Next;
    }
    case StagedSheet::RowsUnreadable:
        m_lastOutcome = sheetLabel(sheet) + u": its rows could not be read, not stored."_s;
        reportScanError(staged.detail);
        return SheetEnd::Next;
    case StagedSheet::ImageNotSaved:
    case StagedSheet::LayoutNotSaved:
    case StagedSheet::RowNotStored:
        break;
    }
    reportGeneralError(staged.errorNumber, staged.detail);
    return SheetEnd::Failed;
}

void ScanBatchRun::reportScanError(const QString& what)
{
    MessageBox::show(boxParent(), u"Scan Error"_s, what + u"\nAborting scan."_s, MessageBox::Critical);
}

// The general error handler: the batch ends here, and the rows stored so far stay for a later review.
void ScanBatchRun::reportGeneralError(int number, const QString& description)
{
    ShowIdle();
    MessageBox::show(boxParent(), QString(),
                     ErrorSource + u' ' + QString::number(number) + u'\n' + description + RoutineNumber,
                     MessageBox::NoIcon);
}

void ScanBatchRun::openProgress()
{
    m_progress = new QProgressDialog(m_parent);
    m_progress->setObjectName(u"frmScanProgress"_s);
    m_progress->setWindowTitle(u"Scanning Answer Sheets"_s);
    m_progress->setCancelButtonText(u"&Stop Scanning"_s);
    m_progress->setRange(0, m_count);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    // Nothing else of the program may be used while the batch runs; the batch's own message boxes open over
    // the progress window.
    m_progress->setWindowModality(Qt::ApplicationModal);
    QObject::connect(m_progress, &QProgressDialog::canceled, m_progress, [this] { onStopAsked(); });
    m_progress->show();
}

void ScanBatchRun::closeProgress()
{
    delete m_progress;
}

void ScanBatchRun::showProgress(int sheet)
{
    if (!m_progress)
        return;
    QString text = u"Sheet %1 of %2"_s.arg(sheet).arg(m_count);
    if (!m_lastOutcome.isEmpty())
        text += u'\n' + m_lastOutcome;
    m_progress->setLabelText(text);
    m_progress->setValue(sheet - 1);
}

void ScanBatchRun::onStopAsked()
{
    m_stopAsked = true;
    if (m_progress)
        m_progress->setLabelText(m_progress->labelText() + u"\nScanning stops once this sheet is done."_s);
}

QWidget* ScanBatchRun::boxParent() const
{
    return m_progress ? static_cast<QWidget*>(m_progress) : m_parent;
}

QString ScanBatchRun::sheetLabel(int sheet) const
{
    return u"Sheet %1 (%2)"_s.arg(sheet).arg(m_names.at(sheet - 1));
}

} // namespace

ScanBatchOutcome runScanBatch(QWidget* parent, const ScanBatchSetup& setup)
{
    return ScanBatchRun(parent, setup).run();
}

} // namespace kvd
