/*
 * Shows every client of the store in a multi-select list beside a fixed instruction text and
 * prints the reports of the selected clients through PrintClientReports. The window is built in
 * the constructor, but the list is filled only on first show. From then on, the current row of the
 * list decides whether Print Selected is enabled, and an event filter on the list lights its frame
 * and help line while it has focus. The menu's chosen() sends each button to printing, selecting
 * all or closing. Printing maps each selected row j to record j + 1, runs the reports and then
 * accepts the dialog.
 */
#include "supervisor/PrintSelectedWindow.h"

#include "records/ClientStore.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvd {

namespace {

// Listed in the order of the Choice values 0 to 2, which chosen() and menu()->button() use to name
// each button.
constexpr MenuChoiceText ChoiceEntries[] = {
    {"Print Selected", "Print selected client reports"},
    {"Select All", "Select all client reports for printing"},
    {"Return to Main Menu", "Cancel selections and printing."},
};

constexpr const char* InstructionLines[] = {
    "- Select the client names of the",
    "  reports to print: click a name,",
    "  or move to it with the arrow",
    "  keys and press the Space bar.",
    "- Click a selected name (or press",
    "  Space on it) to unselect it.",
    "- Scroll the list to reach more",
    "  names. Selected names that",
    "  scroll out of view stay",
    "  selected.",
    "- Print Selected prints the",
    "  reports of the selected names",
    "  one after the other.",
    "- Select All selects every name",
    "  on the list.",
    "- Return to Main Menu cancels the",
    "  selections; nothing is printed.",
};
// Keeps the 17 lines promised beside the declaration of instructions(), so adding or removing a
// line means changing both.
static_assert(std::size(InstructionLines) == 17);

} // namespace

QString PrintSelectedWindow::instructions()
{
    QString text;
    // Each line gets its own newline, so the text ends with '\n' and holds 17 lines for the
    // 18-line minimum height below.
    for (const char* line : InstructionLines)
        text += QLatin1String(line) + u'\n';
    return text;
}

// The setup is kept by value, but its store and printer members are references, so they must
// outlive the window.
PrintSelectedWindow::PrintSelectedWindow(const ReportSetup& setup, QWidget* parent)
    : MenuDialog(QStringLiteral("frmPrintSelected"), QStringLiteral("Print Selected Reports"),
                 ReturnToMainMenu, parent),
      m_setup(setup)
{
    buildUi();
}

void PrintSelectedWindow::buildUi()
{
    auto* fraAll = new QFrame(this);
    fraAll->setObjectName(QStringLiteral("fraAll"));

    m_instructions = new QPlainTextEdit(fraAll);
    m_instructions->setObjectName(QStringLiteral("txtInstructions"));
    m_instructions->setAccessibleName(QStringLiteral("Instructions"));
    m_instructions->setReadOnly(true);
    m_instructions->setFocusPolicy(Qt::NoFocus);
    m_instructions->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_instructions->setPlainText(instructions());
    {
        // The minimum width is 36 'n' advances plus 24 pixels, and the height is 18 line spacings,
        // enough room for the 17 instruction lines.
        const QFontMetrics metrics(m_instructions->font());
        m_instructions->setMinimumSize(metrics.horizontalAdvance(QString(36, u'n')) + 24,
                                       18 * metrics.lineSpacing());
    }

    m_fraClient = new QGroupBox(QStringLiteral("Client List"), fraAll);
    m_fraClient->setObjectName(QStringLiteral("fraClient"));
    m_nameDisplay = new QListWidget(m_fraClient);
    m_nameDisplay->setObjectName(QStringLiteral("lbNameDisplay"));
    m_nameDisplay->setAccessibleName(QStringLiteral("Client List"));
    // MultiSelection makes each click or Space toggle one entry without clearing the others, as
    // the instructions describe.
    m_nameDisplay->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont fixed(QStringLiteral("Liberation Mono"));
    fixed.setStyleHint(QFont::Monospace);
    m_nameDisplay->setFont(fixed);
    // The list is set to a fixed-pitch font and sized for 32 'M' widths so that the client texts
    // line up in columns.
    m_nameDisplay->setMinimumWidth(m_nameDisplay->fontMetrics().horizontalAdvance(QString(32, u'M')));
    // The filter lets eventFilter() light the frame and set the help line while the list has
    // focus.
    m_nameDisplay->installEventFilter(this);
    auto* clientLayout = new QVBoxLayout(m_fraClient);
    clientLayout->addWidget(m_nameDisplay);
    setFrameHighlighted(m_fraClient, false);
    // The Print button follows the current row, not the selection, so moving through the list
    // re-checks it.
    connect(m_nameDisplay, &QListWidget::currentRowChanged, this, &PrintSelectedWindow::updatePrintButton);

    auto* buttons = new QHBoxLayout;
    menu()->addChoices(ChoiceEntries, fraAll, buttons);

    auto* row = new QHBoxLayout;
    row->addWidget(m_instructions);
    row->addWidget(m_fraClient, 1);
    auto* frame = new QVBoxLayout(fraAll);
    frame->addLayout(row);
    frame->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraAll, 1);
    layout->addWidget(helpLine());
    // Tabbing runs from the list through the three buttons in their menu order.
    setTabOrder(m_nameDisplay, menu()->button(PrintSelected));
    setTabOrder(menu()->button(PrintSelected), menu()->button(SelectAll));
    setTabOrder(menu()->button(SelectAll), menu()->button(ReturnToMainMenu));
}

