#pragma once

#include <QDialog>
#include <QString>

class QShowEvent;

namespace kvd {

class HelpLine;
class MenuChoices;

// The skeleton every menu-style window shares: the array of large menu buttons (MenuChoices, which lights
// the focused one, makes its caption bold and puts its help text on the help line), the help line along the
// bottom, and what happens when the window is shown. Each time it is shown the buttons are reset and
// everyShow() runs; the first time, the window is also centred (unless maximised) and firstShow() places the
// focus and loads what the window shows. A window makes its buttons with menu() and lays out its own
// contents, the help line last; it answers its buttons through chosen(). A window may go without the help
// line (its buttons then have no help texts).
class MenuDialog : public QDialog
{
    Q_OBJECT
protected:
    enum class HelpLineUse { WithHelpLine, WithoutHelpLine };

    // lastChoice is the highest button index. The help line (unless left out) and the menu exist from here
    // on.
    MenuDialog(const QString& objectName, const QString& caption, int lastChoice, QWidget* parent,
               HelpLineUse helpLineUse = HelpLineUse::WithHelpLine);

    MenuChoices* menu() const { return m_menu; }
    HelpLine* helpLine() const { return m_msgPanel; } // null without the help line

    virtual void chosen(int index) = 0; // a button was pressed (click, Space or Enter)
    virtual void firstShow() = 0;
    virtual void everyShow() {}

    void showEvent(QShowEvent* event) final;

private:
    HelpLine* m_msgPanel = nullptr;
    MenuChoices* m_menu = nullptr;
    bool m_shownBefore = false;
};

} // namespace kvd
