/*
 * Tests the kvd window helpers. centeredPosition is checked as pure arithmetic from a data table,
 * and CenterWindow is then checked against it on the primary screen's available area. The busy
 * cursor, focused-field selection and frame highlight helpers are run on real widgets under the
 * QApplication that QTEST_MAIN creates.
 */
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using namespace kvd;

class TestWindowHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centeredPosition_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("expected");
        // Each half of the leftover space: (9600-600)/2 = 4500 and (7200-400)/2 = 3400.
        QTest::newRow("large units") << QSize(9600, 7200) << QSize(600, 400) << QPoint(4500, 3400);
        // 1025-101 = 924 gives 462, and 769-51 = 718 gives 359, so odd totals must not round up.
        QTest::newRow("odd sizes round each half down")
            << QSize(1025, 769) << QSize(101, 51) << QPoint(462, 359);
        QTest::newRow("window fills screen") << QSize(800, 600) << QSize(800, 600) << QPoint(0, 0);
        // Centering is not clamped here: (800-1000)/2 = -100 and (600-700)/2 = -50 give a negative
        // position.
        QTest::newRow("window larger than screen")
            << QSize(800, 600) << QSize(1000, 700) << QPoint(-100, -50);
    }

    void centeredPosition()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, expected);
        QCOMPARE(kvd::centeredPosition(screen, window), expected);
    }

    void centerWindowUsesTheAvailableArea()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget small;
        small.resize(200, 100);
        CenterWindow(&small);
        // The expected position is offset from the available area's top-left, not from the screen
        // origin, so areas kept for taskbars or docks count.
        QCOMPARE(small.pos(), area.topLeft() + kvd::centeredPosition(area.size(), QSize(200, 100)));

        QWidget huge;
        huge.resize(area.width() + 400, area.height() + 400);
        CenterWindow(&huge);
        // Plain centering would give an offset of (-200,-200) from the area, so CenterWindow must
        // clamp where centeredPosition does not.
        QCOMPARE(huge.pos(), area.topLeft()); // the title bar stays reachable
    }

    void busyPointerIsUndoneByOneShowIdle()
    {
        ShowBusy();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ShowBusy();
        // Two busy calls are undone by one idle call, so ShowIdle must clear every stacked
        // override cursor, not restore just one.
        ShowIdle();
        QVERIFY(!QApplication::overrideCursor());
        ShowIdle(); // harmless when already idle
        QVERIFY(!QApplication::overrideCursor());
    }

    void selectActiveTextSelectsTheFocusedField()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(QStringLiteral("Lee"), &window);
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("Male"));
        auto* spin = new QSpinBox(&window);
        spin->setValue(42);
        auto* button = new QPushButton(QStringLiteral("OK"), &window);
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(spin), static_cast<QWidget*>(button)})
            layout->addWidget(w);
        window.show();
        // Focus changes only reach an active window, so the setFocus calls below depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        edit->setFocus(Qt::MouseFocusReason);
        // Clearing any existing selection first means the check proves that SelectActiveText made
        // the selection.
        edit->deselect();
        SelectActiveText();
        QCOMPARE(edit->selectedText(), QStringLiteral("Lee"));

        combo->setFocus(Qt::MouseFocusReason);
        combo->lineEdit()->deselect();
        SelectActiveText();
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("Male"));

        spin->setFocus(Qt::MouseFocusReason);
        // A spin box's text sits in an internal QLineEdit, reached here with findChild.
        spin->findChild<QLineEdit*>()->deselect();
        SelectActiveText();
        QCOMPARE(spin->findChild<QLineEdit*>()->selectedText(), QStringLiteral("42"));

        button->setFocus();
        SelectActiveText(); // nothing to select: left alone
        // The button keeps focus, so the call did not move focus elsewhere while finding nothing
        // to select.
        QCOMPARE(QApplication::focusWidget(), button);
    }

    void frameHighlightSparesTheListInside()
    {
        QGroupBox frame(QStringLiteral("Client List"));
        auto* list = new QListWidget(&frame);
        list->addItem(QStringLiteral("1-Ann"));
        (new QVBoxLayout(&frame))->addWidget(list);

        setFrameHighlighted(&frame, true);
        QCOMPARE(frame.palette().color(QPalette::Window), QColor(0, 255, 255));
        QCOMPARE(frame.palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(frame.font().bold());
        QVERIFY(frame.autoFillBackground());
        // The frame's bold font must not reach the child list, which checks that the highlight
        // touches only the frame.
        QVERIFY(!list->font().bold());

        setFrameHighlighted(&frame, false);
        QCOMPARE(frame.palette().color(QPalette::Window), QColor(0, 0, 255));
        QCOMPARE(frame.palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!frame.font().bold());
        // After the highlight is removed, the list's text color still matches the application
        // default, so no palette was left on the child.
        QCOMPARE(list->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
    }
};

QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
