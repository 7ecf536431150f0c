/*
 * Loops a masked eight-character prompt until the upper-cased entry equals the given code or the
 * user cancels, and shows an error box after each miss.
 */
#include "ui/SecretCode.h"

#include "ui/InputBox.h"
#include "ui/MessageBox.h"

namespace kvd {

namespace {

// Shows one prompt; false when it was cancelled, else entry holds what was typed.
bool promptOnce(QWidget* parent, QString& entry)
{
    // A new box is built for each attempt, so nothing from the previous try is reused.
    InputBox box(parent);
    box.setInputLength(8);
    box.setHelpMessage(QStringLiteral(
        "Enter the secret code to continue.  For security, asterisks (*) will show as you type."));
    box.setWindowTitle(QStringLiteral("Enter Secret Code"));
    box.setPasswordInput(true);
    box.exec();
    if (box.cancelled())
        return false;
    entry = box.inputValue();
    return true;
}

} // namespace

bool AskSecretCode(const QString& secretCode, QWidget* parent)
{
    for (;;) {
        QString entry;
        if (!promptOnce(parent, entry))
            return false;
        // Only the entry is upper-cased, so the match relies on secretCode already being in upper
        // case.
        if (entry.toUpper() == secretCode)
            return true;
        MessageBox::show(parent, QStringLiteral("Incorrect Secret Code"),
                         QStringLiteral("Incorrect secret code.  Please try again."), MessageBox::Critical);
    }
}

} // namespace kvd
