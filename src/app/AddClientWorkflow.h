#pragma once

#include <QDate>

class QWidget;

namespace kvd {

class NarrationPlayer;
struct OnScreenTestSetup;
class SittingJournal;
struct SittingProgress;
class PrinterDevice;
class ScannerChecks;
class SelectEntryMethodWindow;
struct EnteredClient;
struct ProgramState;

// "Add New Client": the entry method window chooses how the new client's answers are collected (on screen,
// keyed from a paper answer sheet, or scanned), and this runs that chain of windows over it:
// - on screen: client information, court history, the language and the test, then the secret code;
// - paper: client information, court history and the response grid;
// - scan: what becomes of clients of an earlier batch still waiting, the batch settings, the batch and the
//   review of its sheets (with their reports printed when the batch asks for it);
// - review: the review of the sheets already scanned.
// A chain that is left early (a window cancelled) stores nothing.
//
// On-screen tests that were broken off (a power cut, a crash) left their journals in the program folder; they
// are offered before the entry method window, and by the main window after start-up.
class AddClientWorkflow
{
public:
    // The workflow works on the state's client store and databases; narration speaks the on-screen test;
    // today dates the new client. Scanning reads from scanner (when given); the reports of scanned clients
    // are printed on printer (when given).
    AddClientWorkflow(ProgramState& state, NarrationPlayer& narration, const QDate& today,
                      ScannerChecks* scanner = nullptr, PrinterDevice* printer = nullptr);
    virtual ~AddClientWorkflow();
    AddClientWorkflow(const AddClientWorkflow&) = delete;
    AddClientWorkflow& operator=(const AddClientWorkflow&) = delete;

    // Offers the sittings broken off (offerStoppedSittings()); unless one was continued, shows the entry
    // method window over parent and runs the chain chosen in it. Returns storedClient().
    int run(QWidget* parent);
    // Each on-screen test broken off, oldest first: "The on-screen test of <name> stopped at statement <n> on
    // <date>. Continue it?" Continue asks the secret code and goes on with it, after the "ready" prompt, in
    // its language at its statement (after its section's instructions), and stores the client at its end;
    // Discard asks the code and removes the journal; Later keeps it and offers no more. A damaged journal is
    // reported and set aside, and one whose client is in the client file already (the program stopped between
    // the two writes) is removed. True when a sitting was continued, whatever came of it: then no more are
    // offered.
    bool offerStoppedSittings(QWidget* parent);
    // Lets window run its chains through this workflow (run() does this for the window it makes).
    void attach(SelectEntryMethodWindow& window);
    // The record number of the last client stored, 0 when none was.
    int storedClient() const { return m_storedClient; }

protected:
    // The steps of the chains after their first windows: the language choice and the on-screen test, the
    // response grid of a paper answer sheet (each after client information and court history, given the new
    // client; true when it has been written), and the scan batch after the batch settings (no client; true
    // when it ended with the review of the sheets it read).
    enum class LaterStep { TestPresentation, ResponseGrid, ScanBatch };
    virtual bool runLaterStep(LaterStep step, EnteredClient* client);

private:
    // What becomes of the clients of an earlier batch still waiting for their review.
    enum class WaitingClients { None, ReviewFirst, Discard, Cancel };

    bool runChain(int choice);
    void runOnScreenChain();
    bool runClientEntry(LaterStep answers);
    bool runTestPresentation(EnteredClient& client);
    OnScreenTestSetup testSetup() const;
    enum class Offer { Next, Later, Continued };
    Offer offerStoppedSitting(QWidget* parent, const SittingJournal& journal);
    bool alreadyStored(const SittingProgress& progress) const;
    void resumeSitting(QWidget* parent, const SittingJournal& journal, const SittingProgress& progress);
    void awaitSecretCode(QWidget* parent);
    bool runScanChain();
    WaitingClients askAboutWaitingClients();
    bool scanAndReview();
    void runScanReview();

    ProgramState& m_state;
    NarrationPlayer& m_narration;
    QDate m_today;
    ScannerChecks* m_scanner;
    PrinterDevice* m_printer;
    SelectEntryMethodWindow* m_window = nullptr;
    int m_storedClient = 0;
};

} // namespace kvd