void PrintSelectedWindow::firstShow()
{
    // Filling the list before focusing it means the FocusIn handler in eventFilter() already sees
    // the current row when it updates the Print button.
    fillList();
    m_nameDisplay->setFocus(Qt::OtherFocusReason);
}

// Every client in record order, nothing selected; the second client is the current entry, or the first
// when there is only one.
void PrintSelectedWindow::fillList()
{
    const ClientStore& store = m_setup.store;
    m_nameDisplay->clear();
    // Store records are numbered from 1, so list row j holds record j + 1.
    for (int i = 1; i <= store.count(); ++i)
        m_nameDisplay->addItem(clientListText(store, i));
    if (m_nameDisplay->count() > 0)
        m_nameDisplay->setCurrentRow(m_nameDisplay->count() > 1 ? 1 : 0, QItemSelectionModel::NoUpdate);
    updatePrintButton();
}

void PrintSelectedWindow::updatePrintButton()
{
    const QListWidgetItem* current = m_nameDisplay->currentItem();
    // An entry whose text is empty counts as no current entry.
    menu()->button(PrintSelected)->setEnabled(current && !current->text().isEmpty());
}

bool PrintSelectedWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_nameDisplay) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // With an empty store, focus is moved to Return to Main Menu and the event is
            // consumed, so the list is never lit.
            if (m_setup.store.count() < 1) {
                menu()->button(ReturnToMainMenu)->setFocus(Qt::TabFocusReason);
                return true;
            }
            setFrameHighlighted(m_fraClient, true);
            helpLine()->setText(QStringLiteral("Use up or down arrow keys or mouse to select client."));
            updatePrintButton();
            break;
        case QEvent::FocusOut:
            setFrameHighlighted(m_fraClient, false);
            helpLine()->clear();
            break;
        default:
            break;
        }
    }
    // Every event, including the FocusIn and FocusOut handled above, still goes on to
    // QDialog::eventFilter.
    return QDialog::eventFilter(watched, event);
}

void PrintSelectedWindow::chosen(int index)
{
    switch (index) {
    case PrintSelected:
        printSelected();
        break;
    case SelectAll:
        // The current row is unchanged, so the Print button's state stays as it was.
        m_nameDisplay->selectAll();
        break;
    case ReturnToMainMenu:
        // Closes without printing; the selections are simply dropped with the window.
        reject();
        break;
    default:
        break;
    }
}

// The selected clients by their place in the list (entry j is record j + 1), first to last.
void PrintSelectedWindow::printSelected()
{
    // Checks the button itself, so a Print Selected choice that arrives while the button is
    // disabled does nothing.
    if (!menu()->button(PrintSelected)->isEnabled())
        return;
    QList<int> records;
    // For example, rows 0 and 2 selected give records {1, 3}, printed in that order.
    for (int j = 0; j < m_nameDisplay->count(); ++j) {
        if (m_nameDisplay->item(j)->isSelected())
            records.append(j + 1);
    }
    if (records.isEmpty()) {
        MessageBox::show(this, windowTitle(),
                         QStringLiteral("No client is selected.\nSelect the clients whose reports are to be "
                                        "printed, or choose Return to Main Menu."),
                         MessageBox::Information);
        // The window stays open with focus back on the list so a selection can be made.
        m_nameDisplay->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The dialog is accepted once the run returns, however many reports were printed or whether
    // the run was stopped.
    PrintClientReports(this, m_setup, records);
    accept();
}

} // namespace kvd
