/*
 * Sets up the help line's look and accessible name, and tells screen readers about each new text
 * as a description change.
 */
#include "ui/HelpLine.h"

#include <QAccessible>

namespace kvd {

HelpLine::HelpLine(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("MsgPanel"));
    setAccessibleName(QStringLiteral("Help line"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    setMargin(2);
    // One line of text plus the frame and margin on both sides, so the line keeps its height even
    // when empty.
    setMinimumHeight(fontMetrics().height() + 2 * (frameWidth() + margin()));
}

void HelpLine::setText(const QString& text)
{
    // Unchanged text returns early, so screen readers are not told the same text again.
    if (text == this->text())
        return;
    QLabel::setText(text);
    setAccessibleDescription(text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace kvd
