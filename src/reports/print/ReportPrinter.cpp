/*
 * Sends the report file to a printer. The text is read, split by reportPages, measured as a whole,
 * then printed page by page through the ReportPrinter interface. Each failure comes back as a
 * PrintProblem whose kind picks the message box's title and icon. PrintReportFile wraps printing
 * with the busy pointer and that box; ShowReportText loads the same text into a viewer.
 */
#include "reports/print/ReportPrinter.h"

#include "app/ui/MessageBox.h"
#include "app/ui/WindowHelpers.h"
#include "reports/print/SystemPrinter.h"

#include <QPlainTextEdit>

namespace kvd {

namespace {

PrintProblem problem(PrintProblem::Kind kind, const QString& text)
{
    return PrintProblem{kind, text};
}

void showProblem(QWidget* parent, const PrintProblem& problem)
{
    // None means success and shows no box. A printer failure gets the Critical icon; the other
    // problems get Exclamation.
    switch (problem.kind) {
    case PrintProblem::None:
        return;
    case PrintProblem::ReportUnreadable:
        MessageBox::show(parent, QStringLiteral("Print Report"), problem.text, MessageBox::Exclamation);
        return;
    case PrintProblem::NoDefaultPrinter:
        MessageBox::show(parent, QStringLiteral("No Default Printer"), problem.text, MessageBox::Exclamation);
        return;
    case PrintProblem::PrinterFailed:
        MessageBox::show(parent, QStringLiteral("Printer Error"), problem.text, MessageBox::Critical);
        return;
    }
}

// Appended to both printer-failure messages, at begin and at end.
const QString tryAgain = QStringLiteral("Check the printer, then print the report again.");

} // namespace

PrintProblem printReportText(const QString& text, ReportPrinter& printer)
{
    const QStringList pages = reportPages(text);
    QString error;
    // begin is given the measurements of every page before any page is printed.
    if (!printer.begin(measureReport(pages), &error)) {
        return problem(PrintProblem::PrinterFailed,
                       QStringLiteral("The printer %1 could not start the report: %2.\n%3")
                           .arg(printer.name(), error, tryAgain));
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // newPage goes only between pages: never before the first page or after the last.
        if (i > 0)
            printer.newPage();
        printer.printBlock(pages.at(i));
    }
    // end can still fail after every page has been handed over; that is reported as a printer
    // failure.
    if (!printer.end(&error)) {
        return problem(PrintProblem::PrinterFailed,
                       QStringLiteral("The report could not be sent to the printer %1: %2.\n%3")
                           .arg(printer.name(), error, tryAgain));
    }
    return {};
}

PrintProblem printReport(const QString& reportPath, ReportPrinter& printer)
{
    QString error;
    const QString text = ReadReportText(reportPath, &error);
    // Failure is judged by a non-empty error, not by empty text. A report file that reads as empty
    // without error still goes to the printer.
    if (!error.isEmpty())
        return problem(PrintProblem::ReportUnreadable,
                       error + QStringLiteral("\nThe report was not printed."));
    return printReportText(text, printer);
}

PrintProblem printReportOnDefaultPrinter(const QString& reportPath)
{
    QString error;
    // The report is read before any printer is looked up. An unreadable report is therefore
    // reported even on a computer without a default printer.
    const QString text = ReadReportText(reportPath, &error);
    if (!error.isEmpty())
        return problem(PrintProblem::ReportUnreadable,
                       error + QStringLiteral("\nThe report was not printed."));
    const std::unique_ptr<QPrinter> printer = openDefaultPrinter();
    // A null printer from openDefaultPrinter means no default printer is set up.
    if (!printer) {
        return problem(PrintProblem::NoDefaultPrinter,
                       QStringLiteral("No default printer is set up on this computer, so the report was not "
                                      "printed.\nSet up a printer as the default printer, then print the "
                                      "report again."));
    }
    QPrinterReportPrinter reportPrinter(*printer, QPrinterReportPrinter::NarrowMargins);
    return printReportText(text, reportPrinter);
}

bool PrintReportFile(QWidget* parent, const QString& reportPath)
{
    ShowBusy();
    const PrintProblem result = printReportOnDefaultPrinter(reportPath);
    // The pointer is restored before any message box appears, so the box is never shown under the
    // busy pointer.
    ShowIdle();
    showProblem(parent, result);
    return result.ok();
}

bool PrintReportFile(QWidget* parent, const QString& reportPath, ReportPrinter& printer)
{
    ShowBusy();
    const PrintProblem result = printReport(reportPath, printer);
    ShowIdle();
    showProblem(parent, result);
    return result.ok();
}

bool ShowReportText(QPlainTextEdit* control, const QString& reportPath)
{
    QString error;
    QString text = ReadReportText(reportPath, &error);
    // CR LF is replaced first, then any lone CR, so "\r\n" becomes one line break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // The text is put into the control before the error check, whether or not an error was
    // returned.
    control->setPlainText(text);
    if (error.isEmpty())
        return true;
    MessageBox::show(control->window(), QStringLiteral("Client Report"),
                     error + QStringLiteral("\nThe report cannot be shown."), MessageBox::Exclamation);
    return false;
}

} // namespace kvd
