#pragma once

#include <QLabel>

namespace kvd {

// The sunken one-line help at the bottom of a window, named "MsgPanel". It tells what the focused field or
// button expects, so screen readers know it as "Help line" and are told each new text (as its description).
class HelpLine : public QLabel
{
public:
    explicit HelpLine(QWidget* parent);

    // Shows text and tells screen readers. Hides QLabel's setText and clear: call them through a HelpLine.
    void setText(const QString& text);
    void clear() { setText(QString()); }
};

} // namespace kvd
