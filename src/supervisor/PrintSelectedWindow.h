#pragma once

#include "supervisor/ReportRun.h"

#include "ui/MenuDialog.h"

class QGroupBox;
class QListWidget;
class QPlainTextEdit;

namespace kvd {

// "Print Selected Reports": the supervisor selects clients in a list (any number, by clicking or with the
// arrow keys and Space) and prints their reports in list order, one job each, through PrintClientReports.
// The list comes up with the second client as its current entry (the first when there is only one) and
// nothing selected. "Print Selected" needs a current entry; with nothing selected it says so and the
// window stays. "Select All" selects every client; "Return to Main Menu" closes the window unprinted.
class PrintSelectedWindow : public MenuDialog
{
    Q_OBJECT
public:
    enum Choice { PrintSelected = 0, SelectAll = 1, ReturnToMainMenu = 2 };

    explicit PrintSelectedWindow(const ReportSetup& setup, QWidget* parent = nullptr);

    // The instruction text beside the list: 17 lines.
    static QString instructions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillList();
    void updatePrintButton();
    void chosen(int index) override;
    void firstShow() override;
    void printSelected();

    ReportSetup m_setup;
    QPlainTextEdit* m_instructions = nullptr;
    QGroupBox* m_fraClient = nullptr;
    QListWidget* m_nameDisplay = nullptr;
};

} // namespace kvd
