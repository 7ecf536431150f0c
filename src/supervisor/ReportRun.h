#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace kvd {

class ClientStore;
class PrinterDevice;

// What the supervisor's reports are made from and printed on.
struct ReportSetup
{
    ClientStore& store;
    QString programFolder;
    PrinterDevice& printer;
    bool summary = false; // add the one-page summary after a valid test
};

// programFolder/temp<n>: the numbered copy of the n-th report of a run that prints several.
QString reportCopyPath(const QString& programFolder, int n);

// Prints the reports of the clients with these record numbers (each 1..count()), in this order, one
// print job each. First every report is written (the client is scored) and kept
// as the numbered copy temp1, temp2, ... in the program folder; then each copy in turn is copied back to the
// report file and printed. A progress window tells which report is being prepared or printed, and "Stop
// Printing" ends the run between two reports. A report that cannot be written, a missing printer or a
// printer failure ends the run with a message that names the reports printed and those not printed. The
// client file is not touched. Returns the number of reports printed.
int PrintClientReports(QWidget* parent, const ReportSetup& setup, const QList<int>& recordNumbers);

} // namespace kvd
