/*
 * Runs a multi-client print in two phases behind a progress window. In the first phase, each
 * client is scored into the report file in the program folder and that file is copied to its
 * numbered temp<k> file. In the second phase, each numbered file is copied back to the report
 * file, which is then printed. ReportRun holds the run's state, including the count of printed
 * reports and whether the user stopped the run. RunProgress moves the bar and, before each step,
 * checks the Stop button. Every way the run can end sends one message that appends summary(),
 * which names the reports printed and those not printed.
 */
#include "supervisor/ReportRun.h"

#include "core/GeneratedFile.h"
#include "print/ReportPrinter.h"
#include "records/ClientStore.h"
#include "reports/ScoreAndPrint.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>

namespace kvd {

namespace {

// Used both as the progress window title and as the title of most of the run's messages.
const QString RunTitle = QStringLiteral("Print Reports");

// Copies a whole file through a new temporary file beside the target (GeneratedFile), so the target holds
// either its old content or the whole copy and a link found under its name is never written through.
bool copyReport(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(from), source.errorString());
        return false;
    }
    const QByteArray bytes = source.readAll();
    // readAll() gives no failure result, so the device error is checked separately to catch a read
    // that stopped partway.
    if (source.error() != QFileDevice::NoError) {
        *error =
            QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(from), source.errorString());
        return false;
    }
    QString reason;
    // The reason from writeGeneratedFile is wrapped with the target path, so a failed write names
    // the file that could not be written.
    if (!writeGeneratedFile(to, bytes, &reason)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(to), reason);
        return false;
    }
    return true;
}

// The window that shows how far the run is. It lets the user's Stop through whenever the run asks.
class RunProgress
{
public:
    RunProgress(QWidget* parent, int reports) : m_dialog(parent), m_reports(reports)
    {
        m_dialog.setObjectName(QStringLiteral("frmPrintProgress"));
        m_dialog.setWindowTitle(RunTitle);
        m_dialog.setCancelButtonText(QStringLiteral("&Stop Printing"));
        // Application-modal, so the rest of the program can take no input while the run is in
        // progress.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setAutoClose(false);
        // With autoClose and autoReset off, reaching the maximum neither hides the dialog nor
        // resets it, so closing is left to close().
        m_dialog.setAutoReset(false);
        // A minimum duration of 0 makes the dialog show at once, without waiting.
        m_dialog.setMinimumDuration(0);
        // There are two steps per report, so the range is 0 to 2 × reports; the bar value counts
        // the steps already done.
        m_dialog.setRange(0, 2 * reports);
        m_dialog.setMinimumWidth(360);
        m_dialog.show();
    }

    // Each shows the step about to begin (k from 1) and lets pending events run; false once the user has
    // stopped the run.
    bool preparing(int k)
    {
        // For example, with 3 reports, preparing 1 to 3 gives values 0 to 2, and printing 1 to 3
        // in printing() gives values 3 to 5.
        return step(k - 1, QStringLiteral("Preparing report %1 of %2").arg(k).arg(m_reports));
    }
    bool printing(int k)
    {
        return step(m_reports + k - 1, QStringLiteral("Printing report %1 of %2").arg(k).arg(m_reports));
    }
    void close() { m_dialog.hide(); }

private:
    bool step(int value, const QString& label)
    {
        // Processing events first delivers a pending click on Stop, so a stop is noticed before
        // the next step starts.
        QCoreApplication::processEvents();
        if (m_dialog.wasCanceled())
            return false;
        m_dialog.setLabelText(label);
        m_dialog.setValue(value);
        // Processing events again repaints the new label and value and catches a Stop pressed
        // during that repaint.
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

    QProgressDialog m_dialog;
    int m_reports;
};

class ReportRun
{
public:
    // Holds references to the setup and record list, which is enough because a ReportRun lives
    // only inside the PrintClientReports call that owns both.
    ReportRun(QWidget* parent, const ReportSetup& setup, const QList<int>& records)
        : m_parent(parent), m_setup(setup), m_records(records),
          m_reportPath(QDir(setup.programFolder).filePath(ReportFileName))
    {
    }

