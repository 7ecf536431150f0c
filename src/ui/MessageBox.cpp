/*
 * Every window's message boxes pass through here: show() offers standard buttons and choose()
 * offers buttons with their own captions. Both first correct the arguments, then branch on the
 * shared test state. In test mode, each call records a Shown entry and takes the next preset from
 * a single queue shared by the two calls, so presets must follow the order of the boxes.
 * Otherwise, a modal QMessageBox is built with plain text, a filter against held Enter and a beep
 * for serious icons.
 */
#include "ui/MessageBox.h"

#include "core/ProgramTitle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

#include <array>
#include <utility>
#include <variant>

namespace kvd {

namespace {

// A preset answer: a button of show(), or the caption of a button of choose().
using PresetAnswer = std::variant<MessageBox::Button, QString>;

// The queue holds presets that have not been used yet; shown records every box in the order it was
// asked for.
struct TestState
{
    bool on = false;
    QQueue<PresetAnswer> answers;
    QList<MessageBox::Shown> shown;
};

TestState& testState()
{
    // A function-local static, created on first use and shared by the whole process.
    static TestState state;
    return state;
}

// The order in which "first offered button" is meant.
constexpr std::array<MessageBox::Button, 5> buttonOrder = {MessageBox::Ok, MessageBox::Yes, MessageBox::No,
                                                           MessageBox::Retry, MessageBox::Cancel};

QMessageBox::StandardButton toStandard(MessageBox::Button button)
{
    switch (button) {
    case MessageBox::Ok:
        return QMessageBox::Ok;
    case MessageBox::Cancel:
        return QMessageBox::Cancel;
    case MessageBox::Yes:
        return QMessageBox::Yes;
    case MessageBox::No:
        return QMessageBox::No;
    case MessageBox::Retry:
        return QMessageBox::Retry;
    case MessageBox::NoButton:
        break;
    }
    return QMessageBox::NoButton;
}

// Anything that none of the five buttons maps to, such as a box closed without a click, becomes
// NoButton.
MessageBox::Button fromStandard(int button)
{
    for (MessageBox::Button b : buttonOrder) {
        if (toStandard(b) == button)
            return b;
    }
    return MessageBox::NoButton;
}

QMessageBox::Icon toQtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information:
        return QMessageBox::Information;
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::Exclamation:
        return QMessageBox::Warning;
    case MessageBox::Critical:
        return QMessageBox::Critical;
    case MessageBox::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

QString shownTitle(const QString& title)
{
    // An empty title shows ProgramTitle, both on screen and in the test record.
    return title.isEmpty() ? QString(ProgramTitle) : title;
}

MessageBox::Button answerInTestMode(const QString& title, const QString& text, MessageBox::Icon icon,
                                    MessageBox::Buttons buttons, MessageBox::Button defaultButton)
{
    TestState& state = testState();
    // Unanswered boxes take the way out (Cancel or No) where there is one, so a forgotten answer in a test
    // cannot start a retry loop.
    const MessageBox::Button escape = MessageBox::escapeButton(buttons);
    MessageBox::Shown shown{
        title, text, icon, buttons, escape != MessageBox::NoButton ? escape : defaultButton, false};
    if (!state.answers.isEmpty()) {
        const PresetAnswer preset = state.answers.dequeue();
        const auto* button = std::get_if<MessageBox::Button>(&preset);
        // A caption preset, a button the box does not offer, or NoButton all stop the process with
        // the box's title and text.
        if (!button || !buttons.testFlag(*button) || *button == MessageBox::NoButton) {
            qFatal("MessageBox: preset answer %s is not offered by the box \"%s\": \"%s\"",
                   button ? qPrintable(QString::number(int(*button))) : qPrintable(std::get<QString>(preset)),
                   qPrintable(title), qPrintable(text));
        }
        shown.answer = *button;
        shown.preset = true;
    }
    state.shown.append(shown);
    return shown.answer;
}

QString withoutMnemonic(QString caption)
{
    // The caption is taken by value, so removing '&' changes only this copy: "&Scan Again" becomes
    // "Scan Again".
    return caption.remove(u'&');
}

int choiceInTestMode(const QString& title, const QString& text, MessageBox::Icon icon,
                     const QStringList& choices, int escapeChoice)
{
    TestState& state = testState();
    MessageBox::Shown shown{title, text,    icon,        MessageBox::NoButton, MessageBox::NoButton,
                            false, choices, escapeChoice};
    if (!state.answers.isEmpty()) {
        const PresetAnswer preset = state.answers.dequeue();
        const auto* caption = std::get_if<QString>(&preset);
        int index = -1;
        // A Button preset leaves caption null, skips the loop and ends in the fatal stop below; if
        // two captions match, the later index wins.
        for (int i = 0; caption && i < choices.size(); ++i) {
            if (withoutMnemonic(choices.at(i)) == withoutMnemonic(*caption))
                index = i;
        }
        if (index < 0) {
            qFatal("MessageBox: preset answer %s is not offered by the box \"%s\": \"%s\"",
                   caption ? qPrintable(*caption)
                           : qPrintable(QString::number(int(std::get<MessageBox::Button>(preset)))),
                   qPrintable(title), qPrintable(text));
        }
        shown.chosen = index;
        shown.preset = true;
    }
    state.shown.append(shown);
    return shown.chosen;
}

// A held Enter repeats: it must not answer a box its reader has not seen yet. The box and its buttons let
// repeated Enter presses pass by; a new press answers as always.
class HeldEnterFilter : public QObject
{
public:
    // Only buttons that exist now are filtered, so the box must have all its buttons before the
    // filter is made; being parented to the box, the filter is deleted with it.
    explicit HeldEnterFilter(QMessageBox& box) : QObject(&box)
    {
        box.installEventFilter(this);
        for (QAbstractButton* button : box.buttons())
            button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only repeated Enter or Return presses are dropped; the first press answers as usual.
            if (key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void beepFor(MessageBox::Icon icon)
{
    if (icon == MessageBox::Critical || icon == MessageBox::Exclamation)
        QApplication::beep();
}

MessageBox::Button runDialog(QWidget* parent, const QString& title, const QString& text,
                             MessageBox::Icon icon, MessageBox::Buttons buttons,
                             MessageBox::Button defaultButton)
{
    // The box lives on the stack for this call only and starts without buttons.
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // Buttons are added in buttonOrder, whatever order the caller's flags suggest.
    for (MessageBox::Button b : buttonOrder) {
        if (buttons.testFlag(b)) {
            QPushButton* pushButton = box.addButton(toStandard(b));
            if (b == defaultButton)
                box.setDefaultButton(pushButton);
        }
    }
    const MessageBox::Button escape = MessageBox::escapeButton(buttons);
    // Without an escape button set here, this code gives Escape no answer of its own.
    if (escape != MessageBox::NoButton)
        box.setEscapeButton(box.button(toStandard(escape)));
    new HeldEnterFilter(box);
    beepFor(icon);
    box.exec();
    const MessageBox::Button answer = fromStandard(box.standardButton(box.clickedButton()));
    if (answer != MessageBox::NoButton)
        return answer;
    // A box closed without a mapped button answers like Escape, or with the default when there is
    // no escape button.
    return escape != MessageBox::NoButton ? escape : defaultButton;
}

int runChoiceDialog(QWidget* parent, const QString& title, const QString& text, MessageBox::Icon icon,
                    const QStringList& choices, int defaultChoice, int escapeChoice)
{
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& caption : choices)
        buttons.append(box.addButton(caption, QMessageBox::ActionRole));
    // Buttons added with a caption are QPushButtons; choose() has already brought both indexes
    // into range.
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.at(defaultChoice)));
    box.setEscapeButton(buttons.at(escapeChoice));
    new HeldEnterFilter(box);
    beepFor(icon);
    box.exec();
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    // No button was clicked, as when the box is closed, so the result is the escape choice.
    return chosen >= 0 ? chosen : escapeChoice;
}

} // namespace

MessageBox::Button MessageBox::show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                                    Buttons buttons, Button defaultButton)
{
    // Flags outside the five buttons, or none at all, turn into a single Ok.
    if (!(buttons & (Ok | Cancel | Yes | No | Retry)))
        buttons = Ok;
    defaultButton = effectiveDefault(buttons, defaultButton);
    if (testState().on)
        return answerInTestMode(shownTitle(title), text, icon, buttons, defaultButton);
    return runDialog(parent, shownTitle(title), text, icon, buttons, defaultButton);
}

