/*
 * Shows the supervisor's options as three tabs (Reports, Verify Data and Delete Names) above the
 * Execute Selection and Go to Main Menu buttons. Execute Selection acts on the tab in view and
 * then closes the window. The Reports tab keeps the last chosen print option and the summary flag
 * in members, and runReports() turns them into a ReportSetup. It then opens the single-client
 * report window or the selection window, or prints every client directly. Printing and score
 * export need a non-empty store and the secret code. An event filter lights the tab panel while
 * the tab bar has focus and sets its other watched widgets in bold while they have focus.
 */
#include "supervisor/SupervisorOptionsWindow.h"

#include "records/ClientStore.h"
#include "reports/ScoreExport.h"
#include "supervisor/ClientReportWindow.h"
#include "supervisor/DelNames.h"
#include "supervisor/PrintSelectedWindow.h"
#include "supervisor/ReportRun.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/SaveFilePicker.h"
#include "ui/SecretCode.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kvd {

namespace {

// Listed in the order of ExecuteSelection then GoToMainMenu, the values chosen() compares against.
constexpr MenuChoiceText ChoiceEntries[] = {
    {"Execute Selection", "Perform the selected operation."},
    {"Go to Main Menu", "Close the Utilities window returning to the Main Menu."},
};

// Indexed by the print option values in buildReportsTab(), so the order is CurrentClientReport,
// SelectedClientsReports, AllClientsReports.
constexpr const char* PrintOptionCaptions[] = {
    "Print above current client's report",
    "Select and print multiple clients' reports",
    "Print all clients' reports",
};

// The verification itself is done by the verifyData action passed to the constructor.
const QString VerifyComment = QStringLiteral(
    "This option gives you the opportunity to re-enter the client's responses from the answer sheet.  After "
    "you enter the responses, any differences from what was just entered and what was previously saved will "
    "be "
    "reported.  This gives you the opportunity to correct any errors.");

const QString DeleteComment = QStringLiteral(
    "This option will delete the Inmate's Name and Number from the data disk.  USE WITH CAUTION!  Once the "
    "inmate name and number has been deleted from this data disk, it CANNOT be retrieved.");

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    widget->setFont(font);
}

QLabel* commentLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // PlainText keeps the comment text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Corrects a current index outside the store's range: with 5 clients, a current of 9 or 0 becomes
// 1; with no clients, it becomes 0.
SupervisorOptionsWindow::SupervisorOptionsWindow(ClientStore& store, int current, const NamePlaces& places,
                                                 const SupervisorDevices& devices, const QString& secretCode,
                                                 VerifyDataAction verifyData, QWidget* parent)
    : MenuDialog(QStringLiteral("frmSupervisorOptions"), QStringLiteral("Supervisor Options"), GoToMainMenu,
                 parent),
      m_store(store), m_current(current), m_namePlaces(places), m_devices(devices), m_secretCode(secretCode),
      m_verifyData(std::move(verifyData))
{
    // A client must be current for the report and the verification; the first one is when none is.
    if (m_store.count() == 0)
        m_current = 0;
    else if (m_current < 1 || m_current > m_store.count())
        m_current = 1;
    buildUi();
    // The label is filled before the first show so that the Reports tab, open by default, shows
    // the current client.
    showCurrentName();
}