    int run()
    {
        RunProgress progress(m_parent, int(m_records.size()));
        // Printing starts only if every report was prepared, so a failed or stopped preparation
        // prints nothing.
        if (prepareAll(progress))
            printAll(progress);
        progress.close();
        // A failure has already given its own message through fail(), so this message is shown
        // only when the user pressed Stop.
        if (m_stopped) {
            MessageBox::show(m_parent, RunTitle, QStringLiteral("Printing was stopped.\n\n") + summary(),
                             MessageBox::Information);
        }
        return m_printed;
    }

private:
    // Writes the report of every client and keeps it as the numbered copy of its place in the run.
    bool prepareAll(RunProgress& progress)
    {
        ClientStore& store = m_setup.store;
        for (int k = 1; k <= m_records.size(); ++k) {
            if (!progress.preparing(k)) {
                m_stopped = true;
                return false;
            }
            const int record = m_records.at(k - 1);
            // Each client is scored into the report file, with the summary flag from the setup and
            // its record number.
            const ReportResult result = ScoreAndPrint(store.client(record), m_setup.programFolder,
                                                      ReportOptions{m_setup.summary, record});
            QString error;
            if (!result.ok) {
                fail(RunTitle,
                     QStringLiteral("The report of client %1 could not be written.\n%2")
                         .arg(clientLabel(store, record), result.message),
                     MessageBox::Exclamation);
                return false;
            }
            // Each report is copied to temp<k> at once, because the next client's report is
            // written to the same report file.
            if (!copyReport(m_reportPath, reportCopyPath(m_setup.programFolder, k), &error)) {
                fail(RunTitle,
                     QStringLiteral("The copy of the report of client %1 could not be kept: %2.")
                         .arg(clientLabel(store, record), error),
                     MessageBox::Exclamation);
                return false;
            }
        }
        return true;
    }

    // Copies each numbered copy back to the report file and prints it, one print job per report.
    void printAll(RunProgress& progress)
    {
        for (int k = 1; k <= m_records.size(); ++k) {
            if (!progress.printing(k)) {
                m_stopped = true;
                return;
            }
            const QString label = clientLabel(m_setup.store, m_records.at(k - 1));
            QString error;
            // The copy goes back to the report file because printReportOnDefaultPrinter prints
            // only m_reportPath.
            if (!copyReport(reportCopyPath(m_setup.programFolder, k), m_reportPath, &error)) {
                fail(RunTitle,
                     QStringLiteral("The report of client %1 could not be made ready for printing: %2.")
                         .arg(label, error),
                     MessageBox::Exclamation);
                return;
            }
            const PrintProblem problem = printReportOnDefaultPrinter(m_reportPath, m_setup.printer);
            // Only a clean print counts and moves on; each kind of problem ends the run with its
            // own title and icon.
            switch (problem.kind) {
            case PrintProblem::None:
                ++m_printed;
                continue;
            case PrintProblem::ReportUnreadable:
                fail(RunTitle, problem.text, MessageBox::Exclamation);
                return;
            case PrintProblem::NoDefaultPrinter:
                fail(QStringLiteral("No Default Printer"), problem.text, MessageBox::Exclamation);
                return;
            case PrintProblem::PrinterFailed:
                fail(QStringLiteral("Printer Error"),
                     QStringLiteral("The report of client %1 was not printed.\n").arg(label) + problem.text,
                     MessageBox::Critical);
                return;
            }
        }
    }

    void fail(const QString& title, const QString& text, MessageBox::Icon icon)
    {
        // Every failure message ends with the summary, so the user learns which reports still need
        // printing.
        MessageBox::show(m_parent, title, text + QStringLiteral("\n\n") + summary(), icon);
    }

    // Which reports were printed and which were not.
    QString summary() const
    {
        if (m_printed == 0)
            return QStringLiteral("No report was printed.");
        // Builds the labels for records from up to, but not including, to. Because reports are
        // printed strictly in order, the first m_printed records are exactly the printed ones.
        const auto labels = [this](qsizetype from, qsizetype to) {
            QStringList list;
            for (qsizetype i = from; i < to; ++i)
                list.append(clientLabel(m_setup.store, m_records.at(i)));
            return list.join(QStringLiteral(", "));
        };
        // For example, 4 records with 2 printed give "Reports printed (2 of 4): A, B." followed by
        // "Reports not printed: C, D.".
        QString text = QStringLiteral("Reports printed (%1 of %2): %3.")
                           .arg(m_printed)
                           .arg(m_records.size())
                           .arg(labels(0, m_printed));
        if (m_printed < m_records.size())
            text += QStringLiteral("\nReports not printed: %1.").arg(labels(m_printed, m_records.size()));
        return text;
    }

    QWidget* m_parent;
    const ReportSetup& m_setup;
    const QList<int>& m_records;
    QString m_reportPath;
    int m_printed = 0;
    bool m_stopped = false;
};

} // namespace

QString reportCopyPath(const QString& programFolder, int n)
{
    // For example, n = 3 gives programFolder/temp3.
    return QDir(programFolder).filePath(QStringLiteral("temp%1").arg(n));
}

int PrintClientReports(QWidget* parent, const ReportSetup& setup, const QList<int>& recordNumbers)
{
    // An empty list returns 0 at once, with no progress window and no message.
    if (recordNumbers.isEmpty())
        return 0;
    return ReportRun(parent, setup, recordNumbers).run();
}

} // namespace kvd
