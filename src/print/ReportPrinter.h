#pragma once

#include "print/ReportText.h"

#include <QString>

#include <memory>

namespace kvd {

// Where a report goes page by page: the system printer, a PDF file, or a recorder in tests. The calls come
// in the order begin, then printBlock for each page with newPage between two pages, then end.
class ReportPrinter
{
public:
    virtual ~ReportPrinter() = default;

    // The printer's name (or the output file) for messages.
    virtual QString name() const = 0;
    // Sets up the report font and the page and starts the document; extent is the room the whole report
    // needs. False (with *error set) when the printer cannot be used; nothing else is called then.
    virtual bool begin(const ReportExtent& extent, QString* error) = 0;
    // Prints the text of one page from the top of the page; line ends start new lines.
    virtual void printBlock(const QString& text) = 0;
    virtual void newPage() = 0;
    // Ends the document, which hands it to the spooler as one job. False (with *error set) when that failed.
    virtual bool end(QString* error) = 0;
};

// The way to the system's default printer: one real device for the print system (createSystemPrinterDevice in
// print/SystemPrinter.h), chosen when the program starts, and a recorder in tests.
class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;
    // The default printer, ready for one report; null when no default printer is set up.
    virtual std::unique_ptr<ReportPrinter> openDefault() = 0;
};

// What went wrong when a report was printed; kind None means it was printed.
struct PrintProblem
{
    enum Kind { None, ReportUnreadable, NoDefaultPrinter, PrinterFailed };
    Kind kind = None;
    QString text; // one or more whole sentences

    bool ok() const { return kind == None; }
};

// Prints a report text: the text up to each form feed as one block followed by a new page, and the text after
// the last form feed (or the whole text when there is none) as the last block.
PrintProblem printReportText(const QString& text, ReportPrinter& printer);

// Reads the report file (ReadReportText) and prints it on the given printer, or on the default printer of the
// device. No message box is shown: the problem is returned.
PrintProblem printReport(const QString& reportPath, ReportPrinter& printer);
PrintProblem printReportOnDefaultPrinter(const QString& reportPath, PrinterDevice& device);

} // namespace kvd
