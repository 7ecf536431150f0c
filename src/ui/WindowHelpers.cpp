/*
 * Small window helpers. The busy pointer uses Qt's override-cursor stack. Centring on a screen or
 * inside a rectangle goes through centeredPosition. One helper selects the focused widget's text,
 * and another gives framed lists their blue or cyan look. The helpers act on the widget passed in,
 * or on the application-wide focus and cursor, and keep no state of their own.
 */
#include "ui/WindowHelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace kvd {

void ShowBusy()
{
    // Changing the top cursor instead of pushing another keeps the stack one deep, so repeated
    // calls need no matching restores.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
}

void ShowIdle()
{
    // restoreOverrideCursor pops one entry per call, so the loop also clears cursors pushed
    // outside ShowBusy.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
}

QPoint centeredPosition(QSize screen, QSize window)
{
    // Example: a 1920x1080 screen and an 801x600 window give (960 - 400, 540 - 300) = (560, 240).
    // A window larger than the screen gives negative values.
    return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}

void CenterWindow(QWidget* window)
{
    if (!window)
        return;
    window = window->window();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->isVisible() ? window->frameGeometry().size() : window->size();
    const QPoint offset = centeredPosition(area.size(), size);
    window->move(area.topLeft() + QPoint(std::max(offset.x(), 0), std::max(offset.y(), 0)));
}

void PlaceWithin(QWidget* window, const QRect& room)
{
    if (!window || room.isEmpty())
        return;
    window = window->window();
    const int frameWidth = window->frameGeometry().width() - window->geometry().width();
    const int fits = room.width() - frameWidth;
    if (window->width() > fits)
        window->resize(std::max(fits, window->sizeHint().width()), window->height());
    const QSize size = window->isVisible() ? window->frameGeometry().size() : window->size();
    const QPoint offset = centeredPosition(room.size(), size);
    window->move(room.topLeft() + QPoint(std::max(offset.x(), 0), std::max(offset.y(), 0)));
}

void SelectActiveText()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus))
        spin->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        plain->selectAll();
}

void setFrameHighlighted(QWidget* frame, bool focused)
{
    if (!frame)
        return;
    // Pin the weight of the widgets inside first, so the frame's bold title does not spread to them.
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Children given their own font are skipped, including those pinned by an earlier call.
        if (!child->testAttribute(Qt::WA_SetFont)) {
            QFont normal;
            normal.setBold(false);
            child->setFont(normal);
        }
    }
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, focused ? focusedFrameColor() : normalFrameColor());
    palette.setColor(QPalette::WindowText, focused ? QColor(Qt::black) : QColor(Qt::white));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    QFont font = frame->font();
    font.setBold(focused);
    frame->setFont(font);
}

} // namespace kvd
