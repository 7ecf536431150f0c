/*
 * Gives the user-facing print and view calls over the report printing functions. Each print call
 * shows the busy pointer, restores it before any message box, and turns the PrintProblem kind into
 * a box title and icon.
 */
#include "reportview/ReportMessages.h"

#include "print/ReportPrinter.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QPlainTextEdit>

namespace kvd {

namespace {

void showProblem(QWidget* parent, const PrintProblem& problem)
{
    // None means success and shows no box. A printer failure is the only Critical case.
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

} // namespace

bool PrintReportFile(QWidget* parent, const QString& reportPath, PrinterDevice& device)
{
    ShowBusy();
    // The device supplies the default printer here; the other overload prints on the printer it is
    // given.
    const PrintProblem result = printReportOnDefaultPrinter(reportPath, device);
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
    // CR LF first, then lone CR: "\r\n" yields one break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    control->setPlainText(text);
    if (error.isEmpty())
        return true;
    MessageBox::show(control->window(), QStringLiteral("Client Report"),
                     error + QStringLiteral("\nThe report cannot be shown."), MessageBox::Exclamation);
    return false;
}

} // namespace kvd