void SupervisorOptionsWindow::buildUi()
{
    auto* frCurrentClient = new QGroupBox(QStringLiteral("Current Client"), this);
    frCurrentClient->setObjectName(QStringLiteral("frCurrentClient"));
    m_lblNameDisplay = new QLabel(frCurrentClient);
    m_lblNameDisplay->setObjectName(QStringLiteral("lblNameDisplay"));
    m_lblNameDisplay->setTextFormat(Qt::PlainText);
    auto* currentLayout = new QVBoxLayout(frCurrentClient);
    currentLayout->addWidget(m_lblNameDisplay);

    auto* frControls = new QFrame(this);
    frControls->setObjectName(QStringLiteral("frControls"));

    m_tabPanel = new QFrame(frControls);
    // The panel name carries the TabPanel value as its suffix.
    m_tabPanel->setObjectName(QStringLiteral("sspMenuChoice_%1").arg(TabPanel));
    m_tabPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_tabPanel->setAutoFillBackground(true);
    m_tabs = new QTabWidget(m_tabPanel);
    m_tabs->setObjectName(QStringLiteral("sstSupervisorOperations"));
    m_tabs->setAutoFillBackground(true);
    m_tabs->addTab(buildReportsTab(), QStringLiteral("&Reports"));
    m_tabs->addTab(buildVerifyTab(), QStringLiteral("&Verify Data"));
    m_tabs->addTab(buildDeleteTab(), QStringLiteral("&Delete Names"));
    // The tab bar is watched so the panel behind it lights while the tab bar has focus.
    m_tabs->tabBar()->installEventFilter(this);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SupervisorOptionsWindow::onTabChanged);
    auto* panelLayout = new QVBoxLayout(m_tabPanel);
    panelLayout->setContentsMargins(5, 5, 5, 5);
    panelLayout->addWidget(m_tabs);
    // The panel starts unlit; everyShow() then matches it to the real focus.
    setTabPanelLit(false);

    auto* buttons = new QHBoxLayout;
    menu()->addChoices(ChoiceEntries, frControls, buttons);

    auto* controls = new QVBoxLayout(frControls);
    controls->addWidget(m_tabPanel);
    controls->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frCurrentClient);
    layout->addWidget(frControls, 1);
    layout->addWidget(helpLine());
    setMinimumSize(620, 460);

    // Tabbing passes through the widgets of all three tabs in one chain, then through the two menu
    // buttons.
    setTabOrder(m_tabs->tabBar(), m_printOption[0]);
    setTabOrder(m_printOption[0], m_printOption[1]);
    setTabOrder(m_printOption[1], m_printOption[2]);
    setTabOrder(m_printOption[2], m_chkPrintSummaryPage);
    setTabOrder(m_chkPrintSummaryPage, m_cmdExportScores);
    setTabOrder(m_cmdExportScores, m_chkDeleteIDNumber);
    setTabOrder(m_chkDeleteIDNumber, menu()->button(ExecuteSelection));
    setTabOrder(menu()->button(ExecuteSelection), menu()->button(GoToMainMenu));
}

QWidget* SupervisorOptionsWindow::buildReportsTab()
{
    auto* tab = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Choose Report Option"), tab);
    frame->setObjectName(QStringLiteral("fraPrintOption"));
    auto* options = new QVBoxLayout(frame);
    for (int i = CurrentClientReport; i <= AllClientsReports; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(PrintOptionCaptions[i]), frame);
        option->setObjectName(QStringLiteral("optPrintOption_%1").arg(i));
        option->installEventFilter(this);
        // toggled fires for the button being cleared as well, so only the newly checked option is
        // recorded.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_lastPrintOption = i;
        });
        options->addWidget(option);
        m_printOption[i] = option;
    }
    // Checks the remembered option, which also makes its toggled handler record it again.
    m_printOption[m_lastPrintOption]->setChecked(true);

    m_chkPrintSummaryPage = new QCheckBox(QStringLiteral("One-page summary report"), tab);
    m_chkPrintSummaryPage->setObjectName(QStringLiteral("chkPrintSummaryPage"));
    m_chkPrintSummaryPage->installEventFilter(this);
    connect(m_chkPrintSummaryPage, &QCheckBox::toggled, this, [this](bool on) {
        // The flag is read by runReports() when it builds the ReportSetup, and the check box is
        // bold while ticked.
        m_printSummary = on;
        setBold(m_chkPrintSummaryPage, on);
    });

    m_cmdExportScores = new QPushButton(QStringLiteral("Export scores..."), tab);
    m_cmdExportScores->setObjectName(QStringLiteral("cmdExportScores"));
    // Without autoDefault, the export button does not take over Enter when it has focus.
    m_cmdExportScores->setAutoDefault(false);
    m_cmdExportScores->installEventFilter(this);
    connect(m_cmdExportScores, &QPushButton::clicked, this, &SupervisorOptionsWindow::exportScores);

    auto* exportRow = new QHBoxLayout;
    exportRow->addWidget(m_cmdExportScores);
    exportRow->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addWidget(m_chkPrintSummaryPage);
    layout->addLayout(exportRow);
    layout->addStretch();
    return tab;
}

