// The response grids: built from the question table by answer type, keyed from the keyboard, saved to and
// cancelled without the client file, and what they do with short, damaged or unreadable data.

#include "../app/EntryTyping.h"
#include "ModalScript.h"
#include "PaperFixture.h"
#include "paperentry/ResponseGridForm.h"
#include "ui/FieldEntry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>

using kvd::EntryMode;
using kvd::Field;
using kvd::ResponseGridForm;
using namespace kvdtest;

// Lets EntryMode be a column type in saveOrCancel_data and shortAnswers_data.
Q_DECLARE_METATYPE(kvd::EntryMode)

namespace {

// Every answer type in runs of 20 questions, and true-or-false again at the end, so that a type met again
// opens a grid of its own. "Nobody" and an empty second answer are questions with answers of their own.
SecondAnswers everyType()
{
    // (item - 1) / 20 picks the run. Items 1 to 20 give index 0 (False), item 120 gives index 5
    // (Often), and items 121 to 161 are False again.
    const QList<QVariant> runs = {QStringLiteral("False"),       QStringLiteral("No"),
                                  QStringLiteral("Two"),         QStringLiteral("Sometimes"),
                                  QStringLiteral("Mostly True"), QStringLiteral("Often")};
    SecondAnswers answers;
    for (int item = 1; item <= kvd::ItemCount; ++item)
        answers << (item <= 120 ? runs.at((item - 1) / 20) : QStringLiteral("False"));
    // Indices 40 and 41 are questions 41 and 42, the first two of the run of "Two". The third grid
    // stays 41 to 60 only if these are typed as numbered like the rest of that run.
    answers[40] = QStringLiteral("Nobody");
    answers[41] = QVariant();
    return answers;
}

// One expected grid: its first and last question, its answer columns after "Num", and the help
// line it shows when focused. EveryTypeGrids lists these in grid order.
struct GridShape
{
    int first;
    int last;
    int options;
    QString legend;
};

const QString TrueFalse = QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid");
// Expected for everyType(). The true-or-false questions from 121 on open a seventh grid instead of
// joining the first, and that grid holds 41 rows. The legends are compared character for
// character, spacing included.
const QList<GridShape> EveryTypeGrids = {
    {1, 20, 2, TrueFalse},
    {21, 40, 2, QStringLiteral("0=No answer, 1=Yes, 2=No, Tab=Next grid")},
    {41, 60, 4, QStringLiteral("0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid")},
    {61, 80, 4,
     QStringLiteral("0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often/Always, Tab=Next grid")},
    {81, 100, 5,
     QStringLiteral(
         "0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly False, 5=False, Tab=Next grid")},
    {101, 120, 5,
     QStringLiteral(
         "0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, 5=Very Often, Tab=Next grid")},
    {121, 161, 2, TrueFalse},
};

// Grids are named by index from 0. A null result past the last grid ends the loop in focusedGrid
// and proves in gridsFollowTheAnswerTypes that no extra grid exists.
QTableWidget* grid(QWidget* form, int k)
{
    return form->findChild<QTableWidget*>(QStringLiteral("grdResponses_%1").arg(k));
}

// What a row shows: its number, whether it is marked answered (navy on white) or unanswered (white on red),
// and the column of its "X" on green; anything off the rules shows as "bad".
QString rowMarks(const QTableWidget* g, int row)
{
    // Column 0 holds the number text, such as "20.", and its colours decide answered or
    // unanswered. For example, row 19 of a true-or-false grid answered 2 reads "20. answered X2".
    const QTableWidgetItem* number = g->item(row, 0);
    const QColor text = number->foreground().color();
    const QColor back = number->background().color();
    QString marks = number->text();
    if (text == QColor(0, 0, 128) && back == QColor(Qt::white))
        marks += QStringLiteral(" answered");
    else if (text == QColor(Qt::white) && back == QColor(255, 0, 0))
        marks += QStringLiteral(" unanswered");
    else
        marks += QStringLiteral(" bad number colours");
    // Column c stands for answer c. An empty cell must be white. Any other text or colour shows as
    // "bad" with its column, so a stray mark makes the comparison fail.
    for (int column = 1; column < g->columnCount(); ++column) {
        const QTableWidgetItem* cell = g->item(row, column);
        const QColor cellBack = cell->background().color();
        if (cell->text() == QLatin1String("X") && cellBack == QColor(0, 255, 0) &&
            cell->foreground().color() == QColor(Qt::black))
            marks += QStringLiteral(" X%1").arg(column);
        else if (!cell->text().isEmpty() || cellBack != QColor(Qt::white))
            marks += QStringLiteral(" bad%1").arg(column);
    }
    return marks;
}

int focusedGrid(QWidget* form)
{
    // Returns -1 when the focus is on no grid, for example on a button.
    for (int k = 0; grid(form, k); ++k) {
        if (focused() == grid(form, k))
            return k;
    }
    return -1;
}

// Where the cursor is, as "grid/row", or the object name of the focused control.
QString cursor(QWidget* form)
{
    const int k = focusedGrid(form);
    // For example, "2/19" is the last row of the third grid, and the Save button shows as
    // "cmdMenuChoice_0".
    return k < 0 ? focused()->objectName() : QStringLiteral("%1/%2").arg(k).arg(grid(form, k)->currentRow());
}

void press(ResponseGridForm& form, int button)
{
    // Button 0 is Save and 1 is Cancel, as gridsFollowTheAnswerTypes checks. Return on the focused
    // button presses it.
    QTest::keyClick(form.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(button)),
                    Qt::Key_Return);
}

} // namespace

class TestResponseGridForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Puts message boxes in test mode and clears their record before each test, so shownMessages
    // and takeShown see only that test's messages.
    void init() { resetMessages(); }

    void gridsFollowTheAnswerTypes()
    {
        PaperFixture fixture(everyType());
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann"))}));
        fixture.beginNewClient(QDate(2026, 1, 5));
        // The name is set with a leading space, and the label must show it trimmed.
        fixture.client.record.set(Field::Name, QStringLiteral(" Cy Dee"));
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Add, fixture.questions);
        QVERIFY(showActive(&form));

        QCOMPARE(form.windowTitle(), QStringLiteral("Edit Client Responses"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblClientName"))->text(), QStringLiteral("Cy Dee"));
        // An eighth grid must not exist.
        QVERIFY(!grid(&form, int(EveryTypeGrids.size())));
        for (int k = 0; k < EveryTypeGrids.size(); ++k) {
            const GridShape& shape = EveryTypeGrids.at(k);
            QTableWidget* g = grid(&form, k);
            QVERIFY2(g, qPrintable(QStringLiteral("grid %1").arg(k)));
            auto* label = form.findChild<QLabel*>(QStringLiteral("lblSection_%1").arg(k));
            QCOMPARE(label->text(), QStringLiteral("Section %1").arg(k + 1));
            // Each section label is the buddy of its grid.
            QCOMPARE(label->buddy(), g);
            QStringList headers;
            for (int column = 0; column < g->columnCount(); ++column)
                headers << g->horizontalHeaderItem(column)->text();
            QStringList expectedHeaders{QStringLiteral("Num")};
            for (int option = 1; option <= shape.options; ++option)
                expectedHeaders << QString::number(option);
            QCOMPARE(headers, expectedHeaders);
            // For example, the last grid holds 161 - 121 + 1 = 41 rows.
            QCOMPARE(g->rowCount(), shape.last - shape.first + 1);
            for (int row = 0; row < g->rowCount(); ++row)
                QCOMPARE(rowMarks(g, row), QStringLiteral("%1. unanswered").arg(shape.first + row));
            // Giving a grid the focus puts its legend in the help line.
            g->setFocus(Qt::TabFocusReason);
            QCOMPARE(helpLine(&form), shape.legend);
        }
        auto* save = form.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_0"));
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_1"))->text(),
                 QStringLiteral("Cancel"));
        save->setFocus();
        QCOMPARE(helpLine(&form), QStringLiteral("SAVE data, close this window and return to Main Menu"));
        // Tab from Save reaches Cancel, and the help line follows the focus.
        QTest::keyClick(save, Qt::Key_Tab);
        QCOMPARE(helpLine(&form), QStringLiteral("DISCARD data, close this window and return to Main Menu"));
    }

    // The first row of every grid holds the answer 1; the key goes to the first row of grid k.
    void keysPerAnswerType_data()
    {
        QTest::addColumn<int>("gridIndex");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("answer"); // -1: refused with a beep
        const int none = Qt::NoModifier;
        QTest::newRow("true/false: 2") << 0 << int(Qt::Key_2) << none << 2;
        // A digit above the grid's column count is refused. Here 3 is refused in a two-column
        // grid.
        QTest::newRow("true/false: 3 beeps") << 0 << int(Qt::Key_3) << none << -1;
        QTest::newRow("yes/no: 0 takes the answer away") << 1 << int(Qt::Key_0) << none << 0;
        QTest::newRow("yes/no: 3 beeps") << 1 << int(Qt::Key_3) << none << -1;
        QTest::newRow("numbered: 4") << 2 << int(Qt::Key_4) << none << 4;
        QTest::newRow("numbered: 5 beeps") << 2 << int(Qt::Key_5) << none << -1;
        QTest::newRow("frequency: 3") << 3 << int(Qt::Key_3) << none << 3;
        QTest::newRow("five answers: 5") << 4 << int(Qt::Key_5) << none << 5;
        // Keypad digits count the same as the main row of digits.
        QTest::newRow("five answers: keypad 4") << 4 << int(Qt::Key_4) << int(Qt::KeypadModifier) << 4;
        QTest::newRow("five answers, often: 5") << 5 << int(Qt::Key_5) << none << 5;
        QTest::newRow("five answers, often: 6 beeps") << 5 << int(Qt::Key_6) << none << -1;
        QTest::newRow("a letter beeps") << 0 << int(Qt::Key_A) << none << -1;
        QTest::newRow("Space beeps") << 3 << int(Qt::Key_Space) << none << -1;
        QTest::newRow("Enter beeps") << 3 << int(Qt::Key_Return) << none << -1;
        QTest::newRow("Escape beeps and keeps the window") << 6 << int(Qt::Key_Escape) << none << -1;
    }
    void keysPerAnswerType()
    {
        QFETCH(int, gridIndex);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, answer);
        PaperFixture fixture(everyType());
        // Every question is 0 except the first of each grid, which is 1, so row 0 of each grid
        // starts as "answered X1".
        QString answers(kvd::ItemCount, u'0');
        for (const GridShape& shape : EveryTypeGrids)
            answers[shape.first - 1] = u'1';
        QVERIFY(fixture.load({clientWithAnswers(QStringLiteral("Ann"), answers)}));
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Edit, fixture.questions);
        QVERIFY(showActive(&form));
        QTableWidget* g = grid(&form, gridIndex);
        g->setFocus(Qt::TabFocusReason);
        const int question = EveryTypeGrids.at(gridIndex).first;
        QCOMPARE(rowMarks(g, 0), QStringLiteral("%1. answered X1").arg(question));
        // The beep count is read before the key, so the difference shows whether this one key
        // beeped.
        const int beeps = kvd::FieldEntry::beepCount();

        QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QVERIFY(form.isVisible());
        if (answer < 0) {
            QCOMPARE(kvd::FieldEntry::beepCount(), beeps + 1);
            QCOMPARE(form.responses(), answers);
            QCOMPARE(rowMarks(g, 0), QStringLiteral("%1. answered X1").arg(question));
            QCOMPARE(cursor(&form), QStringLiteral("%1/0").arg(gridIndex));
            return;
        }
        QCOMPARE(kvd::FieldEntry::beepCount(), beeps);
        // A key that is taken writes its digit at index question - 1 and moves the cursor to row
        // 1. A 0 clears the X and shows the row as unanswered.
        QCOMPARE(form.responses().at(question - 1), QChar(u'0' + answer));
        QCOMPARE(rowMarks(g, 0), answer == 0 ? QStringLiteral("%1. unanswered").arg(question)
                                             : QStringLiteral("%1. answered X%2").arg(question).arg(answer));
        QCOMPARE(cursor(&form), QStringLiteral("%1/1").arg(gridIndex));
        // The client record keeps its old answers until Save.
        QCOMPARE(fixture.client.record.get(Field::Answers), answers); // nothing stored before Save
    }

    // Seven grids (every answer type, and one type again) fit the screen the window opens on: the window
    // lies within the screen's free area, every grid within the window, and every column of a grid shows.
    void gridsFitTheScreen()
    {
        PaperFixture fixture(everyType());
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann"))}));
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Edit, fixture.questions);
        QVERIFY(showActive(&form));
        // The available geometry leaves out the parts of the screen the window system reserves.
        const QRect free = form.screen()->availableGeometry();
        QVERIFY2(form.width() <= free.width() && form.height() <= free.height(),
                 qPrintable(QStringLiteral("a window of %1 x %2 on a screen of %3 x %4")
                                .arg(form.width())
                                .arg(form.height())
                                .arg(free.width())
                                .arg(free.height())));
        for (int k = 0; k < EveryTypeGrids.size(); ++k) {
            QTableWidget* g = grid(&form, k);
            // Maps the grid's top-left corner into form coordinates, so that its whole rectangle
            // can be tested against the form.
            const QRect place(g->mapTo(&form, QPoint(0, 0)), g->size());
            QVERIFY2(form.rect().contains(place), qPrintable(QStringLiteral("grid %1 is cut off").arg(k)));
            int columns = 0;
            for (int c = 0; c < g->columnCount(); ++c)
                columns += g->columnWidth(c);
            QVERIFY2(columns <= g->viewport()->width(),
                     qPrintable(QStringLiteral("grid %1 shows %2 of %3 pixels of columns")
                                    .arg(k)
                                    .arg(g->viewport()->width())
                                    .arg(columns)));
            // Each grid must show at least four rows at once.
            QVERIFY(g->verticalHeader()->defaultSectionSize() * 4 <= g->viewport()->height());
        }
    }

    // The same on screens of 1024 x 768 and 1280 x 1024, in a run of this test of its own on such a screen.
    void gridsFitCommonScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    }
    void gridsFitCommonScreens()
    {
        QFETCH(QSize, screen);
        // Only the offscreen platform lets passesOnScreen start a run with a screen of the given
        // size.
        if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
            QSKIP("needs the offscreen platform, whose screen can be set");
        QString output;
        QVERIFY2(passesOnScreen(screen, QStringLiteral("gridsFitTheScreen"), &output), qPrintable(output));
    }

    void cursorMovesThroughRowsAndGrids()
    {
        PaperFixture fixture(everyType());
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann"))}));
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Edit, fixture.questions);
        QVERIFY(showActive(&form));
        // The window opens with the cursor on the first row of the first grid.
        QCOMPARE(cursor(&form), QStringLiteral("0/0"));
        QCOMPARE(helpLine(&form), TrueFalse);

        // Twenty answers fill grid 0, and the twentieth moves the cursor on to row 0 of grid 1.
        keyIn(QString(20, u'2')); // the whole first grid
        QCOMPARE(cursor(&form), QStringLiteral("1/0"));
        QCOMPARE(helpLine(&form), EveryTypeGrids.at(1).legend);
        QCOMPARE(rowMarks(grid(&form, 0), 19), QStringLiteral("20. answered X2"));

        // Traced: Up from a grid's first row goes to the last row of the grid before, and Down
        // from the last row goes to the next grid's first row. Left, Right, Tab and Backtab change
        // grid and keep the row. Home and End go to the first and last row. Left and Up at 0/0
        // stay put.
        const QList<std::pair<Qt::Key, const char*>> moves = {
            {Qt::Key_Up, "0/19"},      {Qt::Key_Down, "1/0"}, {Qt::Key_Down, "1/1"}, {Qt::Key_Right, "2/1"},
            {Qt::Key_Left, "1/1"},     {Qt::Key_Tab, "2/1"},  {Qt::Key_End, "2/19"}, {Qt::Key_Down, "3/0"},
            {Qt::Key_Backtab, "2/19"}, {Qt::Key_Home, "2/0"}, {Qt::Key_Left, "1/0"}, {Qt::Key_Left, "0/0"},
            {Qt::Key_Left, "0/0"},     {Qt::Key_Up, "0/0"},
        };
        for (const auto& [key, expected] : moves) {
            QTest::keyClick(focused(), key);
            QCOMPARE(cursor(&form), QString::fromLatin1(expected));
        }

        // Right from a long grid to a shorter one keeps within its rows; from the last row of the last grid
        // an answer moves on to "Save".
        grid(&form, 6)->setFocus(Qt::TabFocusReason);
        // End reaches row 40, question 161. Left goes to grid 5, which has only 20 rows, so the
        // cursor lands on its last row, 19. Right goes back to row 19 of grid 6.
        QTest::keyClick(focused(), Qt::Key_End);
        QCOMPARE(cursor(&form), QStringLiteral("6/40"));
        QTest::keyClick(focused(), Qt::Key_Left);
        QCOMPARE(cursor(&form), QStringLiteral("5/19"));
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(cursor(&form), QStringLiteral("6/19"));
        QTest::keyClick(focused(), Qt::Key_End);
        // Down on the very last row stays there. An answer there moves the focus to Save, and
        // Backtab from Save returns to that row.
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(cursor(&form), QStringLiteral("6/40"));
        keyIn(QStringLiteral("1"));
        QCOMPARE(cursor(&form), QStringLiteral("cmdMenuChoice_0"));
        QCOMPARE(rowMarks(grid(&form, 6), 40), QStringLiteral("161. answered X1"));
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(cursor(&form), QStringLiteral("6/40"));
    }

    // Save writes the answers typed into the client's record and the client file; Cancel leaves both as they
    // were. Counting a new client is the entry workflow's part.
    void saveOrCancel_data()
    {
        QTest::addColumn<EntryMode>("mode");
        QTest::addColumn<int>("ending"); // 0 Save, 1 Cancel, 2 window closed
        // Six rows: Add and Edit, each ended by Save, by Cancel or by closing the window.
        for (const auto& [mode, name] :
             {std::pair{EntryMode::Add, "add"}, std::pair{EntryMode::Edit, "edit"}}) {
            QTest::addRow("%s, Save", name) << mode << 0;
            QTest::addRow("%s, Cancel", name) << mode << 1;
            QTest::addRow("%s, window closed", name) << mode << 2;
        }
    }
    void saveOrCancel()
    {
        QFETCH(EntryMode, mode);
        QFETCH(int, ending);
        // The default grids come from sheetAnswers: 1 to 88 with two columns, 89 to 126, 127 to
        // 145 and 146 to 161.
        PaperFixture fixture;
        // Bob is kept so that, after an Add, record 2 can be checked to be his bytes unchanged.
        const kvd::ClientRecord bob = completeClient(QStringLiteral("Bob"));
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann")), bob}));
        const QByteArray before = fixture.file();
        if (mode == EntryMode::Add) {
            fixture.beginNewClient(QDate(2026, 1, 5));
            fixture.client.record.set(Field::Name, QStringLiteral("Cy"));
        } else {
            fixture.edit(2);
        }
        const kvd::ClientRecord shown = fixture.client.record;

        ResponseGridForm form(fixture.store, fixture.client, mode, fixture.questions);
        ModalScript script;
        script.then([&](QWidget* window) {
            QCOMPARE(window, &form);
            // Traced: "1" answers q1 and moves to q2, "a" beeps, "1" answers q2 and moves to q3,
            // Down skips q3 to q4, and "0" leaves q4 with no answer.
            keyIn(QStringLiteral("1a1")); // the letter beeps and is lost
            QTest::keyClick(focused(), Qt::Key_Down);
            keyIn(QStringLiteral("0"));
            if (ending == 2)
                window->close();
            else
                press(form, ending);
        });
        const int result = form.exec();
        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(shownMessages().isEmpty());
        // A new client saved is appended and counted; nothing else changes the count.
        QCOMPARE(fixture.store.count(), mode == EntryMode::Add && ending == 0 ? 3 : 2);

        if (ending != 0) {
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(fixture.file(), before);
            QCOMPARE(fixture.client.record, shown);
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        // Questions 5 to 161 are 157 = 161 - 4 untouched answers. The expected value holds 0 for
        // them on a new client and 2 on Bob, and q3, skipped by Down, keeps the same value.
        const QString untouched = mode == EntryMode::Add ? QStringLiteral("0") : QStringLiteral("2");
        const QString expected =
            QStringLiteral("11") + untouched + QStringLiteral("0") + untouched.repeated(157);
        kvd::ClientRecord written = shown;
        written.set(Field::Answers, expected);
        QCOMPARE(fixture.client.record, written);
        // An added client gets the number of its place in the file, 3, after Ann and Bob.
        QCOMPARE(fixture.client.number, mode == EntryMode::Add ? 3 : 2);
        const QByteArray after = fixture.file();
        // Ann's record 1 is unchanged in every ending.
        QCOMPARE(after.left(kvd::ClientRecord::Size), before.left(kvd::ClientRecord::Size));
        if (mode == EntryMode::Add) {
            QCOMPARE(after.size(), 3 * kvd::ClientRecord::Size);
            QCOMPARE(recordOf(after, 2), bob.bytes());
            QCOMPARE(recordOf(after, 3), written.bytes());
        } else {
            QCOMPARE(after.size(), before.size());
            QCOMPARE(recordOf(after, 2), written.bytes());
        }
    }

    void failedSaveKeepsWhatWasTyped()
    {
        PaperFixture fixture;
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann"))}));
        const QByteArray before = fixture.file();
        const kvd::ClientRecord ann = fixture.client.record;
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Edit, fixture.questions);
        QVERIFY(showActive(&form));
        keyIn(QStringLiteral("11"));
        // From here on every write of the client file fails with EROFS.
        fixture.protectDisk(true);
        press(form, ResponseGridForm::Save);

        const auto shown = kvd::MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Client Not Saved"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("Error 70: Permission denied")),
                 qPrintable(shown[0].text));
        QVERIFY(shown[0].text.contains(QStringLiteral("choose \"Save\" again")));
        QVERIFY(form.isVisible());
        // The two typed 1s are still in the grid, and q3 still shows Ann's 2.
        QCOMPARE(form.responses().left(3), QStringLiteral("112"));
        // After the failed save, neither the record nor the file has changed.
        QCOMPARE(fixture.client.record, ann);
        QCOMPARE(fixture.file(), before);

        // Once writes work again, a second Save stores the answers typed before the failure, with
        // no need to key them again.
        fixture.protectDisk(false);
        press(form, ResponseGridForm::Save);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The file holds only Ann, so fromBytes on the whole file reads her record.
        QCOMPARE(kvd::ClientRecord::fromBytes(fixture.file()).get(Field::Answers),
                 QStringLiteral("11") + QString(159, u'2'));
    }

    // Characters that are no answer of their row (a damaged client file) show as unanswered; the client file
    // keeps them until the supervisor saves.
    void damagedAnswersShowUnanswered_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void damagedAnswersShowUnanswered()
    {
        QFETCH(bool, save);
        PaperFixture fixture;
        QString answers(kvd::ItemCount, u'1');
        // q1 '3', q2 'x' and q3 ' ' are no answer in the two-column grid, q89 '5' is beyond four
        // columns, q127 '9' is no answer, and q161 'é' is not a digit. q90 '4' is valid and must
        // stay.
        const QList<std::pair<int, QChar>> damage = {{1, u'3'},  {2, u'x'},   {3, u' '},     {89, u'5'},
                                                     {90, u'4'}, {127, u'9'}, {161, u'\xe9'}};
        for (const auto& [item, c] : damage)
            answers[item - 1] = c;
        QVERIFY(fixture.load({clientWithAnswers(QStringLiteral("Ann"), answers)}));
        const QByteArray before = fixture.file();
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Edit, fixture.questions);
        QVERIFY(showActive(&form));

        QCOMPARE(rowMarks(grid(&form, 0), 0), QStringLiteral("1. unanswered"));
        QCOMPARE(rowMarks(grid(&form, 0), 1), QStringLiteral("2. unanswered"));
        QCOMPARE(rowMarks(grid(&form, 0), 2), QStringLiteral("3. unanswered"));
        QCOMPARE(rowMarks(grid(&form, 0), 3), QStringLiteral("4. answered X1"));
        // Grid 1 starts at question 89, so row 1 is question 90. Grid 3 starts at 146, so row 15
        // is question 161.
        QCOMPARE(rowMarks(grid(&form, 1), 0), QStringLiteral("89. unanswered"));
        QCOMPARE(rowMarks(grid(&form, 1), 1), QStringLiteral("90. answered X4"));
        QCOMPARE(rowMarks(grid(&form, 2), 0), QStringLiteral("127. unanswered"));
        QCOMPARE(rowMarks(grid(&form, 3), 15), QStringLiteral("161. unanswered"));
        QVERIFY(shownMessages().isEmpty());
        // Only showing the window writes nothing.
        QCOMPARE(fixture.file(), before);

        press(form, save ? ResponseGridForm::Save : ResponseGridForm::Cancel);
        QVERIFY(!form.isVisible());
        if (!save) {
            QCOMPARE(fixture.file(), before);
            return;
        }
        // Saving turns each character that was no answer into 0. The valid '4' at q90 and the
        // untouched 1s are kept.
        QString repaired = answers;
        for (int item : {1, 2, 3, 89, 127, 161})
            repaired[item - 1] = u'0';
        QCOMPARE(kvd::ClientRecord::fromBytes(fixture.file()).get(Field::Answers), repaired);
    }

    // A scanned sheet that gave fewer than 161 answers is warned about and filled up with "no answer".
    void shortAnswers_data()
    {
        QTest::addColumn<EntryMode>("mode");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("warned");
        // The warning belongs to ScanReview alone. In Add, a short answer string is filled up
        // without a word.
        QTest::newRow("scanned, 150 answers") << EntryMode::ScanReview << 150 << true;
        QTest::newRow("scanned, none") << EntryMode::ScanReview << 0 << true;
        QTest::newRow("scanned, 161 answers") << EntryMode::ScanReview << 161 << false;
        QTest::newRow("keyed, 150 answers (damaged)") << EntryMode::Add << 150 << false;
    }
    void shortAnswers()
    {
        QFETCH(EntryMode, mode);
        QFETCH(int, length);
        QFETCH(bool, warned);
        PaperFixture fixture;
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann"))}));
        fixture.beginNewClient(QDate(2026, 1, 5));
        fixture.client.record.set(Field::Answers, QString(length, u'2'));

        ResponseGridForm form(fixture.store, fixture.client, mode, fixture.questions);
        QStringList messagesBeforeShown;
        ModalScript script;
        script.then([&](QWidget*) {
            // The messages are taken when the window shows, so a warning counts only if it came
            // before the window. Grid 3 starts at 146, so rows 4 and 5 are questions 150 and 151.
            messagesBeforeShown = shownMessages();
            QCOMPARE(rowMarks(grid(&form, 3), 4),
                     length >= 150 ? QStringLiteral("150. answered X2") : QStringLiteral("150. unanswered"));
            QCOMPARE(rowMarks(grid(&form, 3), 5),
                     length >= 151 ? QStringLiteral("151. answered X2") : QStringLiteral("151. unanswered"));
            press(form, ResponseGridForm::Save);
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(script.finished());

        const QString warning =
            QStringLiteral("Scanned Answers Warning|Scanned answers being populated for editing "
                           "but\nsome answers did not scan correctly.\nCheck responses carefully.");
        QCOMPARE(messagesBeforeShown, warned ? QStringList{warning} : QStringList{});
        // For example, length 150 gives 150 '2's and then 11 '0's.
        const QString expected = QString(length, u'2') + QString(kvd::ItemCount - length, u'0');
        QCOMPARE(form.responses(), expected);
        // Record 2 is the new client, appended after Ann.
        QCOMPARE(recordOf(fixture.file(), 2).mid(90, kvd::ItemCount), expected.toLatin1());
    }

    // A question table the grids cannot be built from is reported; the window does not open and nothing is
    // written.
    void unusableQuestionTable_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QList<QVariant>>("ids");
        QTest::addColumn<QString>("problem");
        const QStringList english{QStringLiteral("English")};
        // With only a Spanish table, the read of English fails, and the message carries the
        // database error text.
        QTest::newRow("no table English") << 161 << QStringList{QStringLiteral("Spanish")}
                                          << QList<QVariant>{} << QStringLiteral("Error 3000: ");
        QTest::newRow("empty") << 0 << english << QList<QVariant>{}
                               << QStringLiteral("It holds 0 questions instead of the 161 of the test.");
        QTest::newRow("160 questions")
            << 160 << english << QList<QVariant>{}
            << QStringLiteral("It holds 160 questions instead of the 161 of the test.");
        QTest::newRow("162 questions")
            << 162 << english << QList<QVariant>{}
            << QStringLiteral("It holds 162 questions instead of the 161 of the test.");
        // IDs 0 to 160, so row 1 holds 0.
        QList<QVariant> fromZero;
        for (int id = 0; id < 161; ++id)
            fromZero << id;
        QTest::newRow("numbered from 0")
            << 161 << english << fromZero
            << QStringLiteral(
                   "Row 1 holds the question number \"0\"; the questions must be numbered 1 to 161 in "
                   "order.");
        // IDs 1 to 161 with row 5 made text holding a newline. The message must show that newline
        // escaped as \n.
        QList<QVariant> textAt5 = fromZero;
        for (QVariant& id : textAt5)
            id = id.toInt() + 1;
        textAt5[4] = QStringLiteral("five\n");
        QTest::newRow("a number that is text")
            << 161 << english << textAt5
            << QStringLiteral("Row 5 holds the question number \"five\\n\"; the questions must be numbered");
    }
    void unusableQuestionTable()
    {
        QFETCH(int, count);
        QFETCH(QStringList, tables);
        QFETCH(QList<QVariant>, ids);
        QFETCH(QString, problem);
        SecondAnswers answers;
        for (int i = 0; i < count; ++i)
            answers << QStringLiteral("False");
        PaperFixture fixture(answers, tables, ids);
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann"))}));
        fixture.beginNewClient(QDate(2026, 1, 5));
        const QByteArray before = fixture.file();

        // A script with no steps records any window that shows as unexpected.
        ModalScript script; // no window is expected
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Add, fixture.questions);
        // exec returns Rejected without the form ever showing.
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        // The wait gives a late window the time to show before unexpected() is checked.
        QTest::qWait(20);
        QVERIFY(script.unexpected().isEmpty());
        const auto shown = kvd::MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Question Table Error"));
        QCOMPARE(shown[0].icon, kvd::MessageBox::Critical);
        QVERIFY2(
            shown[0].text.startsWith(QStringLiteral("The questions cannot be read from the question table "
                                                    "English of ")),
            qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(problem), qPrintable(shown[0].text));
        QVERIFY(shown[0].text.endsWith(QStringLiteral("The new client has not been stored.")));
        QCOMPARE(fixture.file(), before);
    }

    // The whole answer sheet keyed in one go, as a supervisor does it: each answer moves on by itself, from
    // grid to grid and at the end to "Save".
    void keyingAWholeSheet()
    {
        PaperFixture fixture;
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann"))}));
        fixture.beginNewClient(QDate(2026, 1, 5));
        ResponseGridForm form(fixture.store, fixture.client, EntryMode::Add, fixture.questions);
        QVERIFY(showActive(&form));
        // validAnswers(1) fits the default grids. Item 1 gives (1 + 1) % 2 = 0 → '1', item 2 gives
        // '2', and item 89 gives 90 % 4 = 2 → '3'.
        const QString sheet = validAnswers(1);

        // Each key is handled and the window repainted before the next one comes.
        QElapsedTimer clock;
        clock.start();
        for (QChar answer : sheet) {
            QTest::keyClick(focused(), char(answer.unicode()));
            // Handling pending events after each key lets focus changes and repaints finish, so
            // the keys are not queued up ahead of them.
            QCoreApplication::processEvents();
        }
        const qint64 elapsed = clock.elapsed();
        qInfo("Keying 161 answers into the response grids took %lld ms (%.2f ms a key).", elapsed,
              double(elapsed) / kvd::ItemCount);

        // The last answer leaves the focus on Save, so the Return that follows presses it.
        QCOMPARE(cursor(&form), QStringLiteral("cmdMenuChoice_0"));
        QCOMPARE(form.responses(), sheet);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(recordOf(fixture.file(), 2).mid(90, kvd::ItemCount), sheet.toLatin1());
    }
};

QTEST_MAIN(TestResponseGridForm)
#include "tst_responsegridform.moc"
