#pragma once

// A program folder with a client file of complete sample clients, loaded into the store, and helpers that
// open an entry window and type into whatever has the focus.

#include "../app/AppFixture.h"
#include "TestClients.h"
#include "WindowDriving.h"
#include "entry/EntryMode.h"
#include "ui/FieldEntry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <utility>

namespace kvdtest {

struct EntryFixture
{
    ProgramFixture program;

    // Writes the client file and loads it into the store.
    bool load(const QList<kvd::ClientRecord>& clients)
    {
        QByteArray bytes;
        for (const kvd::ClientRecord& client : clients)
            bytes += client.bytes();
        writeFile(program.clientFile(), bytes);
        return store().LoadClients(program.dataDir()).ok();
    }
    kvd::ClientStore& store() { return program.state.store; }
    QByteArray clientFile() const { return readFile(program.clientFile()); }
};

inline kvd::EntryMode modeOf(bool edit, bool scan)
{
    return edit ? kvd::EntryMode::Edit : scan ? kvd::EntryMode::ScanReview : kvd::EntryMode::Add;
}

// Keys go to the control that has the focus, as they would from the keyboard.
inline void typeText(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(focused(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
    QCoreApplication::processEvents();
}
inline void pressEnter()
{
    pressKey(Qt::Key_Return);
}

inline QString helpLine(QWidget* window)
{
    return window->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

} // namespace kvdtest
