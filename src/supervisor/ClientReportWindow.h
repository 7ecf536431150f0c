#pragma once

#include "supervisor/ReportRun.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kvd {

class SaveFilePicker;

// The report of one client on screen ("Client Report"): when the window opens, client number is scored and
// the report file written and shown, in the fixed-width report font. "&Print Report" prints the report file
// on the default printer and the window stays open; "Save as P&DF..." asks for a file and writes the report
// into it, page for page as the printer gets it; "&Close" closes the window.
class ClientReportWindow : public QDialog
{
    Q_OBJECT
public:
    // number is the client's record number (1..count()) in setup.store.
    ClientReportWindow(const ReportSetup& setup, int number, SaveFilePicker& saveFilePicker,
                       QWidget* parent = nullptr);

    // True once the report has been written and shown.
    bool reportShown() const { return m_shown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void composeReport();
    void printReport();
    void saveAsPdf();
    bool isProgramFolder(const QString& folder) const;

    ReportSetup m_setup;
    SaveFilePicker& m_saveFilePicker;
    QString m_reportPath;
    int m_recordNumber = 0;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_savePdf = nullptr;
    QPushButton* m_close = nullptr;
    bool m_loaded = false;
    bool m_shown = false;
};

} // namespace kvd
