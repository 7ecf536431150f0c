#pragma once

#include "supervisor/NameTraces.h"

#include "ui/MenuDialog.h"

#include <QString>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kvd {

class ClientStore;
class HelpLine;
class MenuChoices;
class PrinterDevice;
class SaveFilePicker;

// The devices the supervisor's windows reach: the default printer and the save dialog.
struct SupervisorDevices
{
    PrinterDevice& printer;
    SaveFilePicker& saveFilePicker;
};

// Runs the verification of the keyed answers of client number, in a window over parent.
using VerifyDataAction = std::function<void(QWidget* parent, int number)>;

// "Supervisor Options": three tabs of supervisor utilities and two menu buttons. "Execute Selection" acts on
// the tab shown, then the window closes; "Go to Main Menu" only closes it.
// - Reports: after the secret code, the current client's report on screen (ClientReportWindow), the reports
//   of chosen clients (PrintSelectedWindow) or of every client (then client 1 is current), with the
//   one-page summary when it is ticked. The button "Export scores..." writes the scores of every client to a
//   CSV file chosen in the save dialog, also after the secret code, and tells how that went.
// - Verify Data: the verification action for the current client.
// - Delete Names: DelNames, with the inmate numbers when "Also delete ID Number" is ticked.
// With no client on the data disk each tab only says so, under its own title.
class SupervisorOptionsWindow : public MenuDialog
{
    Q_OBJECT
    Q_PROPERTY(bool PrintSummary READ printSummary WRITE setPrintSummary)
public:
    enum Choice { ExecuteSelection = 0, GoToMainMenu = 1 };
    enum Tab { ReportsTab = 0, VerifyDataTab = 1, DeleteNamesTab = 2 };
    enum PrintOption { CurrentClientReport = 0, SelectedClientsReports = 1, AllClientsReports = 2 };
    // The panel round the tab control, lit while the tabs have the focus.
    static constexpr int TabPanel = 2;

    // The devices and the staging database must outlive the window. current is the record number of the
    // client chosen in the main menu (client 1 is current when it is none of the store's);
    // places.programFolder is the program folder the reports are written in; secretCode is the code the
    // reports and the export ask for.
    SupervisorOptionsWindow(ClientStore& store, int current, const NamePlaces& places,
                            const SupervisorDevices& devices, const QString& secretCode,
                            VerifyDataAction verifyData, QWidget* parent = nullptr);

    // The current client when the window closed (0 when the data disk holds none).
    int currentClient() const { return m_current; }

    // The state of the summary check box: add the one-page summary to the reports printed from here.
    bool printSummary() const { return m_printSummary; }
    void setPrintSummary(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QWidget* buildReportsTab();
    QWidget* buildVerifyTab();
    QWidget* buildDeleteTab();
    void onTabChanged(int index);
    void chosen(int index) override;
    void firstShow() override;
    void everyShow() override;
    void executeSelection();
    void runReports();
    void exportScores();
    bool databaseEmpty(const QString& title);
    void showCurrentName();
    void setTabPanelLit(bool lit);

    ClientStore& m_store;
    int m_current = 0;
    NamePlaces m_namePlaces; // the program folder among them
    SupervisorDevices m_devices;
    QString m_secretCode;
    VerifyDataAction m_verifyData;
    bool m_printSummary = false;
    int m_lastTab = ReportsTab;
    int m_lastPrintOption = CurrentClientReport;
    QFrame* m_tabPanel = nullptr;
    QTabWidget* m_tabs = nullptr;
    QRadioButton* m_printOption[3] = {};
    QCheckBox* m_chkPrintSummaryPage = nullptr;
    QPushButton* m_cmdExportScores = nullptr;
    QCheckBox* m_chkDeleteIDNumber = nullptr;
    QLabel* m_lblNameDisplay = nullptr;
};

} // namespace kvd
