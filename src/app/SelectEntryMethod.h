#pragma once

#include "ui/MenuDialog.h"

#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QStackedLayout;

namespace kvd {

class ScannerChecks;
struct ScanError;

// The first window of "Add New Client": the supervisor chooses how the new client's answers are collected
// (on screen, keyed from a paper answer sheet, or scanned). The chain runner given to the window runs the
// chain of the choice while the window is shown (AddClientWorkflow); then the window closes.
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

    // "Scan Answer Sheet" is offered once the source of scanner (when given) has been found available, which
    // is checked off the GUI thread when the window is first shown.
    explicit SelectEntryMethodWindow(ScannerChecks* scanner = nullptr, QWidget* parent = nullptr);

    // Runs the chain of a choice (a Choice other than CancelNewClient) over this window; false when nothing
    // was done and the window is to stay.
    using ChainRunner = std::function<bool(int choice)>;
    void setChainRunner(ChainRunner runner) { m_runner = std::move(runner); }

    // What a chain shows while it runs: the methods give way to a blank area, and the help line says what
    // the supervisor is to do.
    void showBlankArea();
    void setHelpText(const QString& text);

Q_SIGNALS:
    void scannerChecked(bool available); // the check of the scanner source has ended

private:
    void buildUi();
    void chosen(int index) override;
    void firstShow() override;
    void onScannerChecked(const std::optional<ScanError>& unavailable);

    ScannerChecks* m_scanner;
    ChainRunner m_runner;
    QGroupBox* m_fraSelectMethod = nullptr;
    QFrame* m_frBlank = nullptr;
    QStackedLayout* m_methodArea = nullptr;
    QLabel* m_lblClientName = nullptr;
};

} // namespace kvd
