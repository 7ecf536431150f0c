/*
 * Tests MenuChoices, a column of menu buttons on colored panels that share one help line, by
 * building windows through the MenuWindow fixture and then driving focus, keys and clicks at them.
 * Each test builds a fresh window, so no state carries over between tests. Tests that move focus
 * show and activate the window first, so that setFocus delivers focus events. A lit choice is
 * checked in two ways: its panel reads cyan through menuPanelColor while idle panels read blue,
 * and its caption is bold. A QSignalSpy on chosen records which index ran.
 */
#include "ui/MenuChoices.h"
#include "ui/WindowHelpers.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace kvd;

namespace {

// Help texts by choice index: the fixture gives helpTexts[i] to choice i, so a test compares the
// help line with the entry for the index it expects to be lit. It has four entries, for indexes 0
// to 3.
const QStringList helpTexts = {QStringLiteral("Edit client's information."),
                               QStringLiteral("Enter a new client."), QStringLiteral("Print client report."),
                               QStringLiteral("Quit the program.")};

// A window with four menu buttons (n = 3), a line edit and the help line, as the windows of the program lay
// them out.
template <typename Base> struct MenuWindow
{
    // Base is QWidget or QDialog. The layout and line edit are parented to it, so it owns them.
    Base window;
    kvd::HelpLine* msgPanel = nullptr;
    MenuChoices* choices = nullptr;
    QLineEdit* edit = nullptr;

    MenuWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        // The edit is created before any menu button, so in Qt's default tab order (creation
        // order) a Backtab from button 0 reaches it. leavingTheArrayResetsButKeepsHelp relies on
        // this.
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        msgPanel = createMsgPanel(&window);
        // The 3 is n, the highest index, so the loop below adds four choices, 0 to 3.
        choices = new MenuChoices(&window, msgPanel, 3);
        for (int i = 0; i <= 3; ++i) {
            choices->addChoice(i, QStringLiteral("Choice %1").arg(i), helpTexts[i], &window);
            layout->addWidget(choices->panel(i));
        }
        layout->addWidget(msgPanel);
    }

    // QVERIFY wraps this in every focus test: if the window never became active, focus assertions
    // would fail for an unrelated reason.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Returns the indexes whose panel reads exactly cyan, in ascending order. Comparing the result
    // with QList<int>{n} asserts that exactly one panel is lit.
    QList<int> cyanPanels()
    {
        return matching([this](int i) { return menuPanelColor(&window, i) == cyan(); });
    }
    QList<int> boldCaptions()
    {
        return matching([this](int i) { return choices->button(i)->font().bold(); });
    }

    static QColor cyan() { return QColor(0, 255, 255); }
    static QColor blue() { return QColor(0, 0, 255); }

    // Runs test on each index from 0 to 3 and collects the ones that pass, so an empty list means
    // that none match.
    template <typename F> QList<int> matching(F test)
    {
        QList<int> found;
        for (int i = 0; i <= 3; ++i) {
            if (test(i))
                found.append(i);
        }
        return found;
    }
};

using Window = MenuWindow<QWidget>;

} // namespace

class TestMenuChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh array must expose the object names the program looks its parts up by, and must start
    // idle: all panels blue, no bold caption, lastFocused -1 and an empty help line.
    // autoFillBackground lets a panel's palette color be painted. With autoDefault off, a button
    // cannot become a dialog's default.
    void startsIdleWithNamedParts()
    {
        Window w;
        for (int i = 0; i <= 3; ++i) {
            QCOMPARE(w.window.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i)),
                     w.choices->button(i));
            QCOMPARE(w.window.findChild<QFrame*>(QStringLiteral("sspMenuChoice_%1").arg(i)),
                     w.choices->panel(i));
            QCOMPARE(menuPanelColor(&w.window, i), Window::blue());
            QVERIFY(w.choices->panel(i)->autoFillBackground());
            QVERIFY(!w.choices->button(i)->autoDefault());
        }
        QCOMPARE(w.window.findChild<QLabel*>(QStringLiteral("MsgPanel")), w.msgPanel);
        QVERIFY(w.boldCaptions().isEmpty());
        QCOMPARE(w.choices->lastFocused(), -1);
        QVERIFY(w.msgPanel->text().isEmpty());
    }

    void focusLightsExactlyOneChoice()
    {
        Window w;
        QVERIFY(w.showActive());

        w.choices->button(1)->setFocus();
        QCOMPARE(w.cyanPanels(), QList<int>{1});
        QCOMPARE(w.boldCaptions(), QList<int>{1});
        QCOMPARE(w.msgPanel->text(), helpTexts[1]);
        QCOMPARE(w.choices->lastFocused(), 1);

        // Moving focus from 1 to 2 must unlight 1, so one panel is lit at a time and the help line
        // follows focus.
        w.choices->button(2)->setFocus();
        QCOMPARE(w.cyanPanels(), QList<int>{2});
        QCOMPARE(w.boldCaptions(), QList<int>{2});
        QCOMPARE(w.msgPanel->text(), helpTexts[2]);
        QCOMPARE(w.choices->lastFocused(), 2);
        QCOMPARE(menuPanelColor(&w.window, 1), Window::blue());
    }

    // Screen readers know the help line by name and read the current help text as its description. (The
    // change event sent with each new text reaches no handler here: the offscreen platform has no
    // accessibility bridge.)
    void helpLineIsKnownToScreenReaders()
    {
        Window w;
        QVERIFY(w.showActive());
        w.choices->button(1)->setFocus();
        // Focus passes through 1 before 3, so the description must be the latest help text, not
        // the first.
        w.choices->button(3)->setFocus();

        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(w.msgPanel);
        QVERIFY(line);
        QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Help line"));
        QCOMPARE(line->text(QAccessible::Description), helpTexts[3]);
        QCOMPARE(w.msgPanel->text(), helpTexts[3]);
    }

    void leavingTheArrayResetsButKeepsHelp()
    {
        Window w;
        QVERIFY(w.showActive());
        w.choices->button(3)->setFocus();
        // Backtab steps 3, 2, 1, 0 and then leaves the array for the edit. lastFocused stays 0,
        // the last button that held focus.
        QTest::keyClick(w.choices->button(3), Qt::Key_Backtab);
        QTest::keyClick(w.choices->button(2), Qt::Key_Backtab);
        QTest::keyClick(w.choices->button(1), Qt::Key_Backtab);
        QTest::keyClick(w.choices->button(0), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w.edit);

        QVERIFY(w.cyanPanels().isEmpty());
        QVERIFY(w.boldCaptions().isEmpty());
        QCOMPARE(w.msgPanel->text(),
                 helpTexts[0]); // the help line keeps its text until another control sets it
        QCOMPARE(w.choices->lastFocused(), 0);
    }

    // Each row starts with focus on button 1. Letters, digits and Escape do nothing. Return, Enter
    // and Space choose 1. Down, Right and Tab move to 2, and Up moves to 0. With 2 disabled, Down
    // skips to 3. With 0 disabled, Up from 1 wraps past 0 to the last button, 3.
    void keysOnAFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("disabled"); // index of a disabled button, -1 for none
        QTest::addColumn<int>("chosenCount");
        QTest::addColumn<int>("focusAfter");
        QTest::newRow("letter") << int(Qt::Key_A) << -1 << 0 << 1;
        QTest::newRow("digit") << int(Qt::Key_5) << -1 << 0 << 1;
        QTest::newRow("escape") << int(Qt::Key_Escape) << -1 << 0 << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << -1 << 1 << 1;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << -1 << 1 << 1;
        QTest::newRow("space") << int(Qt::Key_Space) << -1 << 1 << 1;
        QTest::newRow("down") << int(Qt::Key_Down) << -1 << 0 << 2;
        QTest::newRow("right") << int(Qt::Key_Right) << -1 << 0 << 2;
        QTest::newRow("up") << int(Qt::Key_Up) << -1 << 0 << 0;
        QTest::newRow("down skips disabled") << int(Qt::Key_Down) << 2 << 0 << 3;
        QTest::newRow("up wraps past disabled") << int(Qt::Key_Up) << 0 << 0 << 3;
        QTest::newRow("tab") << int(Qt::Key_Tab) << -1 << 0 << 2;
    }

    void keysOnAFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, disabled);
        QFETCH(int, chosenCount);
        QFETCH(int, focusAfter);
        MenuWindow<QDialog> w; // a dialog would close on Escape and press its default button on Enter
        if (disabled >= 0)
            w.choices->button(disabled)->setEnabled(false);
        QVERIFY(w.showActive());
        w.choices->button(1)->setFocus();
        QSignalSpy chosen(w.choices, &MenuChoices::chosen);

        // keyClick sends a press and a release, so a button that acts on either of them is counted
        // once.
        QTest::keyClick(w.choices->button(1), Qt::Key(key));

        QCOMPARE(chosen.size(), chosenCount);
        if (chosenCount > 0)
            QCOMPARE(chosen.first().first().toInt(), 1);
        QCOMPARE(QApplication::focusWidget(), w.choices->button(focusAfter));
        QCOMPARE(w.cyanPanels(), QList<int>{focusAfter});
        QCOMPARE(w.msgPanel->text(), helpTexts[focusAfter]);
        // A visible dialog shows that Escape and Enter were taken by the button and did not close
        // or accept the dialog.
        QVERIFY(w.window.isVisible());
    }

    // A held Enter repeats; the repeats choose nothing, so it never passes a window its user has not seen.
    void heldEnterChoosesNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }
    void heldEnterChoosesNothing()
    {
        QFETCH(int, key);
        MenuWindow<QDialog> w;
        QVERIFY(w.showActive());
        w.choices->button(1)->setFocus();
        QSignalSpy chosen(w.choices, &MenuChoices::chosen);
        // The final true marks this press as an autorepeat. Only the press is sent, as a held key
        // produces.
        QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w.choices->button(1), &repeated);
        QCOMPARE(chosen.size(), 0);
        QVERIFY(w.window.isVisible());
        // A fresh press after the repeat must still choose, so that the repeat test cannot pass
        // merely because keys are being ignored.
        QTest::keyClick(w.choices->button(1), Qt::Key(key));
        QCOMPARE(chosen.size(), 1);
    }

    void clickRunsTheChoice()
    {
        Window w;
        QVERIFY(w.showActive());
        QSignalSpy chosen(w.choices, &MenuChoices::chosen);
        // A mouse click needs no prior focus and emits chosen with the clicked index.
        QTest::mouseClick(w.choices->button(3), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), 3);
    }

    // Enter in a dialog's line edit belongs to the line edit: no menu button acts as the default button.
    void enterInDialogEditDoesNotPressAButton()
    {
        MenuWindow<QDialog> w;
        QVERIFY(w.showActive());
        w.edit->setFocus();
        QSignalSpy chosen(w.choices, &MenuChoices::chosen);
        QSignalSpy accepted(&w.window, &QDialog::accepted);

        QTest::keyClick(w.edit, Qt::Key_Return);

        QCOMPARE(chosen.size(), 0);
        // Neither chosen nor accepted fires, which confirms that no menu button acts as the
        // dialog's default.
        QCOMPARE(accepted.size(), 0);
        QVERIFY(w.window.isVisible());
    }

    // A dialog owned by the window has an array of its own with the same names; it must not be repainted.
    void highlightTouchesOnlyItsOwnWindow()
    {
        // This window is never shown. Both arrays have n = 1, so they hold choices 0 and 1, and
        // nullptr stands for having no help line.
        QWidget window;
        auto* dialog = new QDialog(&window); // created first, so its children come first in a search
        auto* dialogChoices = new MenuChoices(dialog, nullptr, 1);
        auto* choices = new MenuChoices(&window, nullptr, 1);
        for (int i = 0; i <= 1; ++i) {
            dialogChoices->addChoice(i, {}, {}, dialog);
            choices->addChoice(i, {}, {}, &window);
        }

        HighlightMenuChoice(&window, 1, 1);
        QCOMPARE(menuPanelColor(&window, 1), Window::cyan());
        QCOMPARE(menuPanelColor(dialog, 1), Window::blue());
        QVERIFY(choices->button(1)->font().bold());
        QVERIFY(!dialogChoices->button(1)->font().bold());

        // Index 7 lies outside 0 to 1: the lit panel goes back to blue and nothing else is
        // touched.
        HighlightMenuChoice(&window, 1, 7); // outside the array: only resets
        QCOMPARE(menuPanelColor(&window, 1), Window::blue());
        QVERIFY(!choices->button(1)->font().bold());
        // No panel 2 exists, so menuPanelColor returns an invalid QColor.
        QVERIFY(!menuPanelColor(&window, 2).isValid());
    }
};

QTEST_MAIN(TestMenuChoices)
#include "tst_menuchoices.moc"
