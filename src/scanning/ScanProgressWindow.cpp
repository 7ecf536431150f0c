#include "scanning/ScanProgressWindow.h"

#include <QCloseEvent>
#include <QPushButton>

namespace kvd {

using namespace Qt::StringLiterals;

ScanProgressWindow::ScanProgressWindow(int sheets, QWidget* parent)
    : QProgressDialog(parent), m_sheets(sheets)
{
    setObjectName(u"frmScanProgress"_s);
    setWindowTitle(u"Scanning Answer Sheets"_s);
    // The dialog's own button: a button of ours would leave the dialog's Escape shortcut doubled (and then
    // ambiguous, so that Escape does nothing).
    setCancelButtonText(u"&Stop Scanning"_s);
    m_stop = findChild<QPushButton*>();
    setRange(0, sheets);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    // Nothing else of the program may be used while the batch runs; the batch's own message boxes open over
    // this window.
    setWindowModality(Qt::ApplicationModal);
    // A progress dialog hides itself when cancelled; this one stays until the sheet in hand is done. (The
    // dialog connects the two by name.)
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &ScanProgressWindow::askStop);
}

void ScanProgressWindow::showSheet(int sheet, const QString& lastOutcome)
{
    QString text = u"Sheet %1 of %2"_s.arg(sheet).arg(m_sheets);
    if (!lastOutcome.isEmpty())
        text += u'\n' + lastOutcome;
    if (m_stopAsked)
        text += u"\nScanning stops once this sheet is done."_s;
    setLabelText(text);
    setValue(sheet - 1);
}

void ScanProgressWindow::reject()
{
    askStop();
}

void ScanProgressWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    askStop();
}

void ScanProgressWindow::askStop()
{
    if (m_stopAsked)
        return;
    m_stopAsked = true;
    if (m_stop)
        m_stop->setEnabled(false);
    setLabelText(labelText() + u"\nScanning stops once this sheet is done."_s);
}

} // namespace kvd