QWidget* SupervisorOptionsWindow::buildVerifyTab()
{
    auto* tab = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Option Comments"), tab);
    frame->setObjectName(QStringLiteral("fraVerifyComments"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(commentLabel(VerifyComment, frame));
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addStretch();
    return tab;
}

QWidget* SupervisorOptionsWindow::buildDeleteTab()
{
    auto* tab = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Option Comments"), tab);
    frame->setObjectName(QStringLiteral("fraDeleteComments"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(commentLabel(DeleteComment, frame));
    m_chkDeleteIDNumber = new QCheckBox(QStringLiteral("Also delete ID Number"), tab);
    m_chkDeleteIDNumber->setObjectName(QStringLiteral("chkDeleteIDNumber"));
    // Ticked from the start, so that the deletion does what the warning above it says.
    m_chkDeleteIDNumber->setChecked(true);
    m_chkDeleteIDNumber->installEventFilter(this);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addWidget(m_chkDeleteIDNumber);
    layout->addStretch();
    return tab;
}

void SupervisorOptionsWindow::setPrintSummary(bool on)
{
    // setChecked fires toggled only on a change, so the flag is also set directly to hold even
    // when the box already matched.
    m_chkPrintSummaryPage->setChecked(on);
    m_printSummary = on;
}

void SupervisorOptionsWindow::everyShow()
{
    // Runs on every show, so the panel lighting matches whichever widget kept focus.
    setTabPanelLit(m_tabs->tabBar()->hasFocus());
}

void SupervisorOptionsWindow::firstShow()
{
    // Execute Selection gets focus on first show, so Enter runs the option on the visible tab.
    menu()->button(ExecuteSelection)->setFocus(Qt::OtherFocusReason);
}

bool SupervisorOptionsWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool focusIn = event->type() == QEvent::FocusIn;
    if (focusIn || event->type() == QEvent::FocusOut) {
        // The tab bar lights the panel; every other watched widget is a radio button, check box or
        // the export button, and is set in bold while it has focus.
        if (watched == m_tabs->tabBar())
            setTabPanelLit(focusIn);
        else if (auto* widget = qobject_cast<QWidget*>(watched))
            setBold(widget, focusIn); // the option buttons and check boxes
    }
    return QDialog::eventFilter(watched, event);
}

void SupervisorOptionsWindow::setTabPanelLit(bool lit)
{
    QPalette palette = m_tabPanel->palette();
    palette.setColor(QPalette::Window, lit ? focusedFrameColor() : normalFrameColor());
    m_tabPanel->setPalette(palette);
}

void SupervisorOptionsWindow::showCurrentName()
{
    // With no current client (0), the label is cleared.
    m_lblNameDisplay->setText(m_current > 0 ? m_store.client(m_current).trimmed(Field::Name) : QString());
}

void SupervisorOptionsWindow::onTabChanged(int index)
{
    // Selecting the tab already current changes nothing.
    if (index == m_lastTab)
        return;
    m_lastTab = index;
    switch (index) {
    case ReportsTab:
        showCurrentName();
        // Returning to Reports re-checks the remembered print option.
        m_printOption[m_lastPrintOption]->setChecked(true);
        break;
    case VerifyDataTab:
        showCurrentName();
        break;
    case DeleteNamesTab:
        // Delete Names works on the whole store, so no single client is named.
        m_lblNameDisplay->setText(QStringLiteral("All Clients"));
        break;
    default:
        break;
    }
}

void SupervisorOptionsWindow::chosen(int index)
{
    if (index == ExecuteSelection) {
        executeSelection();
        // The window closes after any execution, even when it was turned away by an empty store or
        // a wrong secret code.
        accept();
    } else if (index == GoToMainMenu) {
        reject();
    }
}

// Returns true, after telling the user, when the store holds no clients; the title names the
// option that was refused.
bool SupervisorOptionsWindow::databaseEmpty(const QString& title)
{
    if (m_store.count() > 0)
        return false;
    MessageBox::show(this, title, QStringLiteral("Database empty.\nThere are no clients on this data disk."),
                     MessageBox::Information);
    return true;
}

void SupervisorOptionsWindow::executeSelection()
{
    switch (m_tabs->currentIndex()) {
    case ReportsTab:
        runReports();
        break;
    case VerifyDataTab:
        // The verify action is optional and is called only when one was given, with the current
        // client.
        if (!databaseEmpty(QStringLiteral("Verify Data")) && m_verifyData)
            m_verifyData(this, m_current);
        break;
    case DeleteNamesTab:
        if (!databaseEmpty(QStringLiteral("Delete Names")))
            DelNames(this, m_store, m_namePlaces, m_chkDeleteIDNumber->isChecked());
        break;
    default:
        break;
    }
}

void SupervisorOptionsWindow::runReports()
{
    // The empty-store check comes first, so no secret code is asked for when there is nothing to
    // print.
    if (databaseEmpty(QStringLiteral("Print Report")) || !AskSecretCode(m_secretCode, this))
        return;
    // The setup is built with the summary flag as it stands now; later changes to the box do not
    // affect a run already set up.
    const ReportSetup setup{m_store, m_namePlaces.programFolder, m_devices.printer, m_printSummary};
    switch (m_lastPrintOption) {
    case CurrentClientReport: {
        // The single-client window runs modally with the current client and the save-file picker.
        ClientReportWindow report(setup, m_current, m_devices.saveFilePicker, this);
        report.exec();
        break;
    }
    case SelectedClientsReports: {
        PrintSelectedWindow select(setup, this);
        select.exec();
        break;
    }
    case AllClientsReports: {
        // Every record from 1 to count(), so the reports print in store order.
        QList<int> everyClient;
        for (int i = 1; i <= m_store.count(); ++i)
            everyClient.append(i);
        PrintClientReports(this, setup, everyClient);
        // After printing every client, record 1 becomes the current client.
        m_current = 1;
        break;
    }
    default:
        break;
    }
}

void SupervisorOptionsWindow::exportScores()
{
    const QString title = QStringLiteral("Export Scores");
    if (databaseEmpty(title) || !AskSecretCode(m_secretCode, this))
        return;
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no usable documents folder.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString path =
        m_devices.saveFilePicker.pickSaveFile(this, title, QDir(start).filePath(QStringLiteral("scores.csv")),
                                              QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    // An empty path means the picker was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // The busy indication lasts only for the export itself; the result message comes after
    // ShowIdle.
    ShowBusy();
    const ExportResult result = ExportScores(m_store, m_namePlaces.programFolder, path);
    ShowIdle();
    if (result.ok) {
        // Reports how many clients were exported and the path in the platform's own separators; a
        // failure shows the exporter's own message.
        MessageBox::show(this, title,
                         QStringLiteral("The scores of %1 client(s) were written to %2.")
                             .arg(result.clients)
                             .arg(QDir::toNativeSeparators(path)),
                         MessageBox::Information);
    } else {
        MessageBox::show(this, title, result.message, MessageBox::Exclamation);
    }
}

} // namespace kvd
