#pragma once

#include "ui/MenuDialog.h"

#include <QDate>

#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QStackedLayout;

namespace kvd {

class NarrationPlayer;
class PrinterDevice;
class ScannerChecks;
struct ScanError;
struct EnteredClient;
struct ProgramState;

// The first window of "Add New Client": the supervisor chooses how the new client's answers are collected
// (on screen, keyed from a paper answer sheet, or scanned) and the window runs that chain of windows, then
// closes. A chain that is left early (a window cancelled) stores nothing.
class SelectEntryMethodWindow : public MenuDialog
{
    Q_OBJECT
public:
    enum Choice {
        AdministerTest = 0,
        EnterFromAnswerSheet = 1,
        ScanAnswerSheet = 2,
        ReviewScannedSheets = 3,
        CancelNewClient = 4
    };

    // The window works on the state's client store and databases; narration speaks the on-screen test.
    // today dates the new client. "Scan Answer Sheet" is offered once the source of scanner (when given) has
    // been found available, which is checked off the GUI thread when the window is first shown. The reports
    // of scanned clients are printed on printer (when given) after their review, if the batch settings ask
    // for it.
    SelectEntryMethodWindow(ProgramState& state, NarrationPlayer& narration, const QDate& today,
                            ScannerChecks* scanner = nullptr, PrinterDevice* printer = nullptr,
                            QWidget* parent = nullptr);

    // The record number of the last client stored by the chain run, 0 when none was.
    int storedClient() const { return m_storedClient; }

Q_SIGNALS:
    void scannerChecked(bool available); // the check of the scanner source has ended

protected:
    // The steps of the chains after their first windows: the language choice and the on-screen test, the
    // response grid of a paper answer sheet (each after client information and court history; true when the
    // client has been written), and the scan batch after the batch settings (true when it ended with the
    // review of the sheets it read).
    enum class LaterStep { TestPresentation, ResponseGrid, ScanBatch };
    // client is the new client (null for the scan batch).
    virtual bool runLaterStep(LaterStep step, EnteredClient* client);

private:
    void buildUi();
    void chosen(int index) override;
    void firstShow() override;
    void runOnScreenChain();
    void runPaperChain();
    // What becomes of the clients of an earlier batch still waiting for their review.
    enum class WaitingClients { None, ReviewFirst, Discard, Cancel };
    bool runScanChain();
    WaitingClients askAboutWaitingClients();
    bool scanAndReview();
    void runScanReview();
    void onScannerChecked(const std::optional<ScanError>& unavailable);
    bool runClientEntry(LaterStep answers);
    bool runTestPresentation(EnteredClient& client);

    ProgramState& m_state;
    NarrationPlayer& m_narration;
    ScannerChecks* m_scanner;
    PrinterDevice* m_printer;
    QDate m_today;
    int m_storedClient = 0;
    QGroupBox* m_fraSelectMethod = nullptr;
    QFrame* m_frBlank = nullptr;
    QStackedLayout* m_methodArea = nullptr;
    QLabel* m_lblClientName = nullptr;
};

} // namespace kvd
