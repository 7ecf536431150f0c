#include "paperentry/ResponseGridForm.h"

#include "records/AnswerSections.h"
#include "records/ClientStore.h"
#include "ui/EntryForms.h"
#include "ui/FieldEntry.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kvd {

namespace {

const QString SaveHelp = QStringLiteral("SAVE data, close this window and return to Main Menu");
const QString CancelHelp = QStringLiteral("DISCARD data, close this window and return to Main Menu");

const QColor AnsweredCell(0, 255, 0);
const QColor UnansweredNumber(255, 0, 0);
const QColor AnsweredNumber(0, 0, 128);

constexpr int VisibleRows = 16;

// Sets the text and the colours of one cell of a response grid.
void SetGridCellColor(QTableWidgetItem* cell, const QString& text, const QColor& foreground,
                      const QColor& background)
{
    cell->setText(text);
    cell->setForeground(foreground);
    cell->setBackground(background);
}

// Draws the cells with their own colours (a grid selects nothing) and frames the current row while the grid
// has the focus, so the marks stay readable under the cursor.
class RowCursorDelegate : public QStyledItemDelegate
{
public:
    explicit RowCursorDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        if (!m_view->hasFocus() || m_view->currentIndex().row() != index.row())
            return;
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::Highlight), 3));
        const QRect r = option.rect.adjusted(1, 1, -2, -2);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1)
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

ResponseGridForm::ResponseGridForm(ClientStore& store, EnteredClient& client, EntryMode mode,
                                   const Database& questions, QWidget* parent)
    : QDialog(parent), m_store(store), m_client(client), m_mode(mode)
{
    setObjectName(QStringLiteral("frmNewEntry"));
    setWindowTitle(QStringLiteral("Edit Client Responses"));
    ShowBusy();
    m_plan = planResponseGrids(questions, &m_loadError);
    loadResponses();
    buildUi();
    ShowIdle();
}

ResponseGridForm::~ResponseGridForm() = default;

// The working responses from the client's answers: a scanned sheet that gave fewer than 161 answers is
// filled up with "no answer"; a character that is no answer of its question's scale (a damaged client
// file) shows as no answer.
void ResponseGridForm::loadResponses()
{
    if (m_plan.isEmpty())
        return;
    QString stored = m_client.record.get(Field::Answers);
    if (m_mode == EntryMode::ScanReview) {
        const QString scanned = m_client.record.trimmed(Field::Answers);
        if (scanned.size() < ItemCount) {
            m_scanPadded = true;
            stored = scanned.leftJustified(ItemCount, u'0');
        }
    }
    m_responses = QString(ItemCount, u'0');
    for (const GridPlan& grid : std::as_const(m_plan)) {
        for (int question : grid.questions) {
            const QChar answer = stored.at(question - 1);
            if (acceptsDigit(grid.type, answer))
                m_responses[question - 1] = answer;
        }
    }
}

void ResponseGridForm::buildUi()
{
    m_msgPanel = createMsgPanel(this);
    m_menu = new MenuChoices(this, m_msgPanel, Cancel);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraEntry"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_frame = frame;
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(16, 12, 16, 16);

    m_clientName = new QLabel(m_client.record.get(Field::Name).trimmed(), frame);
    m_clientName->setObjectName(QStringLiteral("lblClientName"));
    m_clientName->setTextFormat(Qt::PlainText);
    QFont nameFont = m_clientName->font();
    nameFont.setBold(true);
    m_clientName->setFont(nameFont);
    inside->addWidget(m_clientName, 0, Qt::AlignHCenter);

    buildGrids();

    QPushButton* save = m_menu->addChoice(Save, QStringLiteral("Save"), SaveHelp, this);
    QPushButton* cancel = m_menu->addChoice(Cancel, QStringLiteral("Cancel"), CancelHelp, this);
    connect(m_menu, &MenuChoices::chosen, this, &ResponseGridForm::onChoice);
    QWidget* previous = nullptr;
    for (QTableWidget* grid : std::as_const(m_grids)) {
        if (previous)
            setTabOrder(previous, grid);
        previous = grid;
    }
    if (previous)
        setTabOrder(previous, save);
    setTabOrder(save, cancel);

    layOutEntryWindow(this, frame, {m_menu->panel(Save), m_menu->panel(Cancel)}, m_msgPanel);
    fitGridsToScreen();
    CenterWindow(this);
}

