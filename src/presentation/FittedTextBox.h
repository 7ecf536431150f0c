#pragma once

#include <QPlainTextEdit>

namespace kvd {

// A read-only text box that asks for the height its whole text takes at the width it is given, so that the
// text never needs scrolling: its size hint follows the text, the font and the width. It never shows a
// vertical scroll bar; a layout that cannot give it the height it asks for cuts its last lines off.
class FittedTextBox : public QPlainTextEdit
{
public:
    explicit FittedTextBox(QWidget* parent = nullptr);

    // Sets the text and asks for its height.
    void setText(const QString& text);
    // The height the text takes at the box's present width, frame included.
    int fittedHeight() const { return m_fittedHeight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    int m_fittedHeight = 0;
};

} // namespace kvd
