#include "app/SelectEntryMethod.h"

#include "core/ProgramState.h"
#include "entry/ClientEntryWorkflow.h"
#include "paperentry/ResponseGridForm.h"
#include "presentation/OnScreenTest.h"
#include "records/Database.h"
#include "scanner/ScannerChecks.h"
#include "scanning/ScanBatch.h"
#include "scanning/ScanReview.h"
#include "scanning/ScanSettingsWindow.h"
#include "supervisor/ReportRun.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/SecretCode.h"
#include "ui/WindowHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kvd {

namespace {

// In the order of SelectEntryMethodWindow::Choice.
constexpr MenuChoiceText MethodEntries[] = {
    {"Administer Test to Client",
     "Onscreen Presentation. Enter client information then present the test on the computer."},
    {"Enter Test Data from Answer Sheet",
     "Paper-Pencil Presentation. Manually enter test information from completed answer sheet."},
    {"Scan Answer Sheet", "Optical Scanner Presentation. Scan completed answer sheet."},
    {"Review Scanned Answer Sheets",
     "Scanned Data Review. Check the scanned clients not yet reviewed and store them."},
    {"Cancel New Client Entry", "Cancel. Do not enter a new client. Return to Main Menu."},
};

// The names of the clients still waiting in ClientTable for their review; none when the table cannot be read
// (emptying it then reports the fault).
QStringList waitingClients(const Database& scannedDb)
{
    QStringList names;
    Recordset rows;
    if (!scannedDb.isOpen() || !scannedDb.openRecordset(QStringLiteral("ClientTable"), rows).ok())
        return names;
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
        names.append(rows.value(QStringLiteral("Name")).toString().trimmed());
    return names;
}

QString waitingClientsText(const QStringList& names)
{
    constexpr int NamesShown = 5;
    QString list = names.mid(0, NamesShown).join(QStringLiteral(", "));
    if (names.size() > NamesShown)
        list += QStringLiteral(" and %1 more").arg(names.size() - NamesShown);
    const QString waiting =
        names.size() == 1
            ? QStringLiteral("A scanned client has not been reviewed yet: %1.\nThe answer sheet has been "
                             "scanned already; a new scan would remove the client.")
                  .arg(list)
            : QStringLiteral("%1 scanned clients have not been reviewed yet: %2.\nTheir answer sheets have "
                             "been scanned already; a new scan would remove them.")
                  .arg(names.size())
                  .arg(list);
    return waiting + QStringLiteral("\n\nReview First: review the waiting clients now; scan afterwards.\n"
                                    "Discard: remove the waiting clients and go on with the new scan.\n"
                                    "Cancel: do neither.");
}

} // namespace

SelectEntryMethodWindow::SelectEntryMethodWindow(ProgramState& state, NarrationPlayer& narration,
                                                 const QDate& today, ScannerChecks* scanner,
                                                 PrinterDevice* printer, QWidget* parent)
    : MenuDialog(QStringLiteral("frmSelectEntryMethod"), QStringLiteral("Entry Method"), CancelNewClient,
                 parent),
      m_state(state), m_narration(narration), m_scanner(scanner), m_printer(printer), m_today(today)
{
    buildUi();
}

void SelectEntryMethodWindow::buildUi()
{
    m_lblClientName = new QLabel(this);
    m_lblClientName->setObjectName(QStringLiteral("lblClientName"));
    m_lblClientName->setTextFormat(Qt::PlainText);
    m_lblClientName->setAlignment(Qt::AlignCenter);

    m_fraSelectMethod = new QGroupBox(QStringLiteral("Select Client Data Entry Method"), this);
    m_fraSelectMethod->setObjectName(QStringLiteral("fraSelectMethod"));
    menu()->addChoices(MethodEntries, m_fraSelectMethod, new QVBoxLayout(m_fraSelectMethod));

    // Scanning is offered once the scanner source has been found available (see showEvent).
    menu()->button(ScanAnswerSheet)->setEnabled(false);

    m_frBlank = new QFrame(this);
    m_frBlank->setObjectName(QStringLiteral("frBlank"));
    m_methodArea = new QStackedLayout;
    m_methodArea->addWidget(m_fraSelectMethod);
    m_methodArea->addWidget(m_frBlank);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addLayout(m_methodArea);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblClientName);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    layout->addWidget(helpLine());
    setMinimumSize(560, 420);
}

void SelectEntryMethodWindow::firstShow()
{
    menu()->button(AdministerTest)->setFocus(Qt::OtherFocusReason);
    // Looking for a scanner may take seconds (network scanners are asked too): the window stays usable.
    if (m_scanner)
        m_scanner->checkLater(
            this, [this](const std::optional<ScanError>& unavailable) { onScannerChecked(unavailable); });
}

// No scanner (or no image folder) just leaves scanning disabled; any other failure is reported as well.
void SelectEntryMethodWindow::onScannerChecked(const std::optional<ScanError>& unavailable)
{
    menu()->button(ScanAnswerSheet)->setEnabled(!unavailable);
    if (unavailable && unavailable->number != int(ScanStatus::Invalid))
        MessageBox::show(this, QStringLiteral("Program Error"),
                         m_scanner->source().description() + u'\n' + QString::number(unavailable->number) +
                             u'\n' + unavailable->text,
                         MessageBox::Critical);
    Q_EMIT scannerChecked(!unavailable);
}