int MessageBox::choose(QWidget* parent, const QString& title, const QString& text, Icon icon,
                       const QStringList& choices, int defaultChoice, int escapeChoice)
{
    // No choices at all give a single "OK" button, which is then both default and escape.
    const QStringList offered = choices.isEmpty() ? QStringList{QStringLiteral("OK")} : choices;
    const int last = int(offered.size()) - 1;
    // With three choices, a defaultChoice of 7 becomes 0 and an escapeChoice of -1 becomes 2.
    if (defaultChoice < 0 || defaultChoice > last)
        defaultChoice = 0;
    if (escapeChoice < 0 || escapeChoice > last)
        escapeChoice = last;
    if (testState().on)
        return choiceInTestMode(shownTitle(title), text, icon, offered, escapeChoice);
    return runChoiceDialog(parent, shownTitle(title), text, icon, offered, defaultChoice, escapeChoice);
}

MessageBox::Button MessageBox::effectiveDefault(Buttons buttons, Button defaultButton)
{
    // For Yes|No with a default of Ok, Ok is not offered, so the first offered button in order,
    // Yes, is used.
    if (defaultButton != NoButton && buttons.testFlag(defaultButton))
        return defaultButton;
    for (Button b : buttonOrder) {
        if (buttons.testFlag(b))
            return b;
    }
    // This is reached only when none of the five buttons is offered; show() has already ruled that
    // out for its own calls.
    return Ok;
}

MessageBox::Button MessageBox::escapeButton(Buttons buttons)
{
    // Yes|No|Cancel escapes with Cancel, Yes|No escapes with No, Retry alone escapes with Retry,
    // and Ok|Retry has no escape.
    if (buttons.testFlag(Cancel))
        return Cancel;
    if (buttons.testFlag(No))
        return No;
    for (Button b : buttonOrder) {
        // This is exact equality, so it matches only a box that offers that one button alone.
        if (buttons == Buttons(b))
            return b; // a box with one button closes with it
    }
    return NoButton;
}

void MessageBox::setTestMode(bool on)
{
    // Switching the mode leaves the queue and the record as they are; resetTestState() clears
    // them.
    testState().on = on;
}

bool MessageBox::testMode()
{
    return testState().on;
}

void MessageBox::presetAnswers(std::initializer_list<Button> answers)
{
    for (Button answer : answers)
        testState().answers.enqueue(answer);
}

void MessageBox::presetChoices(std::initializer_list<QString> captions)
{
    for (const QString& caption : captions)
        testState().answers.enqueue(caption);
}

int MessageBox::pendingAnswers()
{
    return int(testState().answers.size());
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    // The record is returned and left empty in a single step.
    return std::exchange(testState().shown, {});
}

void MessageBox::resetTestState()
{
    // The test mode itself stays as it was.
    testState().answers.clear();
    testState().shown.clear();
}

} // namespace kvd
