/*
 * Asks for one line of text under a help label, with "Information OK" and "Cancel Input" built as
 * menu buttons through the base dialog's menu(). The caller's setters write straight into the line
 * edit and label, then exec() shows the prompt and firstShow() puts the focus in the field. Enter
 * in the field only moves the focus to "Information OK"; Enter, Space or a click there reaches
 * chosen(), which sends OK to confirm() and Cancel to reject(). Every close passes through done(),
 * which wipes a masked entry and turns password mode off.
 */
#include "ui/InputBox.h"

#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvd {

namespace {

// Masks a password field with "*" and never shows the last typed character, whatever the platform's habit.
class AsteriskMaskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int NoLimit = 32767; // QLineEdit's own largest length

} // namespace

// CancelInput is the highest index, so the menu array holds exactly the two choices 0 and 1, and
// the prompt has no help line.
InputBox::InputBox(QWidget* parent)
    : MenuDialog(QStringLiteral("frmMyInputBox"), QStringLiteral("MyInputBox"), CancelInput, parent,
                 HelpLineUse::WithoutHelpLine)
{
    buildUi();
}

void InputBox::buildUi()
{
    m_lblHelpMsg = new QLabel(this);
    m_lblHelpMsg->setObjectName(QStringLiteral("lblHelpMsg"));
    m_lblHelpMsg->setTextFormat(Qt::PlainText);
    m_lblHelpMsg->setWordWrap(true);

    m_txtInput = new QLineEdit(this);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    // Until setInputLength() is called, the field takes as many characters as QLineEdit allows.
    m_txtInput->setMaxLength(NoLimit);
    m_txtInput->installEventFilter(this);
    // QWidget::setStyle does not take ownership, so the line edit is made the style's parent and
    // the style is deleted with it.
    auto* maskStyle = new AsteriskMaskStyle;
    maskStyle->setParent(m_txtInput);
    m_txtInput->setStyle(maskStyle);
    m_lblHelpMsg->setBuddy(m_txtInput);

    auto* buttons = new QHBoxLayout;
    menu()->addChoice(InformationOk, QStringLiteral("Information OK"), QString(), this);
    menu()->addChoice(CancelInput, QStringLiteral("Cancel Input"), QString(), this);
    buttons->addWidget(menu()->panel(InformationOk));
    buttons->addWidget(menu()->panel(CancelInput));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblHelpMsg);
    layout->addWidget(m_txtInput);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // Tab goes from the field to OK and then to Cancel.
    setTabOrder(m_txtInput, menu()->button(InformationOk));
    setTabOrder(menu()->button(InformationOk), menu()->button(CancelInput));
}

void InputBox::setPasswordInput(bool on)
{
    m_passwordInput = on;
    m_txtInput->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void InputBox::setInputLength(int length)
{
    m_inputLength = length;
    // A length of 0 or below, such as -5, gives the field the largest length; 8 lets it take at
    // most 8 characters.
    m_txtInput->setMaxLength(length > 0 ? length : NoLimit);
}

void InputBox::setHelpMessage(const QString& text)
{
    m_helpMessage = text;
    m_lblHelpMsg->setText(text);
}

void InputBox::firstShow()
{
    m_txtInput->setFocus(Qt::OtherFocusReason);
}

bool InputBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the field are handled; everything else, key releases included, goes to
    // the base filter.
    if (watched == m_txtInput && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter never confirms by itself: it hands over to "Information OK".
            menu()->button(InformationOk)->setFocus(Qt::TabFocusReason);
            // The press is eaten, so neither the line edit nor the dialog sees this Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InputBox::chosen(int index)
{
    if (index == InformationOk)
        confirm();
    else if (index == CancelInput)
        reject();
}

void InputBox::confirm()
{
    const QString text = m_txtInput->text();
    // Only a truly empty text is refused; a single space counts as an entry and is accepted.
    if (text.isEmpty()) {
        MessageBox::show(this, QStringLiteral("Input required"),
                         m_passwordInput ? QStringLiteral("Please enter the required password.")
                                         : QStringLiteral("Please enter the required data."),
                         MessageBox::Question);
        // The prompt stays open, and the focus goes back to the field so the user can type at
        // once.
        m_txtInput->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_inputValue = text;
    accept();
}

void InputBox::reject()
{
    // Escape on the field and closing the window also come through here, so both count as
    // cancelled.
    m_cancelled = true;
    QDialog::reject();
}

void InputBox::done(int result)
{
    // A masked entry does not stay behind in the closed window; the caller has it in InputValue.
    if (m_passwordInput)
        m_txtInput->clear();
    // password mode is read just above before it is reset, so the next prompt shown with this box
    // starts unmasked unless the caller sets it again.
    m_passwordInput = false;
    QDialog::done(result);
}

} // namespace kvd
