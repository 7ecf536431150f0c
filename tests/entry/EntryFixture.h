#pragma once

// A program folder with a client file of complete sample clients, loaded into the store, and helpers that
// open an entry window and type into whatever has the focus.

#include "../app/AppFixture.h"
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

using FieldValues = std::initializer_list<std::pair<kvd::Field, QString>>;

// A complete client as the client file holds it; changes override single fields.
inline kvd::ClientRecord sampleClient(const QString& name, FieldValues changes = {})
{
    using kvd::Field;
    kvd::ClientRecord record;
    const std::pair<Field, QString> defaults[] = {
        {Field::Name, name},
        {Field::IDNumber, QStringLiteral("A-1234")},
        {Field::Age, QStringLiteral("30")},
        {Field::GENDER, QStringLiteral("2")},
        {Field::Race, QStringLiteral("3")},
        {Field::Education, QStringLiteral("12")},
        {Field::MaritalStatus, QStringLiteral("1")},
        {Field::DateOfBirth, QStringLiteral("05/17/1975")},
        {Field::TodayDate, QStringLiteral("03/02/2024")},
        {Field::AgeAtFirstArrest, QStringLiteral("17")},
        {Field::FelonyArrests, QStringLiteral("3")},
        {Field::TimeonProbation, QStringLiteral("2")},
        {Field::ProbationRevocations, QStringLiteral("1")},
        {Field::TimesonParole, QStringLiteral("1")},
        {Field::ParoleRevocations, QStringLiteral("0")},
        {Field::TimesArrested, QStringLiteral("6")},
        {Field::YearsinJailorPrison, QStringLiteral("4")},
        {Field::AlcoholArrests, QStringLiteral("-1")},
        {Field::DrugArrests, QStringLiteral("2")},
        {Field::DuiOrDwiArrests, QStringLiteral("0")},
        {Field::EscapeAttempts, QStringLiteral("0")},
        {Field::MonthsLeftToServe, QStringLiteral("LS")},
        {Field::Answers, QString(kvd::ClientRecord::AnswerCount, u'2')},
        {Field::timeseditted, QStringLiteral("0")},
        {Field::DeleteFlag, QStringLiteral("0")},
    };
    for (const auto& [field, value] : defaults)
        record.set(field, value);
    for (const auto& [field, value] : changes)
        record.set(field, value);
    return record;
}

struct EntryFixture
{
    ProgramFixture program;

    // Writes the client file and loads it into the store (CurrentRecord becomes 1).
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

// The boxes shown since the last call, as "title|text".
inline QStringList shownMessages()
{
    QStringList result;
    for (const kvd::MessageBox::Shown& shown : kvd::MessageBox::takeShown())
        result << shown.title + u'|' + shown.text;
    return result;
}

} // namespace kvdtest
