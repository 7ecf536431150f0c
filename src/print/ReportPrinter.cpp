/*
 * Prints a report file through a ReportPrinter. The file is read, split into pages and measured,
 * then handed to the printer in the order it requires: begin, the blocks with page breaks between
 * them, then end. Every failure comes back as a PrintProblem holding the whole message, and
 * success as a default PrintProblem of kind None.
 */
#include "print/ReportPrinter.h"

namespace kvd {

namespace {

PrintProblem problem(PrintProblem::Kind kind, const QString& text)
{
    return PrintProblem{kind, text};
}

const QString tryAgain = QStringLiteral("Check the printer, then print the report again.");

} // namespace

PrintProblem printReportText(const QString& text, ReportPrinter& printer)
{
    const QStringList pages = reportPages(text);
    QString error;
    // When begin fails, nothing else is called, as ReportPrinter requires.
    if (!printer.begin(measureReport(pages), &error)) {
        return problem(PrintProblem::PrinterFailed,
                       QStringLiteral("The printer %1 could not start the report: %2.\n%3")
                           .arg(printer.name(), error, tryAgain));
    }
    // A page break goes only between pages: three pages give block, newPage, block, newPage,
    // block.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        printer.printBlock(pages.at(i));
    }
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
    // A non-empty error marks the failure; the text read is then ignored.
    if (!error.isEmpty())
        return problem(PrintProblem::ReportUnreadable,
                       error + QStringLiteral("\nThe report was not printed."));
    return printReportText(text, printer);
}

PrintProblem printReportOnDefaultPrinter(const QString& reportPath, PrinterDevice& device)
{
    QString error;
    const QString text = ReadReportText(reportPath, &error);
    // The file is read before the printer is opened, so an unreadable report never reaches the
    // printer.
    if (!error.isEmpty())
        return problem(PrintProblem::ReportUnreadable,
                       error + QStringLiteral("\nThe report was not printed."));
    const std::unique_ptr<ReportPrinter> printer = device.openDefault();
    if (!printer) {
        return problem(PrintProblem::NoDefaultPrinter,
                       QStringLiteral("No default printer is set up on this computer, so the report was not "
                                      "printed.\nSet up a printer as the default printer, then print the "
                                      "report again."));
    }
    // The printer is released when this returns, after end has run.
    return printReportText(text, *printer);
}

} // namespace kvd
