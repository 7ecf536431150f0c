/*
 * Gives a menu-style dialog its name, title, optional help line and button array, and passes the
 * array's chosen signal on to the virtual chosen(). On each show it resets the buttons and runs
 * everyShow(); only the first show centres the window and calls firstShow().
 */
#include "ui/MenuDialog.h"

#include "ui/MenuChoices.h"
#include "ui/WindowHelpers.h"

namespace kvd {

MenuDialog::MenuDialog(const QString& objectName, const QString& caption, int lastChoice, QWidget* parent,
                       HelpLineUse helpLineUse)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    if (helpLineUse == HelpLineUse::WithHelpLine)
        m_msgPanel = createMsgPanel(this);
    // The help line is created first, because the menu keeps the pointer it is given here, which
    // stays null without a help line.
    m_menu = new MenuChoices(this, m_msgPanel, lastChoice);
    connect(m_menu, &MenuChoices::chosen, this, [this](int index) { chosen(index); });
}

void MenuDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_menu->reset();
    everyShow();
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    if (!(windowState() & Qt::WindowMaximized))
        CenterWindow(this);
    firstShow();
}

} // namespace kvd
