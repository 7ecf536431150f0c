/*
 * Builds the "Entry Method" menu and decides which choices may be taken. The five buttons come
 * from MethodEntries, and scanning stays disabled until the ScannerChecks callback reports the
 * source available. A choice reaches chosen(), which hands every choice except cancel to the chain
 * runner. It accepts only when the runner reports that work was done. While a chain runs, it can
 * swap the method group for a blank frame in the stacked layout and set the help line.
 */
#include "app/SelectEntryMethod.h"

#include "scanner/ScannerChecks.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"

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

} // namespace

SelectEntryMethodWindow::SelectEntryMethodWindow(ScannerChecks* scanner, QWidget* parent)
    : MenuDialog(QStringLiteral("frmSelectEntryMethod"), QStringLiteral("Entry Method"), CancelNewClient,
                 parent),
      m_scanner(scanner)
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
    // The buttons are indexed in the order of the entries, which is why MethodEntries must follow
    // Choice: button(ScanAnswerSheet) is the third entry.
    menu()->addChoices(MethodEntries, m_fraSelectMethod, new QVBoxLayout(m_fraSelectMethod));

    // Scanning is offered once the scanner source has been found available (see showEvent).
    menu()->button(ScanAnswerSheet)->setEnabled(false);

    // The blank frame is the second page of the stacked layout; the group box, added first, is the
    // current page at the start.
    m_frBlank = new QFrame(this);
    m_frBlank->setObjectName(QStringLiteral("frBlank"));
    m_methodArea = new QStackedLayout;
    m_methodArea->addWidget(m_fraSelectMethod);
    m_methodArea->addWidget(m_frBlank);

    // Stretches on both sides keep the menu centred at its own width.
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
    // unavailable holds a value only on failure, so the button is enabled just when no error came
    // back.
    menu()->button(ScanAnswerSheet)->setEnabled(!unavailable);
    // ScanStatus::Invalid stays silent. Any other error number shows the source's description, the
    // number and the error text on separate lines.
    if (unavailable && unavailable->number != int(ScanStatus::Invalid))
        MessageBox::show(this, QStringLiteral("Program Error"),
                         m_scanner->source().description() + u'\n' + QString::number(unavailable->number) +
                             u'\n' + unavailable->text,
                         MessageBox::Critical);
    // Emitted after the button state is set, so listeners see the final state.
    Q_EMIT scannerChecked(!unavailable);
}

void SelectEntryMethodWindow::chosen(int index)
{
    // Ignores an index with no button, a disabled one (scanning before the check succeeds) and one
    // hidden from this window.
    const QPushButton* button = menu()->button(index);
    if (!button || !button->isEnabled() || !button->isVisibleTo(this))
        return;
    // Cancel closes at once. Other choices accept when no runner is set or the runner returns
    // true; false keeps the window open.
    if (index != CancelNewClient && m_runner && !m_runner(index))
        return;
    accept();
}

void SelectEntryMethodWindow::showBlankArea()
{
    // Swaps the method group for the blank frame.
    m_methodArea->setCurrentWidget(m_frBlank);
}

void SelectEntryMethodWindow::setHelpText(const QString& text)
{
    helpLine()->setText(text);
}

} // namespace kvd