void SelectEntryMethodWindow::chosen(int index)
{
    const QPushButton* button = menu()->button(index);
    if (!button || !button->isEnabled() || !button->isVisibleTo(this))
        return;
    switch (index) {
    case AdministerTest:
        runOnScreenChain();
        break;
    case EnterFromAnswerSheet:
        runPaperChain();
        break;
    case ScanAnswerSheet:
        if (!runScanChain())
            return;
        break;
    case ReviewScannedSheets:
        m_methodArea->setCurrentWidget(m_frBlank);
        runScanReview();
        break;
    default:
        break;
    }
    accept();
}

// Client information, court history and then the step that collects the answers, for a new client; true
// when the client was stored.
bool SelectEntryMethodWindow::runClientEntry(LaterStep answers)
{
    ClientEntryWorkflow workflow(m_state.store, EntryMode::Add, m_today);
    const bool stored = workflow.run(this, [this, answers](QWidget*, EnteredClient& client) {
        return runLaterStep(answers, &client);
    }) == ClientEntryWorkflow::Outcome::Stored;
    if (stored)
        m_storedClient = workflow.client().number;
    return stored;
}

void SelectEntryMethodWindow::runOnScreenChain()
{
    if (!runClientEntry(LaterStep::TestPresentation))
        return;
    // The test is over and the client stored: only the supervisor may take the program back from here.
    m_methodArea->setCurrentWidget(m_frBlank);
    helpLine()->setText(QStringLiteral("Enter Secret Code to continue."));
    while (!AskSecretCode(m_state.secretCode, this)) {
    }
}

void SelectEntryMethodWindow::runPaperChain()
{
    runClientEntry(LaterStep::ResponseGrid);
}

// Every scanning run starts with an empty staging table, so that no sheet of an earlier batch is stored as a
// client of this one. False when the supervisor cancelled before anything was done: the window stays.
bool SelectEntryMethodWindow::runScanChain()
{
    const WaitingClients waiting = askAboutWaitingClients();
    if (waiting == WaitingClients::Cancel)
        return false;
    m_methodArea->setCurrentWidget(m_frBlank);
    if (waiting == WaitingClients::ReviewFirst) {
        runScanReview();
        return true;
    }
    if (!ClearScannedClients(this, m_state.scannedDb))
        return true;
    ScanSettingsWindow settings(m_state.scanSettings, programFileOf(m_state, ScanSettingsFileName),
                                ScanSettingsWindow::batchMaximumFor(m_state.store.count()), this);
    settings.exec();
    if (!settings.cancelled())
        runLaterStep(LaterStep::ScanBatch, nullptr);
    return true;
}

// Clients of an earlier batch still waiting for their review are not dropped without asking: their sheets
// have left the scanner (or the image folder) already.
SelectEntryMethodWindow::WaitingClients SelectEntryMethodWindow::askAboutWaitingClients()
{
    const QStringList names = waitingClients(m_state.scannedDb);
    if (names.isEmpty())
        return WaitingClients::None;
    const QList<WaitingClients> choices{WaitingClients::ReviewFirst, WaitingClients::Discard,
                                        WaitingClients::Cancel};
    const int chosen = MessageBox::choose(
        this, QStringLiteral("Scanned Clients Waiting"), waitingClientsText(names), MessageBox::Question,
        {QStringLiteral("&Review First"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")}, 0, 2);
    return choices.value(chosen, WaitingClients::Cancel);
}

// The language, then, once the client is at the keyboard, the test; true when the answers were stored.
bool SelectEntryMethodWindow::runTestPresentation(EnteredClient& client)
{
    OnScreenTest test(
        {m_state.store, m_state.questionDb, m_state.programFolder, m_state.SndPath, m_narration});
    if (!test.prepare(this))
        return false;
    m_methodArea->setCurrentWidget(m_frBlank);
    helpLine()->setText(QStringLiteral("Press Enter to continue."));
    MessageBox::show(this, QString(), QStringLiteral("Press the Enter key when ready to continue."),
                     MessageBox::NoIcon);
    return test.present(this, client);
}

bool SelectEntryMethodWindow::runLaterStep(LaterStep step, EnteredClient* client)
{
    switch (step) {
    case LaterStep::TestPresentation:
        return client && runTestPresentation(*client);
    case LaterStep::ResponseGrid: {
        if (!client)
            return false;
        ResponseGridForm grid(m_state.store, *client, EntryMode::Add, m_state.questionDb, this);
        return grid.exec() == QDialog::Accepted;
    }
    case LaterStep::ScanBatch:
        return scanAndReview();
    }
    return false;
}

bool SelectEntryMethodWindow::scanAndReview()
{
    if (!m_scanner)
        return false;
    const ScanBatchSetup setup{m_scanner->source(),   m_state.scannedDb,    m_state.questionDb,
                               m_state.programFolder, m_state.scanSettings, m_today};
    if (kvd::runScanBatch(this, setup) != ScanBatchOutcome::Finished)
        return false;
    runScanReview();
    return true;
}

void SelectEntryMethodWindow::runScanReview()
{
    const auto printSlots = [this](const QList<int>& slots) {
        if (m_printer)
            PrintClientReports(this, ReportSetup{m_state.store, m_state.programFolder, *m_printer}, slots);
    };
    const int stored =
        ReviewScannedClients(this, ScanReviewSetup{m_state.store, m_state.scannedDb, m_state.questionDb,
                                                   m_state.programFolder, m_today, printSlots});
    if (stored > 0)
        m_storedClient = stored;
}

} // namespace kvd
