/*
 * Tests kvd::MessageBox in two modes. In test mode, show and choose record each box and answer
 * from a queue of presets instead of opening a dialog. In real mode, a zero-delay timer finds the
 * modal QMessageBox and answers it by key, close or click. init and cleanup reset the record and
 * the queue around every test, so nothing leaks into the next one. Real-mode tests switch test
 * mode off themselves, and cleanup switches it off again. The tests show that presetAnswers and
 * presetChoices share one queue in call order, that takeShown empties the record, and that an
 * unanswered box takes its Escape choice.
 */
#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <bit>

using kvd::MessageBox;

// Needed so that Buttons can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(MessageBox::Buttons)

class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fixed display name gives boxes with an empty title a known title to compare against.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Norvane")); }
    void init()
    {
        MessageBox::resetTestState();
        MessageBox::setTestMode(true);
    }
    void cleanup()
    {
        MessageBox::setTestMode(false);
        MessageBox::resetTestState();
    }

    void recordsEveryBoxShown()
    {
        MessageBox::show(nullptr, QStringLiteral("Drive Error"), QStringLiteral("Drive not ready."),
                         MessageBox::Critical, MessageBox::Retry | MessageBox::Cancel);
        // No buttons argument is given here, and the record shows Ok as the default.
        MessageBox::show(nullptr, QString(), QStringLiteral("Saved."), MessageBox::Information);

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("Drive Error"));
        QCOMPARE(shown[0].text, QStringLiteral("Drive not ready."));
        QCOMPARE(shown[0].icon, MessageBox::Critical);
        QCOMPARE(shown[0].buttons, MessageBox::Retry | MessageBox::Cancel);
        QCOMPARE(shown[1].title, QStringLiteral("Norvane")); // an empty title shows the program's name
        QCOMPARE(shown[1].buttons, MessageBox::Buttons(MessageBox::Ok));
        QVERIFY(MessageBox::takeShown().isEmpty()); // taking clears the record
    }

    void presetAnswersAreTakenInOrder()
    {
        // The second call appends to the queue and does not replace it, so the queue holds No,
        // Yes, Cancel and each show takes the next one.
        MessageBox::presetAnswers({MessageBox::No});
        MessageBox::presetAnswers({MessageBox::Yes, MessageBox::Cancel});
        const MessageBox::Buttons yesNoCancel = MessageBox::Yes | MessageBox::No | MessageBox::Cancel;

        QCOMPARE(MessageBox::show(nullptr, {}, QStringLiteral("1"), MessageBox::Question, yesNoCancel),
                 MessageBox::No);
        QCOMPARE(MessageBox::show(nullptr, {}, QStringLiteral("2"), MessageBox::Question, yesNoCancel),
                 MessageBox::Yes);
        QCOMPARE(MessageBox::show(nullptr, {}, QStringLiteral("3"), MessageBox::Question, yesNoCancel),
                 MessageBox::Cancel);
        // All three presets were used, so the queue is empty again.
        QCOMPARE(MessageBox::pendingAnswers(), 0);

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2].answer, MessageBox::Cancel);
        // preset marks an answer taken from the queue, as opposed to the fallback answer.
        QVERIFY(shown[2].preset);
    }

    // With no preset, the answer is the box's way out, whatever the default is. Ok alone gives Ok.
    // Yes/No gives No even when Yes is the default. Retry/Cancel and Ok/Cancel give Cancel. An
    // empty set shows Ok and answers Ok.
    void withoutPresetTheWayOutAnswers_data()
    {
        QTest::addColumn<MessageBox::Buttons>("buttons");
        QTest::addColumn<MessageBox::Button>("defaultButton");
        QTest::addColumn<MessageBox::Button>("expected");
        QTest::newRow("ok only") << MessageBox::Buttons(MessageBox::Ok) << MessageBox::NoButton
                                 << MessageBox::Ok;
        QTest::newRow("yes/no: no") << (MessageBox::Yes | MessageBox::No) << MessageBox::Yes
                                    << MessageBox::No;
        QTest::newRow("retry/cancel: cancel")
            << (MessageBox::Retry | MessageBox::Cancel) << MessageBox::NoButton << MessageBox::Cancel;
        QTest::newRow("ok/cancel: cancel")
            << (MessageBox::Ok | MessageBox::Cancel) << MessageBox::Ok << MessageBox::Cancel;
        QTest::newRow("no buttons shows ok")
            << MessageBox::Buttons() << MessageBox::NoButton << MessageBox::Ok;
    }

    void withoutPresetTheWayOutAnswers()
    {
        QFETCH(MessageBox::Buttons, buttons);
        QFETCH(MessageBox::Button, defaultButton);
        QFETCH(MessageBox::Button, expected);

        QCOMPARE(
            MessageBox::show(nullptr, {}, QStringLiteral("?"), MessageBox::Question, buttons, defaultButton),
            expected);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].answer, expected);
        // An unpreset answer is recorded with preset false.
        QVERIFY(!shown[0].preset);
    }

    // Boxes with buttons of their own captions share the queue with the standard boxes; a caption is preset
    // with or without its '&', and an unanswered box takes its Escape choice.
    void choicesAreAnsweredByCaption()
    {
        const QStringList choices{QStringLiteral("&Scan Again"), QStringLiteral("S&kip Client"),
                                  QStringLiteral("S&top Scanning")};
        // The queue becomes "Skip Client", Yes, "&Scan Again". The first entry has no '&' but
        // still matches "S&kip Client", at index 1.
        MessageBox::presetChoices({QStringLiteral("Skip Client")});
        MessageBox::presetAnswers({MessageBox::Yes});
        MessageBox::presetChoices({QStringLiteral("&Scan Again")});

        // The arguments after choices are the default index 0 and the Escape index 2. Trace: box 1
        // takes "Skip Client" and returns 1. Box 2 takes Yes. Box 3 takes "&Scan Again" and
        // returns 0. Box 4 finds the queue empty and returns its Escape index, 2.
        QCOMPARE(MessageBox::choose(nullptr, QStringLiteral("Twain Error"), QStringLiteral("1"),
                                    MessageBox::NoIcon, choices, 0, 2),
                 1);
        QCOMPARE(MessageBox::show(nullptr, {}, QStringLiteral("2"), MessageBox::Question,
                                  MessageBox::Yes | MessageBox::No),
                 MessageBox::Yes);
        QCOMPARE(MessageBox::choose(nullptr, {}, QStringLiteral("3"), MessageBox::Critical, choices, 0, 2),
                 0);
        QCOMPARE(MessageBox::choose(nullptr, {}, QStringLiteral("4"), MessageBox::Critical, choices, 0, 2),
                 2);
        // Indexes out of range: Escape means the last button.
        QCOMPARE(MessageBox::choose(nullptr, {}, QStringLiteral("5"), MessageBox::NoIcon, choices, 7, -1), 2);

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown[0].title, QStringLiteral("Twain Error"));
        QCOMPARE(shown[0].choices, choices);
        QCOMPARE(shown[0].chosen, 1);
        // A box of choices records no standard buttons. A standard box records chosen as -1.
        QCOMPARE(shown[0].buttons, MessageBox::Buttons());
        QVERIFY(shown[0].preset);
        QCOMPARE(shown[1].answer, MessageBox::Yes);
        QCOMPARE(shown[1].chosen, -1);
        QCOMPARE(shown[2].chosen, 0);
        QCOMPARE(shown[3].chosen, 2);
        QVERIFY(!shown[3].preset);
        QCOMPARE(shown[4].icon, MessageBox::NoIcon);
    }

    // The real box of choices: its buttons in order with their captions; Enter takes the default, Escape and
    // closing the box take the Escape choice, a click takes its button.
    void realChoiceDialog_data()
    {
        // The captions keep their '&', because they are compared with the button text.
        QTest::addColumn<QString>("keys"); // "Return", "Escape", "Close" or the caption of a button to click
        QTest::addColumn<int>("expected");
        QTest::newRow("enter: default") << QStringLiteral("Return") << 1;
        QTest::newRow("escape") << QStringLiteral("Escape") << 2;
        QTest::newRow("window closed") << QStringLiteral("Close") << 2;
        QTest::newRow("click Scan Again") << QStringLiteral("&Scan Again") << 0;
        QTest::newRow("click Stop Scanning") << QStringLiteral("S&top Scanning") << 2;
    }

    void realChoiceDialog()
    {
        QFETCH(QString, keys);
        QFETCH(int, expected);
        // Test mode is off, so choose opens a real box and blocks in its modal loop. The
        // zero-delay timer then fires inside that loop.
        MessageBox::setTestMode(false);
        const QStringList choices{QStringLiteral("&Scan Again"), QStringLiteral("S&kip Client"),
                                  QStringLiteral("S&top Scanning")};

        QStringList captions;
        QString title;
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            // While choose waits, the box is the active modal widget. If no box is found, answered
            // stays false and the test fails.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                captions << button->text();
            if (keys == u"Return")
                QTest::keyClick(box, Qt::Key_Return);
            else if (keys == u"Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (keys == u"Close")
                box->close();
            else
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == keys)
                        QTest::mouseClick(button, Qt::LeftButton);
            answered = true;
        });
        // The default index is 1 and the Escape index is 2, which the data rows' expected values
        // follow.
        const int chosen = MessageBox::choose(nullptr, QStringLiteral("Scan Error"), QStringLiteral("Again?"),
                                              MessageBox::Critical, choices, 1, 2);
        QVERIFY(answered);
        QCOMPARE(chosen, expected);
        QCOMPARE(title, QStringLiteral("Scan Error"));
        QCOMPARE(captions, choices);
    }

    // The real dialog, answered from the keyboard.
    void realDialogAnswersFromKeyboard_data()
    {
        // Enter with no default takes the first button, Yes. Escape takes Cancel when it is
        // offered, No for Yes/No, and Ok when Ok is the only button.
        QTest::addColumn<MessageBox::Buttons>("buttons");
        QTest::addColumn<MessageBox::Button>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<MessageBox::Button>("expected");
        const MessageBox::Buttons yesNo = MessageBox::Yes | MessageBox::No;
        QTest::newRow("enter: first")
            << yesNo << MessageBox::NoButton << int(Qt::Key_Return) << MessageBox::Yes;
        QTest::newRow("enter: chosen default")
            << yesNo << MessageBox::No << int(Qt::Key_Return) << MessageBox::No;
        QTest::newRow("escape: no") << yesNo << MessageBox::NoButton << int(Qt::Key_Escape) << MessageBox::No;
        QTest::newRow("escape: cancel") << (MessageBox::Yes | MessageBox::No | MessageBox::Cancel)
                                        << MessageBox::NoButton << int(Qt::Key_Escape) << MessageBox::Cancel;
        QTest::newRow("escape: retry/cancel")
            << (MessageBox::Retry | MessageBox::Cancel) << MessageBox::NoButton << int(Qt::Key_Escape)
            << MessageBox::Cancel;
        QTest::newRow("escape: ok only") << MessageBox::Buttons(MessageBox::Ok) << MessageBox::NoButton
                                         << int(Qt::Key_Escape) << MessageBox::Ok;
    }

    // A held Enter repeats: the repeats answer no real box, a new press does.
    void realDialogIgnoresAHeldEnter()
    {
        MessageBox::setTestMode(false);
        bool stillOpen = false;
        // Autorepeat Return is sent first to the focused widget, then to the box itself, so
        // neither the focused button nor the box reacts to a repeat. If the box were closed by
        // then, stillOpen would be false.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            for (QWidget* target : {focused, static_cast<QWidget*>(box)}) {
                QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(target, &repeated);
            }
            stillOpen = box->isVisible();
            // A fresh Return presses the default, Cancel, which is the answer checked below.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(MessageBox::show(nullptr, QString(), QStringLiteral("Part one is over."), MessageBox::NoIcon,
                                  MessageBox::Ok | MessageBox::Cancel, MessageBox::Cancel),
                 MessageBox::Cancel);
        QVERIFY(stillOpen);
    }

    void realDialogAnswersFromKeyboard()
    {
        QFETCH(MessageBox::Buttons, buttons);
        QFETCH(MessageBox::Button, defaultButton);
        QFETCH(int, key);
        QFETCH(MessageBox::Button, expected);
        MessageBox::setTestMode(false);

        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int offered = 0;
        bool answered = false;
        // The lambda records what the real box shows before answering it with the row's key.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            icon = box->icon();
            offered = int(box->buttons().size());
            if (box->textFormat() == Qt::PlainText) // the message is shown as typed, never as markup
                text = box->text();
            QTest::keyClick(box, Qt::Key(key));
            answered = true;
        });
        // The text is markup, so an empty text means it was not shown as plain text.
        const MessageBox::Button answer =
            MessageBox::show(nullptr, QString(), QStringLiteral("<b>Continue?</b>"), MessageBox::Question,
                             buttons, defaultButton);
        QVERIFY(answered);
        QCOMPARE(answer, expected);
        QCOMPARE(title, QStringLiteral("Norvane"));
        QCOMPARE(icon, QMessageBox::Question);
        // Each button is a single bit, so the number of set bits is the number of buttons the box
        // must offer. For example, Yes|No|Cancel has three bits and gives three buttons.
        QCOMPARE(offered, int(std::popcount(unsigned(buttons.toInt()))));
        QCOMPARE(text, QStringLiteral("<b>Continue?</b>"));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
