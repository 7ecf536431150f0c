#pragma once

#include "ui/HelpLine.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <span>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace kvd {

// The help line at the bottom of a window.
HelpLine* createMsgPanel(QWidget* parent);

// A menu button's caption and the help line it shows, as a window's table of choices holds them.
struct MenuChoiceText
{
    const char* caption;
    const char* help;
};

// The array of large command buttons of a window. Button i ("cmdMenuChoice_<i>") sits inside its coloured
// panel ("sspMenuChoice_<i>"), which lights up while the button has the focus; the help line then shows the
// button's help text. On a focused button only Space, Enter/Return, Tab/Backtab and the arrow keys do
// anything: Space and Enter run the button's action (chosen), the arrows move to the previous / next usable
// button of the array. The buttons never act as a dialog's default button.
class MenuChoices : public QObject
{
    Q_OBJECT
public:
    // lastIndex is the highest button index (n); the array holds indexes 0..n. msgPanel may be null.
    MenuChoices(QWidget* window, HelpLine* msgPanel, int lastIndex);

    // Creates panel and button i as children of parent; the caller puts panel(i) into its layout.
    QPushButton* addChoice(int index, const QString& caption, const QString& helpText, QWidget* parent);

    // Adds one button per entry of texts, index firstIndex onwards in table order, as children of parent, and
    // their panels to layout.
    void addChoices(std::span<const MenuChoiceText> texts, QWidget* parent, QBoxLayout* layout,
                    int firstIndex = 0);

    // A new help text for button index (a button whose caption is filled in later).
    void setHelpText(int index, const QString& helpText);

    QPushButton* button(int index) const;
    QFrame* panel(int index) const;
    int lastIndex() const { return lastIndex_; }
    int lastFocused() const { return lastFocused_; } // -1 before any button had the focus

    // Paints every panel blue and every caption normal again (what the windows do on activation).
    void reset() const;

Q_SIGNALS:
    void chosen(int index); // click, Space or Enter on button index

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* watched) const;
    bool handleKey(int index, QEvent* event);
    void moveFocus(int from, int step);

    QWidget* window_;
    QPointer<HelpLine> msgPanel_;
    int lastIndex_;
    int lastFocused_ = -1;
    QList<QPushButton*> buttons_;
    QList<QFrame*> panels_;
    QStringList helpTexts_;
};

// Reset the array (0..n), then light panel i cyan and make caption i bold. An i outside 0..n only resets.
void HighlightMenuChoice(QWidget* window, int n, int i);
// Panels 0..n blue, captions 0..n not bold.
void ResetMenuChoices(QWidget* window, int n);
// The colour panel i of the window shows now (invalid when the window has no such panel).
QColor menuPanelColor(QWidget* window, int i);

} // namespace kvd
