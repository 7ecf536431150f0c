#include "presentation/FittedTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QtMath>

namespace kvd {

FittedTextBox::FittedTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    fit();
}

void FittedTextBox::setText(const QString& text)
{
    setPlainText(text);
    fit();
}

QSize FittedTextBox::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), m_fittedHeight};
}

// At least one line, for a window too small for the whole text.
QSize FittedTextBox::minimumSizeHint() const
{
    const QMargins frame = contentsMargins();
    return {QPlainTextEdit::minimumSizeHint().width(), fontMetrics().lineSpacing() +
                                                           qCeil(2 * document()->documentMargin()) +
                                                           frame.top() + frame.bottom()};
}

// The box lays its text out again at a new width, and again in a new font, before these come back.
void FittedTextBox::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void FittedTextBox::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

// The document margin above the first line, then each block (the last one's rectangle holds the margin
// below it), and one pixel more, which QPlainTextEdit wants before it counts the last line as shown.
void FittedTextBox::fit()
{
    const QTextDocument* text = document();
    qreal height = text->documentMargin() + 1;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next())
        height += text->documentLayout()->blockBoundingRect(block).height();
    const QMargins frame = contentsMargins();
    const int fitted = qCeil(height) + frame.top() + frame.bottom();
    if (fitted == m_fittedHeight)
        return;
    m_fittedHeight = fitted;
    updateGeometry();
}

} // namespace kvd
