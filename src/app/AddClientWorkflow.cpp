#include "app/AddClientWorkflow.h"

#include "app/SelectEntryMethod.h"
#include "core/ProgramState.h"
#include "core/SittingJournal.h"
#include "entry/ClientEntryWorkflow.h"
#include "paperentry/ResponseGridForm.h"
#include "presentation/OnScreenTest.h"
#include "records/Database.h"
#include "scanner/ScannerChecks.h"
#include "scanning/ScanBatch.h"
#include "scanning/ScanReview.h"
#include "scanning/ScanSettingsWindow.h"
#include "supervisor/ReportRun.h"
#include "ui/MessageBox.h"
#include "ui/SecretCode.h"

namespace kvd {

namespace {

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

AddClientWorkflow::AddClientWorkflow(ProgramState& state, NarrationPlayer& narration, const QDate& today,
                                     ScannerChecks* scanner, PrinterDevice* printer)
    : m_state(state), m_narration(narration), m_today(today), m_scanner(scanner), m_printer(printer)
{
}

AddClientWorkflow::~AddClientWorkflow() = default;

int AddClientWorkflow::run(QWidget* parent)
{
    if (offerStoppedSittings(parent))
        return m_storedClient;
    SelectEntryMethodWindow window(m_scanner, parent);
    attach(window);
    window.exec();
    m_window = nullptr;
    return m_storedClient;
}

void AddClientWorkflow::attach(SelectEntryMethodWindow& window)
{
    m_window = &window;
    window.setChainRunner([this](int choice) { return runChain(choice); });
}

// False when the supervisor cancelled before anything was done: the entry method window stays.
bool AddClientWorkflow::runChain(int choice)
{
    switch (choice) {
    case SelectEntryMethodWindow::AdministerTest:
        runOnScreenChain();
        return true;
    case SelectEntryMethodWindow::EnterFromAnswerSheet:
        runClientEntry(LaterStep::ResponseGrid);
        return true;
    case SelectEntryMethodWindow::ScanAnswerSheet:
        return runScanChain();
    case SelectEntryMethodWindow::ReviewScannedSheets:
        m_window->showBlankArea();
        runScanReview();
        return true;
    default:
        return true;
    }
}

// Client information, court history and then the step that collects the answers, for a new client; true
// when the client was stored.
bool AddClientWorkflow::runClientEntry(LaterStep answers)
{
    ClientEntryWorkflow workflow(m_state.store, EntryMode::Add, m_today);
    const bool stored = workflow.run(m_window, [this, answers](QWidget*, EnteredClient& client) {
        return runLaterStep(answers, &client);
    }) == ClientEntryWorkflow::Outcome::Stored;
    if (stored)
        m_storedClient = workflow.client().number;
    return stored;
}

void AddClientWorkflow::runOnScreenChain()
{
    if (!runClientEntry(LaterStep::TestPresentation))
        return;
    m_window->showBlankArea();
    m_window->setHelpText(QStringLiteral("Enter Secret Code to continue."));
    awaitSecretCode(m_window);
}

// The test is over and the client stored: only the supervisor may take the program back from here.
void AddClientWorkflow::awaitSecretCode(QWidget* parent)
{
    while (!AskSecretCode(m_state.secretCode, parent)) {
    }
}

// Every scanning run starts with an empty staging table, so that no sheet of an earlier batch is stored as a
// client of this one. False when the supervisor cancelled before anything was done.
bool AddClientWorkflow::runScanChain()
{
    const WaitingClients waiting = askAboutWaitingClients();
    if (waiting == WaitingClients::Cancel)
        return false;
    m_window->showBlankArea();
    if (waiting == WaitingClients::ReviewFirst) {
        runScanReview();
        return true;
    }
    if (!ClearScannedClients(m_window, m_state.scannedDb))
        return true;
    ScanSettingsWindow settings(m_state.scanSettings, programFileOf(m_state, ScanSettingsFileName),
                                batchMaximumFor(m_state.store.count()), m_window);
    settings.exec();
    if (!settings.cancelled())
        runLaterStep(LaterStep::ScanBatch, nullptr);
    return true;
}

// Clients of an earlier batch still waiting for their review are not dropped without asking: their sheets
// have left the scanner (or the image folder) already.
AddClientWorkflow::WaitingClients AddClientWorkflow::askAboutWaitingClients()
{
    const QStringList names = waitingClients(m_state.scannedDb);
    if (names.isEmpty())
        return WaitingClients::None;
    const QList<WaitingClients> choices{WaitingClients::ReviewFirst, WaitingClients::Discard,
                                        WaitingClients::Cancel};
    const int chosen = MessageBox::choose(
        m_window, QStringLiteral("Scanned Clients Waiting"), waitingClientsText(names), MessageBox::Question,
        {QStringLiteral("&Review First"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")}, 0, 2);
    return choices.value(chosen, WaitingClients::Cancel);
}

// The language, then, once the client is at the keyboard, the test; true when the answers were stored.
bool AddClientWorkflow::runTestPresentation(EnteredClient& client)
{
    OnScreenTest test(testSetup());
    if (!test.prepare(m_window))
        return false;
    m_window->showBlankArea();
    m_window->setHelpText(readyHelp(test.language()));
    MessageBox::show(m_window, QString(), readyPrompt(test.language()), MessageBox::NoIcon);
    return test.present(m_window, client);
}

OnScreenTestSetup AddClientWorkflow::testSetup() const
{
    return {m_state.store,   m_state.questionDb, m_state.programFolder,
            m_state.SndPath, m_narration,        m_state.textSize,
            nullptr};
}

bool AddClientWorkflow::runLaterStep(LaterStep step, EnteredClient* client)
{
    switch (step) {
    case LaterStep::TestPresentation:
        return client && runTestPresentation(*client);
    case LaterStep::ResponseGrid: {
        if (!client)
            return false;
        ResponseGridForm grid(m_state.store, *client, EntryMode::Add, m_state.questionDb, m_window);
        return grid.exec() == QDialog::Accepted;
    }
    case LaterStep::ScanBatch:
        return scanAndReview();
    }
    return false;
}

bool AddClientWorkflow::scanAndReview()
{
    if (!m_scanner)
        return false;
    const ScanBatchSetup setup{m_scanner->source(),   m_state.scannedDb,    m_state.questionDb,
                               m_state.programFolder, m_state.scanSettings, m_today};
    if (kvd::runScanBatch(m_window, setup) != ScanBatchOutcome::Finished)
        return false;
    runScanReview();
    return true;
}

void AddClientWorkflow::runScanReview()
{
    const auto printReports = [this](const QList<int>& clients) {
        if (m_printer)
            PrintClientReports(m_window, ReportSetup{m_state.store, m_state.programFolder, *m_printer},
                               clients);
    };
    const int stored =
        ReviewScannedClients(m_window, ScanReviewSetup{m_state.store, m_state.scannedDb, m_state.questionDb,
                                                       m_state.programFolder, m_today, printReports});
    if (stored > 0)
        m_storedClient = stored;
}

} // namespace kvd
