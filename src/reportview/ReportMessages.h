#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace kvd {

class PrinterDevice;
class ReportPrinter;

// Prints the report file on the device's default printer (or on the given printer) with the busy pointer
// shown meanwhile. A missing or unreadable report file, a missing default printer or a printer failure is
// told to the user in a message box over parent; the result is then false. Nothing is thrown.
bool PrintReportFile(QWidget* parent, const QString& reportPath, PrinterDevice& device);
bool PrintReportFile(QWidget* parent, const QString& reportPath, ReportPrinter& printer);

// Puts the text of the report file (ReadReportText, line ends shown as line breaks) into the control. When
// the file cannot be read the control is emptied, a message box says why, and the result is false.
bool ShowReportText(QPlainTextEdit* control, const QString& reportPath);

} // namespace kvd
