/*
 * Tests the InputBox dialog and the secret-code prompt by queueing ModalScript steps, each of
 * which receives the modal window while it is open. The tests check keyboard flow, the length
 * limit and empty-entry refusal, cancelling, password masking and the message boxes MessageBox
 * collects in test mode. init switches that mode on and clears what was collected, so takeShown
 * holds only what the current test caused. Each test also gets a fresh temporary program folder
 * for its kvd.ini.
 */
#include "ModalScript.h"
#include "TestSupport.h"
#include "core/KvdSettings.h"
#include "ui/InputBox.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/SecretCode.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvd::InputBox;
using kvd::MessageBox;

namespace {

// A program folder of its own, whose kvd.ini holds the secret code.
struct ProgramFolder
{
    // Deleted, together with its kvd.ini, when cleanup drops the fixture.
    QTemporaryDir root;

    // The text is written as Latin-1 bytes.
    void writeIni(const QString& text) const { kvdtest::writeFile(iniPath(), text.toLatin1()); }
    QString iniPath() const { return root.filePath(QStringLiteral("kvd.ini")); }
    // The code as the program reads it from kvd.ini at start-up.
    QString secretCode() const { return kvd::KvdSettings(iniPath()).secretCode(); }
};

// Finds the child by object name and returns null if it is absent.
QLineEdit* field(QWidget* box)
{
    return box->findChild<QLineEdit*>(QStringLiteral("txtInput"));
}

// The buttons are named by index, so InputBox::CancelInput and InputBox::InformationOk select
// them.
QPushButton* button(QWidget* box, int i)
{
    return box->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i));
}

// Types text, then Enter in the field and Enter on "Information OK", the way a supervisor confirms.
void typeAndConfirm(QWidget* box, const QString& text)
{
    QTest::keyClicks(field(box), text);
    QTest::keyClick(field(box), Qt::Key_Return);
    // The second Enter goes to whatever has focus after the first. The tests expect that to be the
    // OK button, or the field again after a refusal.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void pressCancel(QWidget* box)
{
    // Presses Enter on the Cancel Input button rather than clicking it, as the keyboard tests do.
    QTest::keyClick(button(box, InputBox::CancelInput), Qt::Key_Return);
}

QStringList texts(const QList<MessageBox::Shown>& shown)
{
    QStringList result;
    // Joining title and text as "title|text" lets a whole list of boxes be compared at once.
    for (const auto& box : shown)
        result << box.title + u'|' + box.text;
    return result;
}

} // namespace

class TestInputBox : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_fixture;

