#pragma once

#include "ui/MenuDialog.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace kvd {

// The program's one prompt for a single line of text: a help text, the input field and two menu buttons.
// The caller sets InputLength, HelpMessage, the caption and PasswordInput, runs exec(), then reads Cancelled
// and, when not cancelled, InputValue. Enter in the field only moves on to "Information OK"; an empty entry
// is refused there with a message and the prompt stays open.
class InputBox : public MenuDialog
{
    Q_OBJECT
    Q_PROPERTY(bool PasswordInput READ passwordInput WRITE setPasswordInput)
    Q_PROPERTY(QString InputValue READ inputValue)
    Q_PROPERTY(int InputLength READ inputLength WRITE setInputLength)
    Q_PROPERTY(QString HelpMessage READ helpMessage WRITE setHelpMessage)
    Q_PROPERTY(bool Cancelled READ cancelled)

public:
    enum Choice { InformationOk = 0, CancelInput = 1 };

    explicit InputBox(QWidget* parent = nullptr);

    // Shows each typed character as "*". Set back to false when the prompt closes.
    bool passwordInput() const { return m_passwordInput; }
    void setPasswordInput(bool on);

    // The confirmed, non-empty entry; empty until the user confirms.
    QString inputValue() const { return m_inputValue; }

    // The most characters the field takes; 0 or less means no limit of the prompt's own.
    int inputLength() const { return m_inputLength; }
    void setInputLength(int length);

    QString helpMessage() const { return m_helpMessage; }
    void setHelpMessage(const QString& text);

    // True when the user left with "Cancel Input" (or closed the window).
    bool cancelled() const { return m_cancelled; }

    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void chosen(int index) override;
    void firstShow() override;
    void confirm();

    QLabel* m_lblHelpMsg = nullptr;
    QLineEdit* m_txtInput = nullptr;
    bool m_passwordInput = false;
    QString m_inputValue;
    int m_inputLength = 0;
    QString m_helpMessage;
    bool m_cancelled = false;
};

} // namespace kvd
