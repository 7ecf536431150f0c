#pragma once

// Driving a real window as a user at the keyboard would: showing it active, finding the focus, and reading
// back the message boxes it showed.

#include "ui/MessageBox.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace kvdtest {

// Shows the window, waits until it is active and lets its opening steps run.
inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QCoreApplication::processEvents();
    return true;
}

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// The boxes shown since the last call, as "title|text".
inline QStringList shownMessages()
{
    QStringList result;
    for (const kvd::MessageBox::Shown& shown : kvd::MessageBox::takeShown())
        result << shown.title + u'|' + shown.text;
    return result;
}

} // namespace kvdtest