private Q_SLOTS:
    void init()
    {
        // Test mode keeps boxes from blocking and collects them for takeShown.
        MessageBox::setTestMode(true);
        MessageBox::resetTestState();
        m_fixture = std::make_unique<ProgramFolder>();
    }
    void cleanup() { m_fixture.reset(); }

    // The first Enter must leave the dialog open and move focus to Information OK, lighting its
    // panel cyan. The second Enter confirms.
    void enterInTheFieldMovesToOkAndEnterThereConfirms()
    {
        InputBox box;
        box.setWindowTitle(QStringLiteral("Batch Name"));
        box.setHelpMessage(QStringLiteral("Type the batch name."));
        kvdtest::ModalScript script;
        bool openAfterFirstEnter = false;
        QWidget* focusAfterFirstEnter = nullptr;
        QColor okPanel;
        // Focus and panel colour are read inside the step, because once exec returns the dialog is
        // hidden.
        script.then([&](QWidget* modal) {
            QCOMPARE(modal, &box);
            QCOMPARE(QApplication::focusWidget(), field(&box));
            QTest::keyClicks(field(&box), QStringLiteral("Ann Lee"));
            QTest::keyClick(field(&box), Qt::Key_Return);
            openAfterFirstEnter = box.isVisible();
            focusAfterFirstEnter = QApplication::focusWidget();
            okPanel = kvd::menuPanelColor(&box, InputBox::InformationOk);
            QTest::keyClick(focusAfterFirstEnter, Qt::Key_Return);
        });
        box.exec();

        QVERIFY(script.finished());
        QVERIFY(openAfterFirstEnter);
        QCOMPARE(focusAfterFirstEnter, button(&box, InputBox::InformationOk));
        QCOMPARE(okPanel, QColor(0, 255, 255));
        QVERIFY(!box.cancelled());
        QCOMPARE(box.inputValue(), QStringLiteral("Ann Lee"));
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text(),
                 QStringLiteral("Type the batch name."));
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->buddy(), field(&box));
        QCOMPARE(box.objectName(), QStringLiteral("frmMyInputBox"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void inputLengthRefusesFurtherCharacters()
    {
        InputBox box;
        // With a limit of 8, the ninth typed character is dropped.
        box.setInputLength(8);
        kvdtest::ModalScript script;
        script.then([](QWidget* modal) { typeAndConfirm(modal, QStringLiteral("ABCDEFGHI")); });
        box.exec();
        QCOMPARE(box.inputValue(), QStringLiteral("ABCDEFGH"));
    }

    void emptyEntryIsRefusedAndThePromptStays_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("data") << false << QStringLiteral("Please enter the required data.");
        QTest::newRow("password") << true << QStringLiteral("Please enter the required password.");
    }
    // An empty entry must show one Question box, keep the dialog open and put focus back in the
    // field. A later "x" then confirms normally.
    void emptyEntryIsRefusedAndThePromptStays()
    {
        QFETCH(bool, password);
        QFETCH(QString, message);
        InputBox box;
        box.setPasswordInput(password);
        kvdtest::ModalScript script;
        bool stillOpen = false;
        QWidget* focusAfterRefusal = nullptr;
        QList<MessageBox::Shown> shown;
        script.then([&](QWidget* modal) {
            typeAndConfirm(modal, QString());
            stillOpen = modal->isVisible();
            focusAfterRefusal = QApplication::focusWidget();
            // Taken inside the step, so the confirmation of "x" cannot add to what is compared.
            shown = MessageBox::takeShown();
            typeAndConfirm(modal, QStringLiteral("x"));
        });
        box.exec();

        QVERIFY(stillOpen);
        QCOMPARE(focusAfterRefusal, field(&box));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Input required"));
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].icon, MessageBox::Question);
        QCOMPARE(box.inputValue(), QStringLiteral("x"));
        QVERIFY(!box.cancelled());
    }

    void cancelLeavesWithoutAValue_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel Input") << false;
        QTest::newRow("Escape") << true;
    }
    // Typed text is discarded both by the Cancel Input button and by Escape, and neither path
    // shows a message.
    void cancelLeavesWithoutAValue()
    {
        QFETCH(bool, escape);
        InputBox box;
        kvdtest::ModalScript script;
        script.then([escape](QWidget* modal) {
            QTest::keyClicks(field(modal), QStringLiteral("typed"));
            if (escape)
                QTest::keyClick(field(modal), Qt::Key_Escape);
            else
                pressCancel(modal);
        });
        box.exec();
        QVERIFY(box.cancelled());
        QVERIFY(box.inputValue().isEmpty());
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // While typing the field shows asterisks. After closing, the value is kept, but the password
    // flag is cleared and the field emptied.
    void passwordEntryIsMaskedAndNotKept()
    {
        InputBox box;
        box.setPasswordInput(true);
        QString shownWhileTyping;
        kvdtest::ModalScript script;
        script.then([&](QWidget* modal) {
            QTest::keyClicks(field(modal), QStringLiteral("abc"));
            shownWhileTyping = field(modal)->displayText();
            // "abc" is already in the field, so only the two Enters are sent.
            typeAndConfirm(modal, QString());
        });
        box.exec();
        QCOMPARE(shownWhileTyping, QStringLiteral("***"));
        QCOMPARE(box.inputValue(), QStringLiteral("abc"));
        QVERIFY(!box.passwordInput());
        QVERIFY(field(&box)->text().isEmpty());
    }

    void lettersOnAButtonDoNothing()
    {
        InputBox box;
        kvdtest::ModalScript script;
        bool openAfterLetter = false;
        script.then([&](QWidget* modal) {
            // A letter key on a button must neither press it nor close the dialog.
            QTest::keyClick(button(modal, InputBox::CancelInput), Qt::Key_A);
            openAfterLetter = modal->isVisible();
            pressCancel(modal);
        });
        box.exec();
        QVERIFY(openAfterLetter);
        QVERIFY(box.cancelled());
    }

    // Each entry is typed into a fresh prompt; "<cancel>" leaves the prompt with "Cancel Input".
    void secretCodeLoop_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("wrongMessages");

        // Marks an entry that presses Cancel Input instead of typing.
        const QString cancel = QStringLiteral("<cancel>");
        // With no setting, "K" and "k" both pass but "kk" fails, so the code is compared whole and
        // without regard to case.
        QTest::newRow("upper case") << QString() << QStringList{QStringLiteral("K")} << true << 0;
        QTest::newRow("lower case") << QString() << QStringList{QStringLiteral("k")} << true << 0;
        QTest::newRow("wrong, then right")
            << QString() << QStringList{QStringLiteral("x"), QStringLiteral("k")} << true << 1;
        QTest::newRow("code plus more")
            << QString() << QStringList{QStringLiteral("kk"), QStringLiteral("K")} << true << 1;
        QTest::newRow("cancelled") << QString() << QStringList{cancel} << false << 0;
        QTest::newRow("wrong, then cancelled")
            << QString() << QStringList{QStringLiteral("z"), cancel} << false << 1;
        // A code set in kvd.ini replaces the default, so "k" is now counted as wrong.
        QTest::newRow("code from kvd.ini")
            << QStringLiteral("q") << QStringList{QStringLiteral("k"), QStringLiteral("q")} << true << 1;
    }
    void secretCodeLoop()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, entries);
        QFETCH(bool, result);
        QFETCH(int, wrongMessages);
        if (!setting.isEmpty())
            m_fixture->writeIni(QStringLiteral("[Settings]\r\nSecretCode=%1\r\n").arg(setting));

        kvdtest::ModalScript script;
        // Each wrong entry reopens the prompt, so every entry needs a step of its own.
        for (const QString& entry : entries) {
            script.then([entry](QWidget* modal) {
                if (entry == QStringLiteral("<cancel>"))
                    pressCancel(modal);
                else
                    typeAndConfirm(modal, entry);
            });
        }
        // A null parent is passed, so the prompt opens as a top-level window.
        QCOMPARE(kvd::AskSecretCode(m_fixture->secretCode(), nullptr), result);

        QVERIFY(script.finished());
        // Checks that no modal window opened beyond the queued steps.
        QVERIFY(script.unexpected().isEmpty());
        const auto shown = MessageBox::takeShown();
        // Each wrong entry adds one Critical box and a cancel adds none, so the count equals the
        // number of wrong entries.
        QCOMPARE(shown.size(), wrongMessages);
        for (const auto& box : shown) {
            QCOMPARE(box.title, QStringLiteral("Incorrect Secret Code"));
            QCOMPARE(box.text, QStringLiteral("Incorrect secret code.  Please try again."));
            QCOMPARE(box.icon, MessageBox::Critical);
        }
    }

    // The prompt must be masked, limited to 8 characters and must refuse an empty entry with the
    // password wording before accepting "k".
    void secretCodePromptIsMaskedAndRefusesAnEmptyEntry()
    {
        kvdtest::ModalScript script;
        QString title, help, shownText;
        int maxLength = 0;
        bool stillOpen = false;
        QStringList refusal;
        script.then([&](QWidget* modal) {
            title = modal->windowTitle();
            help = modal->findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text();
            maxLength = field(modal)->maxLength();
            typeAndConfirm(modal, QString());
            stillOpen = modal->isVisible();
            refusal = texts(MessageBox::takeShown());
            QTest::keyClicks(field(modal), QStringLiteral("k"));
            shownText = field(modal)->displayText();
            // "k" is already typed, so the empty text sends only the confirming Enters.
            typeAndConfirm(modal, QString());
        });
        QVERIFY(kvd::AskSecretCode(m_fixture->secretCode(), nullptr));
        QCOMPARE(title, QStringLiteral("Enter Secret Code"));
        QCOMPARE(help, QStringLiteral(
                           "Enter the secret code to continue.  For security, asterisks (*) will show as "
                           "you type."));
        QCOMPARE(maxLength, 8);
        QVERIFY(stillOpen);
        QCOMPARE(refusal, QStringList{QStringLiteral("Input required|Please enter the required password.")});
        QCOMPARE(shownText, QStringLiteral("*"));
        // The accepted code must leave no further boxes behind.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }
};

QTEST_MAIN(TestInputBox)
#include "tst_inputbox.moc"
