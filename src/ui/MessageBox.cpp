#include "ui/MessageBox.h"

#include "core/ProgramTitle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

#include <array>
#include <utility>

namespace kvd {

namespace {

struct TestState
{
    bool on = false;
    QQueue<MessageBox::Button> answers;
    QList<MessageBox::Shown> shown;
};

TestState& testState()
{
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
        shown.answer = state.answers.dequeue();
        shown.preset = true;
        if (!buttons.testFlag(shown.answer) || shown.answer == MessageBox::NoButton) {
            qFatal("MessageBox: preset answer %d is not offered by the box \"%s\": \"%s\"", int(shown.answer),
                   qPrintable(title), qPrintable(text));
        }
    }
    state.shown.append(shown);
    return shown.answer;
}

MessageBox::Button runDialog(QWidget* parent, const QString& title, const QString& text,
                             MessageBox::Icon icon, MessageBox::Buttons buttons,
                             MessageBox::Button defaultButton)
{
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    for (MessageBox::Button b : buttonOrder) {
        if (buttons.testFlag(b)) {
            QPushButton* pushButton = box.addButton(toStandard(b));
            if (b == defaultButton)
                box.setDefaultButton(pushButton);
        }
    }
    const MessageBox::Button escape = MessageBox::escapeButton(buttons);
    if (escape != MessageBox::NoButton)
        box.setEscapeButton(box.button(toStandard(escape)));
    if (icon == MessageBox::Critical || icon == MessageBox::Exclamation)
        QApplication::beep();
    box.exec();
    const MessageBox::Button answer = fromStandard(box.standardButton(box.clickedButton()));
    if (answer != MessageBox::NoButton)
        return answer;
    return escape != MessageBox::NoButton ? escape : defaultButton;
}

} // namespace

MessageBox::Button MessageBox::show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                                    Buttons buttons, Button defaultButton)
{
    if (!(buttons & (Ok | Cancel | Yes | No | Retry)))
        buttons = Ok;
    defaultButton = effectiveDefault(buttons, defaultButton);
    if (testState().on)
        return answerInTestMode(shownTitle(title), text, icon, buttons, defaultButton);
    return runDialog(parent, shownTitle(title), text, icon, buttons, defaultButton);
}

MessageBox::Button MessageBox::effectiveDefault(Buttons buttons, Button defaultButton)
{
    if (defaultButton != NoButton && buttons.testFlag(defaultButton))
        return defaultButton;
    for (Button b : buttonOrder) {
        if (buttons.testFlag(b))
            return b;
    }
    return Ok;
}

MessageBox::Button MessageBox::escapeButton(Buttons buttons)
{
    if (buttons.testFlag(Cancel))
        return Cancel;
    if (buttons.testFlag(No))
        return No;
    for (Button b : buttonOrder) {
        if (buttons == Buttons(b))
            return b; // a box with one button closes with it
    }
    return NoButton;
}

void MessageBox::setTestMode(bool on)
{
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

int MessageBox::pendingAnswers()
{
    return int(testState().answers.size());
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    return std::exchange(testState().shown, {});
}

void MessageBox::resetTestState()
{
    testState().answers.clear();
    testState().shown.clear();
}

} // namespace kvd
