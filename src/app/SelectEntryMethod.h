#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QStackedLayout;

namespace kvd {

class HelpLine;
class MenuChoices;
class NarrationPlayer;
class ScannerSource;
struct ScanError;
struct ProgramState;

// The first window of "Add New Client": the supervisor chooses how the new client's answers are collected
// (on screen, keyed from a paper answer sheet, or scanned) and the window runs that chain of windows, then
// closes. A chain that is left early (a window cancelled) stores nothing; the work slot of the new client is
// dropped and reused by the next one.
class SelectEntryMethodWindow : public QDialog
{
    Q_OBJECT
public:
    enum Choice {
        AdministerTest = 0,
        EnterFromAnswerSheet = 1,
        ScanAnswerSheet = 2,
        ReviewScannedSheets = 3, // kept hidden: the scanned-sheet review is not part of the program yet
        CancelNewClient = 4
    };

    // The window works on the state's client store and question database; narration speaks the on-screen
    // test. today dates the new client. "Scan Answer Sheet" is offered once scanner (when given) has been
    // found available, which is checked off the GUI thread when the window is first shown.
    SelectEntryMethodWindow(ProgramState& state, NarrationPlayer& narration, const QDate& today,
                            ScannerSource* scanner = nullptr, QWidget* parent = nullptr);

Q_SIGNALS:
    void scannerChecked(bool available); // the check of the scanner source has ended

protected:
    // The steps of the chains after client information and court history: the language choice and the
    // on-screen test, the response grid of a paper answer sheet, and the scan batch. Each returns true when
    // its window was completed (the client then has been written by it). A step whose window the program
    // does not have yet tells the supervisor so and returns false; the new client begun in the work slot is
    // then dropped.
    enum class LaterStep { TestPresentation, ResponseGrid, ScanBatch };
    virtual bool runLaterStep(LaterStep step);

    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void onChoice(int index);
    void runOnScreenChain();
    void runPaperChain();
    void runScanChain();
    void onScannerChecked(const std::optional<ScanError>& unavailable);
    bool runClientEntry(LaterStep answers);
    bool runTestPresentation();

    ProgramState& m_state;
    NarrationPlayer& m_narration;
    ScannerSource* m_scanner;
    QDate m_today;
    MenuChoices* m_menu = nullptr;
    QGroupBox* m_fraSelectMethod = nullptr;
    QFrame* m_frBlank = nullptr;
    QStackedLayout* m_methodArea = nullptr;
    QLabel* m_lblClientName = nullptr;
    HelpLine* m_msgPanel = nullptr;
    bool m_loaded = false;
};

} // namespace kvd
