#pragma once

#include <QProgressDialog>

class QPushButton;

namespace kvd {

// The progress window of a scan batch, "Scanning Answer Sheets": the sheet in hand and what became of the
// last one. "Stop Scanning" (or Escape, or closing the window) asks the batch to stop once the sheet in hand
// is done; the window stays up meanwhile and says so, until the batch closes it.
class ScanProgressWindow : public QProgressDialog
{
    Q_OBJECT
public:
    ScanProgressWindow(int sheets, QWidget* parent);

    // "Sheet 2 of 5", with what became of the last sheet below it when there is something to tell.
    void showSheet(int sheet, const QString& lastOutcome);
    bool stopAsked() const { return m_stopAsked; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void askStop();

    QPushButton* m_stop = nullptr;
    int m_sheets;
    bool m_stopAsked = false;
};

} // namespace kvd