// One grid per planned run of questions, each under its "Section n" label: a "Num" column with the question
// numbers and one column per answer. Where they go is arrangeGrids' work.
void ResponseGridForm::buildGrids()
{
    m_gridArea = new QGridLayout;
    m_gridArea->setSpacing(16);
    static_cast<QVBoxLayout*>(m_frame->layout())->addLayout(m_gridArea);
    for (qsizetype k = 0; k < m_plan.size(); ++k) {
        const GridPlan& plan = m_plan.at(k);
        const int options = optionCount(plan.type);
        auto* column = new QWidget(m_frame);
        auto* grid = new QTableWidget(int(plan.questions.size()), options + 1, column);
        grid->setObjectName(QStringLiteral("grdResponses_%1").arg(k));
        auto* label = new QLabel(QStringLiteral("Section %1").arg(k + 1), column);
        label->setObjectName(QStringLiteral("lblSection_%1").arg(k));
        label->setBuddy(grid);
        grid->setAccessibleName(label->text());
        grid->setAccessibleDescription(legendOf(plan.type));

        QStringList headers{QStringLiteral("Num")};
        for (int option = 1; option <= options; ++option)
            headers.append(QString::number(option));
        grid->setHorizontalHeaderLabels(headers);
        grid->verticalHeader()->hide();
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setTabKeyNavigation(false);
        grid->setWordWrap(false);
        grid->setCornerButtonEnabled(false);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->setItemDelegate(new RowCursorDelegate(grid));
        grid->horizontalHeader()->setHighlightSections(false);
        grid->horizontalHeader()->setSectionsClickable(false);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->horizontalHeader()->setMinimumSectionSize(0);
        grid->verticalHeader()->setMinimumSectionSize(0);
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);

        for (int r = 0; r < plan.questions.size(); ++r) {
            auto* number = new QTableWidgetItem(QStringLiteral("%1.").arg(plan.questions.at(r)));
            number->setFlags(Qt::ItemIsEnabled);
            number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, 0, number);
            for (int option = 1; option <= options; ++option) {
                auto* cell = new QTableWidgetItem;
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setTextAlignment(Qt::AlignCenter);
                grid->setItem(r, option, cell);
            }
        }
        m_grids.append(grid);
        for (int r = 0; r < grid->rowCount(); ++r)
            drawRowMarks(grid, r);
        grid->setCurrentCell(0, 0);
        connect(grid, &QTableWidget::currentCellChanged, grid, [grid] { grid->viewport()->update(); });
        grid->installEventFilter(this);

        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(label);
        stack->addWidget(grid);
        stack->addStretch();
        m_gridColumns.append(column);
    }
    arrangeGrids(GridFit());
}

// Sizes the grids' columns and rows and places the grids in rows, left to right.
void ResponseGridForm::arrangeGrids(const GridFit& fit)
{
    for (QWidget* column : std::as_const(m_gridColumns))
        m_gridArea->removeWidget(column);
    m_gridArea->setHorizontalSpacing(fit.narrow ? 8 : 16);
    const qsizetype perRow = (m_grids.size() + fit.rows - 1) / std::max(1, fit.rows);
    for (qsizetype k = 0; k < m_grids.size(); ++k) {
        QTableWidget* grid = m_grids.at(k);
        const QFontMetrics metrics = grid->fontMetrics();
        const int numWidth = fit.narrow ? std::max(metrics.horizontalAdvance(QStringLiteral("161.")),
                                                   metrics.horizontalAdvance(QStringLiteral("Num"))) +
                                              10
                                        : metrics.horizontalAdvance(QStringLiteral("Num 161.")) + 8;
        const int optionWidth = fit.narrow ? metrics.horizontalAdvance(QStringLiteral("X")) + 10
                                           : metrics.horizontalAdvance(QStringLiteral("XX")) + 16;
        const int options = grid->columnCount() - 1;
        grid->setColumnWidth(0, numWidth);
        for (int option = 1; option <= options; ++option)
            grid->setColumnWidth(option, optionWidth);
        const int frameWidth = 2 * grid->frameWidth();
        grid->setFixedSize(
            numWidth + options * optionWidth + grid->verticalScrollBar()->sizeHint().width() + frameWidth,
            grid->horizontalHeader()->sizeHint().height() +
                std::min(fit.visibleRows, grid->rowCount()) * grid->verticalHeader()->defaultSectionSize() +
                frameWidth);
        m_gridArea->addWidget(m_gridColumns.at(k), int(k / perRow), int(k % perRow), Qt::AlignTop);
    }
}

