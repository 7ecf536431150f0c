/*
 * Runs a second keying of an existing client's answers from the paper sheet, one question at a
 * time, and writes the answers when a pass ends cleanly. The VerificationRun m_run holds the
 * answers, the current position and the end-of-pass result. handleKey passes each accepted digit
 * to it, goBack steps back, and showPosition redraws the current and previous questions after
 * every move. When a pass ends, endOfPass either writes the record through writeRecord and closes
 * Accepted, or shows where the run now stands for corrections. Cancel closes Rejected and writes
 * nothing.
 */
#include "paperentry/VerifyForm.h"

#include "records/AnswerSections.h"
#include "records/ClientRecord.h"
#include "records/ClientStore.h"
#include "ui/EntryForms.h"
#include "ui/FieldEntry.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QAccessible>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvd {

namespace {

// Shown when the window is built and whenever the current box gets the focus.
const QString KeyingHelp = QStringLiteral("Enter response data from answer sheet. ") +
                           QStringLiteral("Press Backspace for previous question.");
// Shown when Cancel gets the focus, and also given to Cancel as its accessible description.
const QString CancelHelp =
    QStringLiteral("Press Enter to Cancel Data Verification ") + QStringLiteral("and return to Main Menu");

// Also used to measure the widest label, so the label keeps its width as the numbers grow.
QString questionLabel(int question)
{
    return QStringLiteral("Question #") + QString::number(question);
}

// A box of the window that only shows what is keyed into it.
QLineEdit* responseBox(const QString& name, QWidget* parent)
{
    // Keys never reach the box's text, because eventFilter takes them. Without a context menu or
    // drops, text cannot get in another way either.
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(1);
    box->setAlignment(Qt::AlignCenter);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setDragEnabled(false);
    box->setAcceptDrops(false);
    // The box is two zeros wide plus padding, though it holds at most one character.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 24);
    return box;
}

QGroupBox* questionFrame(const QString& name, const QString& caption, QLabel* label, QLineEdit* box,
                         QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    label->setBuddy(box);
    // The label is as wide as the one for question ItemCount, so the frames do not shift between
    // questions.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(questionLabel(ItemCount)));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addStretch();
    return frame;
}

} // namespace

// m_run is built from m_client.record, so m_client must be initialised first. That holds only
// while it is declared before m_run.
VerifyForm::VerifyForm(ClientStore& store, int number, QWidget* parent)
    : QDialog(parent), m_store(store), m_client{store.client(number), number},
      m_run(m_client.record.get(Field::Answers))
{
    setObjectName(QStringLiteral("frmVerify"));
    setWindowTitle(QStringLiteral("Test Data Input Verification"));
    buildUi();
    showPosition();
}

void VerifyForm::buildUi()
{
    m_pnlMessage = createMsgPanel(this);
    m_pnlMessage->setObjectName(QStringLiteral("pnlMessage"));

    auto* frAll = new QGroupBox(QStringLiteral("Data Verification"), this);
    frAll->setObjectName(QStringLiteral("frAll"));
    m_lblCurQuestion = new QLabel(frAll);
    m_lblCurQuestion->setObjectName(QStringLiteral("lblCurQuestion"));
    m_txtCurQuestion = responseBox(QStringLiteral("txtCurQuestion"), frAll);
    m_lblPrevQuestion = new QLabel(frAll);
    m_lblPrevQuestion->setObjectName(QStringLiteral("lblPrevQuestion"));
    m_txtPrevQuestion = responseBox(QStringLiteral("txtPrevQuestion"), frAll);
    // The previous box only displays the response keyed to the question before; it is never typed
    // into.
    m_txtPrevQuestion->setReadOnly(true);
    m_txtPrevQuestion->setFocusPolicy(Qt::NoFocus);

    auto* frames = new QHBoxLayout(frAll);
    frames->setContentsMargins(16, 16, 16, 16);
    frames->setSpacing(24);
    frames->addWidget(questionFrame(QStringLiteral("fraCurQuestion"), QStringLiteral("Current Question"),
                                    m_lblCurQuestion, m_txtCurQuestion, frAll));
    frames->addWidget(questionFrame(QStringLiteral("fraPrevQuestion"), QStringLiteral("Previous Question"),
                                    m_lblPrevQuestion, m_txtPrevQuestion, frAll));

    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With no default button, Enter in the current box is not turned into a Cancel click. Enter on
    // Cancel itself is handled in eventFilter.
    m_cmdCancel->setAutoDefault(false);
    m_cmdCancel->setDefault(false);
    m_cmdCancel->setAccessibleDescription(CancelHelp);
    m_cmdCancel->setMinimumHeight(2 * m_cmdCancel->fontMetrics().height());
    // Closing this way leaves the stored client untouched.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { done(Rejected); });

    m_txtCurQuestion->installEventFilter(this);
    m_cmdCancel->installEventFilter(this);
    setTabOrder(m_txtCurQuestion, m_cmdCancel);

    layOutEntryWindow(this, frAll, {m_cmdCancel}, m_pnlMessage);
    m_pnlMessage->setText(KeyingHelp);
}

void VerifyForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    CenterWindow(this);
    m_txtCurQuestion->setFocus(Qt::OtherFocusReason);
}

bool VerifyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtCurQuestion) {
        if (event->type() == QEvent::FocusIn)
            m_pnlMessage->setText(KeyingHelp);
        else if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent*>(event));
    } else if (watched == m_cmdCancel) {
        // The help text tells the supervisor to press Enter on Cancel, so Return and Enter both
        // click it here.
        if (event->type() == QEvent::FocusIn) {
            m_pnlMessage->setText(CancelHelp);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_cmdCancel->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every key pressed in the current box is taken here; the box itself stays empty. True when taken.
bool VerifyForm::handleKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Returning false lets the dialog move the focus between the current box and Cancel.
        return false;
    case Qt::Key_Backspace:
        goBack();
        return true;
    default:
        break;
    }
    const QString text = key->text();
    // Returning true swallows these keys, so nothing but a digit ever changes the position.
    if (text.isEmpty())
        return true; // arrows, function keys, modifiers: nothing to key
    const QChar digit = text.at(0);
    // Text longer than one character, or a digit the current question's scale does not take, beeps
    // and changes nothing.
    if (text.size() != 1 || !VerificationRun::takes(m_run.question(), digit)) {
        FieldEntry::beep();
        return true;
    }
    // key returns true when this digit finishes the pass.
    if (m_run.key(digit))
        endOfPass();
    else
        showPosition();
    return true;
}

void VerifyForm::goBack()
{
    // back returns false when there is nothing to go back to, for example at the first question of
    // a pass; that only beeps.
    if (m_run.back())
        showPosition();
    else
        FieldEntry::beep();
}

// The current question, and the one before it in this pass with its keyed response (nothing before the
// first).
void VerifyForm::showPosition()
{
    m_lblCurQuestion->setText(questionLabel(m_run.question()));
    // A previous question of 0 means there is none, and both previous fields are cleared.
    if (const int previous = m_run.previousQuestion()) {
        m_lblPrevQuestion->setText(questionLabel(previous));
        m_txtPrevQuestion->setText(m_run.keyed(previous));
    } else {
        m_lblPrevQuestion->clear();
        m_txtPrevQuestion->clear();
    }
    m_txtCurQuestion->clear();
    // The current box's buddy label has a new question, so accessibility clients are told that its
    // name changed.
    QAccessibleEvent renamed(m_txtCurQuestion, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void VerifyForm::endOfPass()
{
    switch (m_run.endPass()) {
    case VerificationRun::PassEnd::Corrected:
        // On a failed write, writeRecord has already moved the run back and told the supervisor,
        // so the window stays open.
        if (!writeRecord(m_run.answers()))
            return;
        MessageBox::show(this, QStringLiteral("Data Verification"),
                         QStringLiteral("Data Verification complete."), MessageBox::Information);
        done(Accepted);
        return;
    case VerificationRun::PassEnd::NoCorrections:
        if (!writeRecord(m_run.answers()))
            return;
        MessageBox::show(this, QStringLiteral("Data Verification."),
                         QStringLiteral("Data Verification complete. No corrections needed."),
                         MessageBox::Information);
        done(Accepted);
        return;
    case VerificationRun::PassEnd::CorrectionsNeeded:
        MessageBox::show(this, QStringLiteral("Data Corrections"),
                         QStringLiteral("Data Correction needed. Please correct the following questions."),
                         MessageBox::Information);
        // The run now stands where endPass left it, and the display follows it.
        showPosition();
        m_txtCurQuestion->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// Writes the client with these answers. When the client file cannot be written the client stays as the file
// has it, the supervisor is told, and the window goes back to the last question of the pass with everything
// keyed, so that keying it again tries once more.
bool VerifyForm::writeRecord(const QString& answers)
{
    // Only the answers differ from the stored record. saveClient gets the entry as it is and the
    // changed copy.
    ClientRecord values = m_client.record;
    values.set(Field::Answers, answers);
    const StorageError error = m_store.saveClient(m_client, values);
    if (error.ok())
        return true;
    // Going back to the last question means that keying its response again ends the pass once
    // more, and so retries the write.
    m_run.returnToLastQuestion();
    showPosition();
    reportSaveFailure(
        this, error,
        QStringLiteral("Everything keyed is kept: check the data disk, then key the response to "
                       "question %1 again to write the answers, or choose \"Cancel\" to leave "
                       "the stored answers as they were.")
            .arg(m_run.questions().last()));
    m_txtCurQuestion->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace kvd
