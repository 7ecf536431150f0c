#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>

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

    // What one call of show() displayed in test mode, and how it was answered.
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
        Button answer;
        bool preset; // false when no preset answer was left and the box answered itself
    };

    // In test mode no dialog is built: each show() takes the next preset answer, which must be one of the
    // buttons offered (otherwise the process stops with the box's title and text). With the queue empty the
    // box answers with Cancel or No where offered, else its default button. The title recorded is the one
    // shown.
    static void setTestMode(bool on);
    static bool testMode();
    static void presetAnswers(std::initializer_list<Button> answers); // appended to the queue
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