// Lays the grids out to fit the room: side by side as they are, or with narrower columns, or in two or three
// rows of grids with fewer questions showing in each, whichever fits first. Every grid stays whole and every
// column shows.
void ResponseGridForm::fitGrids(const QSize& room)
{
    if (m_grids.isEmpty())
        return;
    QList<GridFit> fits{GridFit{false, 1, VisibleRows}, GridFit{true, 1, VisibleRows}};
    for (int rows = 2; rows <= 3; ++rows) {
        for (int visible = VisibleRows; visible >= 4; --visible)
            fits.append(GridFit{true, rows, visible});
    }
    for (const GridFit& fit : std::as_const(fits)) {
        arrangeGrids(fit);
        m_frame->layout()->invalidate();
        m_frame->layout()->activate();
        layout()->invalidate();
        layout()->activate();
        const QSize hint = sizeHint();
        if (hint.width() <= room.width() && hint.height() <= room.height())
            break;
    }
    // The entry windows' size, but no larger than the room where the content fits in it.
    const QSize hint = sizeHint();
    resize(entryWindowSize(hint).boundedTo(room).expandedTo(hint));
}

// Room for the window's frame and title bar, and the margin the entry windows keep round their content.
constexpr QSize WindowAllowance(80, 80);

void ResponseGridForm::fitGridsToScreen()
{
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        fitGrids(screen->availableGeometry().size() - WindowAllowance);
}

void ResponseGridForm::fitWithin(const QRect& room)
{
    if (room.isEmpty())
        return;
    fitGrids(room.size() - WindowAllowance);
    PlaceWithin(this, room);
}

// The marks of one row: an "X" on green in the column of the answer, the other answer cells blank on white;
// the number navy on white when answered, white on red when not.
void ResponseGridForm::drawRowMarks(QTableWidget* grid, int row)
{
    const int question = questionInRow(grid, row);
    const int answer = m_responses.at(question - 1).digitValue();
    QTableWidgetItem* number = grid->item(row, 0);
    if (answer > 0)
        SetGridCellColor(number, number->text(), AnsweredNumber, Qt::white);
    else
        SetGridCellColor(number, number->text(), Qt::white, UnansweredNumber);
    number->setData(Qt::AccessibleTextRole, answer > 0
                                                ? QStringLiteral("Question %1: %2").arg(question).arg(answer)
                                                : QStringLiteral("Question %1: no answer").arg(question));
    for (int column = 1; column < grid->columnCount(); ++column) {
        if (column == answer)
            SetGridCellColor(grid->item(row, column), QStringLiteral("X"), Qt::black, AnsweredCell);
        else
            SetGridCellColor(grid->item(row, column), QString(), Qt::black, Qt::white);
    }
}

int ResponseGridForm::questionInRow(const QTableWidget* grid, int row) const
{
    return m_plan.at(gridIndex(grid)).questions.at(row);
}

int ResponseGridForm::gridIndex(const QObject* watched) const
{
    for (qsizetype k = 0; k < m_grids.size(); ++k) {
        if (m_grids.at(k) == watched)
            return int(k);
    }
    return -1;
}

int ResponseGridForm::exec()
{
    QWidget* owner = parentWidget() ? parentWidget() : this;
    if (!m_loadError.isEmpty()) {
        const QString outcome = m_mode == EntryMode::Edit
                                    ? QStringLiteral("The client's answers have not been changed.")
                                    : QStringLiteral("The new client has not been stored.");
        MessageBox::show(owner, QStringLiteral("Question Table Error"),
                         m_loadError + QStringLiteral("\n\nThe answers cannot be entered. ") + outcome,
                         MessageBox::Critical);
        setResult(Rejected);
        return Rejected;
    }
    if (m_scanPadded) {
        MessageBox::show(owner, QStringLiteral("Scanned Answers Warning"),
                         QStringLiteral("Scanned answers being populated for editing but\n"
                                        "some answers did not scan correctly.\n"
                                        "Check responses carefully."),
                         MessageBox::Exclamation);
    }
    return QDialog::exec();
}

void ResponseGridForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    m_menu->reset();
    if (!m_grids.isEmpty())
        goToRow(0, 0);
    else
        m_menu->button(Cancel)->setFocus(Qt::OtherFocusReason);
}

void ResponseGridForm::keyPressEvent(QKeyEvent* event)
{
    // The window closes only through its buttons (or the window frame, which cancels).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ResponseGridForm::eventFilter(QObject* watched, QEvent* event)
{
    const int k = gridIndex(watched);
    if (k < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_msgPanel->setText(legendOf(m_plan.at(k).type));
        m_grids.at(k)->viewport()->update();
        break;
    case QEvent::FocusOut:
        m_grids.at(k)->viewport()->update();
        break;
    case QEvent::KeyPress:
        return handleGridKey(k, static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// True when the key was taken here. The arrows move between rows and, past the first or last row or to the
// side, between grids; Tab and Backtab follow the focus chain (grid to grid, then the buttons).
bool ResponseGridForm::handleGridKey(int k, QKeyEvent* key)
{
    QTableWidget* grid = m_grids.at(k);
    const int row = std::max(grid->currentRow(), 0);
    const int last = int(m_grids.size()) - 1;
    const auto clampedRow = [this, row](int other) {
        return std::min(row, m_grids.at(other)->rowCount() - 1);
    };
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_Up:
        if (row > 0)
            goToRow(k, row - 1);
        else if (k > 0)
            goToRow(k - 1, m_grids.at(k - 1)->rowCount() - 1);
        return true;
    case Qt::Key_Down:
        if (row < grid->rowCount() - 1)
            goToRow(k, row + 1);
        else if (k < last)
            goToRow(k + 1, 0);
        return true;
    case Qt::Key_Left:
        if (k > 0)
            goToRow(k - 1, clampedRow(k - 1));
        return true;
    case Qt::Key_Right:
        if (k < last)
            goToRow(k + 1, clampedRow(k + 1));
        return true;
    case Qt::Key_Home:
        goToRow(k, 0);
        return true;
    case Qt::Key_End:
        goToRow(k, grid->rowCount() - 1);
        return true;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty())
        return false; // paging, function keys, modifiers: the grid's own handling
    const QChar digit = text.at(0);
    if (text.size() != 1 || !acceptsDigit(m_plan.at(k).type, digit)) {
        FieldEntry::beep();
        return true;
    }
    m_responses[questionInRow(grid, row) - 1] = digit;
    drawRowMarks(grid, row);
    moveOn(k, row);
    return true;
}

void ResponseGridForm::goToRow(int k, int row)
{
    QTableWidget* grid = m_grids.at(k);
    grid->setCurrentCell(row, 0);
    grid->scrollToItem(grid->item(row, 0));
    if (!grid->hasFocus())
        grid->setFocus(Qt::OtherFocusReason);
}

// After an answer: the next row, from the last row the first row of the next grid, and after the last grid
// "Save".
void ResponseGridForm::moveOn(int k, int row)
{
    if (row < m_grids.at(k)->rowCount() - 1)
        goToRow(k, row + 1);
    else if (k < m_grids.size() - 1)
        goToRow(k + 1, 0);
    else
        m_menu->button(Save)->setFocus(Qt::TabFocusReason);
}

void ResponseGridForm::onChoice(int index)
{
    if (index == Save)
        save();
    else if (index == Cancel)
        done(Rejected);
}

void ResponseGridForm::reject()
{
    onChoice(Cancel);
}

// The answers go into the client's record and the record to the client file. When it cannot be written the
// store keeps the client as the file has it and the window keeps what was typed.
void ResponseGridForm::save()
{
    if (m_responses.size() != ItemCount)
        return;
    ClientRecord values = m_client.record;
    values.set(Field::Answers, m_responses);
    const int recordNumber = m_client.isNew() ? m_store.count() + 1 : m_client.number;
    if (m_beforeWrite && !m_beforeWrite(recordNumber, values)) {
        done(Rejected);
        return;
    }
    const StorageError error = m_store.saveClient(m_client, values);
    if (error.ok()) {
        done(Accepted);
        return;
    }
    reportSaveFailure(this, error,
                      QStringLiteral("The answers typed are still in the window: check the data disk, then "
                                     "choose \"Save\" again."));
}

} // namespace kvd
