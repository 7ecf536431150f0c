#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QWidget;

namespace kvd {

// The one way a window of this program shows a message box. Real use builds a modal QMessageBox; tests switch
// on the test mode, queue the answers the user would give and read back every box that was shown.
class MessageBox
{
    Q_GADGET
public:
    enum Icon { NoIcon, Information, Question, Exclamation, Critical };
    Q_ENUM(Icon)
    enum Button { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Retry = 0x10 };
    Q_ENUM(Button)
    Q_DECLARE_FLAGS(Buttons, Button)
    Q_FLAG(Buttons)

    // Shows a modal box and returns the button the user chose. An empty title shows the application's display
    // name; Critical and Exclamation beep. A defaultButton of NoButton (or one not offered) means the first
    // offered button in the order Ok, Yes, No, Retry, Cancel. Escape answers Cancel, else No, when offered.
    // An empty set of buttons shows Ok.
    static Button show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                       Buttons buttons = Ok, Button defaultButton = NoButton);

    // Shows a modal box whose buttons carry captions of their own ("&Scan Again"), left to right, and returns
    // the index of the one chosen. Enter answers defaultChoice; Escape, or closing the box, answers
    // escapeChoice. Indexes out of range mean the first button (default) and the last one (Escape).
    static int choose(QWidget* parent, const QString& title, const QString& text, Icon icon,
                      const QStringList& choices, int defaultChoice, int escapeChoice);

    // What one call of show() or choose() displayed in test mode, and how it was answered.
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;          // show(): the buttons offered; choose(): NoButton
        Button answer;            // show(): the button chosen; choose(): NoButton
        bool preset;              // false when no preset answer was left and the box answered itself
        QStringList choices = {}; // choose(): the captions offered
        int chosen = -1;          // choose(): the index of the one chosen
    };

    // In test mode no dialog is built: each show() or choose() takes the next preset answer, which must be
    // one the box offers (otherwise the process stops with the box's title and text). With the queue empty a
    // box of show() answers with Cancel or No where offered, else its default button; a box of choose()
    // answers with its escapeChoice. The title recorded is the one shown.
    static void setTestMode(bool on);
    static bool testMode();
    static void presetAnswers(std::initializer_list<Button> answers); // appended to the queue
    // Answers for boxes of choose(), by caption, with or without its '&'; appended to the same queue.
    static void presetChoices(std::initializer_list<QString> captions);
    static int pendingAnswers();
    static QList<Shown> takeShown(); // returns and clears the record
    static void resetTestState();    // clears the queue and the record

    // The button that answers when the user just presses Enter (see show()).
    static Button effectiveDefault(Buttons buttons, Button defaultButton);
    // The button Escape answers, or NoButton when Escape does nothing.
    static Button escapeButton(Buttons buttons);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MessageBox::Buttons)

} // namespace kvd
