/*
 * Builds a window's array of large command buttons, each inside a framed panel, and drives their
 * highlight, help line and keys. addChoice() creates the panel and button under fixed object names
 * and stores them in three lists that share the same index. The object filters every button's
 * events: focus-in lights its panel and shows its help text, focus-out resets the array, and keys
 * go to handleKey(). A click, Space or a fresh Enter ends in the chosen(index) signal. The free
 * functions find panels and buttons by object name within a window, not through the lists.
 */
#include "ui/MenuChoices.h"

#include "ui/WindowHelpers.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvd {

namespace {

// These names are how the free functions find a widget; button 3 is "cmdMenuChoice_3" and its
// panel is "sspMenuChoice_3".
QString buttonName(int i)
{
    return QStringLiteral("cmdMenuChoice_%1").arg(i);
}

QString panelName(int i)
{
    return QStringLiteral("sspMenuChoice_%1").arg(i);
}

// The named widget of this window; a dialog owned by the window may hold an array of its own, so widgets of
// other top-level windows do not count.
template <typename T> T* findInWindow(QWidget* window, const QString& name)
{
    if (!window)
        return nullptr;
    // findChildren searches the whole tree below the window, so widgets are kept only if they
    // share its top-level window; the first match in that window wins.
    for (T* widget : window->findChildren<T*>(name)) {
        if (widget->window() == window->window())
            return widget;
    }
    return nullptr;
}

void setPanelColor(QFrame* panel, const QColor& color)
{
    // The Window role is what the panel paints, because addChoice() turns on autoFillBackground.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
}

void setCaptionBold(QPushButton* button, bool bold)
{
    QFont font = button->font();
    // When the weight already matches, nothing is set, so repeated resets do not give every button
    // a new font.
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    button->setFont(font);
}

} // namespace

HelpLine* createMsgPanel(QWidget* parent)
{
    return new HelpLine(parent);
}

MenuChoices::MenuChoices(QWidget* window, HelpLine* msgPanel, int lastIndex)
    : QObject(window), window_(window), msgPanel_(msgPanel), lastIndex_(std::max(lastIndex, -1))
{
    // Slots stay null until addChoice() fills them; button(), panel() and moveFocus() all have to
    // allow for gaps.
    buttons_.resize(lastIndex_ + 1, nullptr);
    panels_.resize(lastIndex_ + 1, nullptr);
    helpTexts_.resize(lastIndex_ + 1);
}

void MenuChoices::addChoices(std::span<const MenuChoiceText> texts, QWidget* parent, QBoxLayout* layout,
                             int firstIndex)
{
    // With firstIndex 2 and three texts, the buttons get indexes 2, 3 and 4; each of them must be
    // within 0..lastIndex.
    int index = firstIndex;
    for (const MenuChoiceText& text : texts) {
        addChoice(index, QString::fromLatin1(text.caption), QString::fromLatin1(text.help), parent);
        layout->addWidget(panel(index));
        ++index;
    }
}

QPushButton* MenuChoices::addChoice(int index, const QString& caption, const QString& helpText,
                                    QWidget* parent)
{
    // An index out of range, or one already taken, stops the process instead of replacing a
    // button.
    if (index < 0 || index > lastIndex_ || buttons_[index])
        qFatal("MenuChoices: button %d cannot be added to an array of 0..%d", index, lastIndex_);

    auto* panel = new QFrame(parent);
    panel->setObjectName(panelName(index));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    setPanelColor(panel, normalFrameColor());

    auto* button = new QPushButton(caption, panel);
    button->setObjectName(buttonName(index));
    // Not being a default button means the dialog never clicks it on Enter; this class handles
    // Enter itself in handleKey().
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAccessibleDescription(helpText);
    // At least twice the text height, so the buttons stay large however the layout squeezes them.
    button->setMinimumHeight(2 * button->fontMetrics().height());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); // the panel shows as a border
    button->installEventFilter(this);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(button);

    buttons_[index] = button;
    panels_[index] = panel;
    helpTexts_[index] = helpText;
    // The index is captured by value, so each button emits its own index.
    connect(button, &QPushButton::clicked, this, [this, index] { Q_EMIT chosen(index); });
    return button;
}

