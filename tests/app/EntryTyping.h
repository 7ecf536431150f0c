#pragma once

// Types a new client into the client information and court history windows from the keyboard, the way a
// supervisor moves through them, and the record that results.

#include "records/ClientRecord.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTest>

namespace kvdtest {

inline QPushButton* button(QWidget* window, int i)
{
    return window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i));
}

inline void press(QWidget* window, int i)
{
    QTest::keyClick(button(window, i), Qt::Key_Return);
}

// Types into the focused field and presses Enter, the way the supervisor moves through a form.
inline void enterInFocus(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Types into the prompt's field, Enter, and Enter again on "Information OK".
inline void confirmInFocus(const QString& text)
{
    enterInFocus(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Ann Lee's client information, typed field by field, then "Information OK".
inline void typeClientInformation(QWidget* form)
{
    QCOMPARE(form->objectName(), QStringLiteral("frmClientInfo"));
    for (const char* text : {"Ann Lee", "12345", "34", "2", "3", "12", "1", "02/29/1996"})
        enterInFocus(QString::fromLatin1(text));
    QCOMPARE(QApplication::focusWidget(), button(form, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Thirteen court-history values, then "Information OK".
inline void typeCourtHistory(QWidget* form)
{
    QCOMPARE(form->objectName(), QStringLiteral("frmCourtHistory"));
    for (const char* text : {"16", "3", "2", "1", "n", "0", "7", "4", "1", "2", "0", "1", "24"})
        enterInFocus(QString::fromLatin1(text));
    QCOMPARE(QApplication::focusWidget(), button(form, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

inline kvd::ClientRecord annLee()
{
    using kvd::Field;
    kvd::ClientRecord record;
    const QList<std::pair<Field, const char*>> values = {
        {Field::Name, "Ann Lee"},
        {Field::IDNumber, "12345"},
        {Field::Age, "34"},
        {Field::GENDER, "2"},
        {Field::Race, "3"},
        {Field::Education, "12"},
        {Field::MaritalStatus, "1"},
        {Field::DateOfBirth, "02/29/1996"},
        {Field::AgeAtFirstArrest, "16"},
        {Field::FelonyArrests, "3"},
        {Field::TimeonProbation, "2"},
        {Field::ProbationRevocations, "1"},
        {Field::TimesonParole, "-1"},
        {Field::ParoleRevocations, "0"},
        {Field::TimesArrested, "7"},
        {Field::YearsinJailorPrison, "4"},
        {Field::AlcoholArrests, "1"},
        {Field::DrugArrests, "2"},
        {Field::DuiOrDwiArrests, "0"},
        {Field::EscapeAttempts, "1"},
        {Field::MonthsLeftToServe, "24"},
        {Field::timeseditted, "0"},
        {Field::DeleteFlag, "0"},
    };
    for (const auto& [field, value] : values)
        record.set(field, QString::fromLatin1(value));
    record.set(Field::TodayDate, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    record.set(Field::Answers, QString(kvd::ClientRecord::AnswerCount, u'0'));
    return record;
}

} // namespace kvdtest