void MenuChoices::setHelpText(int index, const QString& helpText)
{
    // An index that is out of range or not yet added is ignored.
    if (index < 0 || index > lastIndex_ || !buttons_[index])
        return;
    helpTexts_[index] = helpText;
    buttons_[index]->setAccessibleDescription(helpText);
    // The help line changes only when this button has the focus; otherwise the new text appears on
    // its next focus-in.
    if (msgPanel_ && buttons_[index]->hasFocus())
        msgPanel_->setText(helpText);
}

QPushButton* MenuChoices::button(int index) const
{
    // Indexes outside 0..lastIndex give null, and so do slots that were never added.
    return index >= 0 && index <= lastIndex_ ? buttons_[index] : nullptr;
}

QFrame* MenuChoices::panel(int index) const
{
    return index >= 0 && index <= lastIndex_ ? panels_[index] : nullptr;
}

void MenuChoices::reset() const
{
    ResetMenuChoices(window_, lastIndex_);
}

int MenuChoices::indexOf(QObject* watched) const
{
    // Linear search over the array; -1 means the object is not one of its buttons, and the event
    // is passed on untouched.
    for (int i = 0; i <= lastIndex_; ++i) {
        if (buttons_[i] == watched)
            return i;
    }
    return -1;
}

bool MenuChoices::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        // HighlightMenuChoice resets the whole array first, so only one panel is lit at a time.
        HighlightMenuChoice(window_, lastIndex_, index);
        lastFocused_ = index;
        if (msgPanel_)
            msgPanel_->setText(helpTexts_[index]);
        break;
    case QEvent::FocusOut:
        // Everything goes back to normal; if the focus moves to another button of the array, that
        // button's focus-in lights it again.
        ResetMenuChoices(window_, lastIndex_);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Presses and releases both go to handleKey(), so a key that is eaten is eaten in both
        // directions.
        return handleKey(index, event);
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Returns true when the key is swallowed.
bool MenuChoices::handleKey(int index, QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false; // the button clicks on Space; Tab moves the focus
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Enter repeats: it must not choose on in a window its user has not seen yet.
        if (press && !key->isAutoRepeat())
            Q_EMIT chosen(index);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        if (press)
            moveFocus(index, -1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (press)
            moveFocus(index, +1);
        return true;
    default:
        // Every other key, letters and Escape among them, is eaten here and never reaches the
        // button or the dialog.
        return true;
    }
}

// Focus to the next usable button in direction step, wrapping round the array.
void MenuChoices::moveFocus(int from, int step)
{
    // The array wraps: with 4 slots, from 0 and step -1, k = 1 gives ((0 - 1) % 4 + 4) % 4 = 3. k
    // stops at count - 1, so the starting button is never tried, and if no other button is usable
    // the focus stays where it is.
    const int count = lastIndex_ + 1;
    for (int k = 1; k < count; ++k) {
        QPushButton* candidate = buttons_[((from + step * k) % count + count) % count];
        // Empty slots, hidden buttons and disabled buttons are skipped.
        if (candidate && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

void HighlightMenuChoice(QWidget* window, int n, int i)
{
    ResetMenuChoices(window, n);
    if (i < 0 || i > n)
        return;
    if (QFrame* panel = findInWindow<QFrame>(window, panelName(i)))
        setPanelColor(panel, focusedFrameColor());
    if (QPushButton* button = findInWindow<QPushButton>(window, buttonName(i)))
        setCaptionBold(button, true);
}

void ResetMenuChoices(QWidget* window, int n)
{
    // Looks up by name, so it also resets arrays that this object did not build, as long as they
    // follow the naming scheme.
    for (int i = 0; i <= n; ++i) {
        if (QFrame* panel = findInWindow<QFrame>(window, panelName(i)))
            setPanelColor(panel, normalFrameColor());
        if (QPushButton* button = findInWindow<QPushButton>(window, buttonName(i)))
            setCaptionBold(button, false);
    }
}

QColor menuPanelColor(QWidget* window, int i)
{
    const QFrame* panel = findInWindow<QFrame>(window, panelName(i));
    // An invalid QColor means no panel with that index exists in the window.
    return panel ? panel->palette().color(QPalette::Window) : QColor();
}

} // namespace kvd
