// The on-screen test window driven from the keyboard, as a client takes the test: the order of its screens,
// the keys, the answers stored, the narration each step starts, and the ways out (only the supervisor's abort
// and the end of the test).

#include "PresentationFixture.h"

#include "FixedClock.h"
#include "records/ClientStore.h"
#include "ui/MenuChoices.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <cerrno>

using kvd::MessageBox;
using kvd::PresentQAWindow;
using namespace kvdtest;
using namespace Qt::StringLiterals;

namespace {

// The widget that has the keyboard focus; null when none does.
QWidget* focus()
{
    return QApplication::focusWidget();
}

// Sends the key to whatever has the focus, the way a real keypress is delivered. A failed QVERIFY
// returns only from this helper: the failure is recorded, but the calling test runs on.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = focus();
    QVERIFY(target);
    QTest::keyClick(target, k, modifiers);
}

// The help line at the foot of the window.
QString helpLine(QWidget* window)
{
    return window->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

QPlainTextEdit* textBox(QWidget* window, const char* name)
{
    return window->findChild<QPlainTextEdit*>(QLatin1String(name));
}

// Buttons are named from 0, so button i answers code i + 1.
QPushButton* answerButton(QWidget* window, int i)
{
    return window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i));
}

// Codes of the visible buttons, counted from 1. For example, {1, 2, 5} when answers 3 and 4 are
// blank.
QList<int> shownAnswers(QWidget* window)
{
    QList<int> shown;
    for (int i = 0; i < 5; ++i) {
        if (answerButton(window, i)->isVisible())
            shown.append(i + 1);
    }
    return shown;
}

// The question's help line when a sound device exists. LongAnswerHelp is the line shown on an
// answer with sound, and ShortAnswerHelp the one shown on an answer without a device.
const QString EnglishQuestionHelp = QStringLiteral(
    "Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 for previous question. Press "
    "F5 to hear the question and answers again. Press Ctrl+Plus or Ctrl+Minus to change the text size.");
const QString LongAnswerHelp = QStringLiteral(
    "Press enter to select this answer. Press Tab or Arrows to hear question again. Press F10 for previous "
    "question. Press F5 to hear the question and answers again. Press Ctrl+Plus or Ctrl+Minus to change the "
    "text size.");
const QString ShortAnswerHelp =
    QStringLiteral("Press enter to select this answer. Press F10 for previous question. Press Ctrl+Plus or "
                   "Ctrl+Minus to change the text size.");

// The label beside each answer button that carries its text and turns bold with the focus.
QLabel* answerText(QWidget* window, int i)
{
    return window->findChild<QLabel*>(QStringLiteral("txtButtonText_%1").arg(i));
}

// The repository's demonstration content.
QString contentFolder()
{
    // KVD_SOURCE_DIR is supplied at build time, so the path points into the source tree.
    return QStringLiteral(KVD_SOURCE_DIR "/content");
}

// Lets the layouts settle after a change of text, font or size: a box fitted to its text asks for another
// height once it has been given its width.
void settle()
{
    // Three passes let a height-for-width layout answer the width it was given with a new height.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Where a widget lies in its window.
QRect placeIn(QWidget* window, QWidget* widget)
{
    // Rectangle of the widget in the window's coordinates, so it can be tested with
    // window->rect().contains.
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// Why the item on screen does not show whole (its statement cut off or scrolled, an answer outside the
// window or its text cut off); empty when it does.
QString unfit(QWidget* window)
{
    QPlainTextEdit* box = textBox(window, "txtQuestion");
    QTextCursor cursor(box->document());
    // The cursor rectangles at the start and at the end of the document give the first and last
    // lines. The statement fits only when both lie inside the viewport and the scroll bar has no
    // range.
    const QRect firstLine = box->cursorRect(cursor);
    cursor.movePosition(QTextCursor::End);
    const QRect lastLine = box->cursorRect(cursor);
    if (firstLine.top() < 0 || lastLine.bottom() >= box->viewport()->height() ||
        box->verticalScrollBar()->maximum() > 0)
        return QStringLiteral("the statement takes %1 pixels of a box of %2 (first line at %3, scrolls %4)")
            .arg(lastLine.bottom() - firstLine.top() + 1)
            .arg(box->viewport()->height())
            .arg(firstLine.top())
            .arg(box->verticalScrollBar()->maximum());
    if (!window->rect().contains(placeIn(window, box)))
        return QStringLiteral("the statement's box lies outside the window");
    for (int i = 0; i < 5; ++i) {
        QPushButton* button = answerButton(window, i);
        QLabel* text = answerText(window, i);
        // Hidden answers are not offered, so their place does not matter.
        if (!button->isVisible())
            continue;
        if (!window->rect().contains(placeIn(window, button)) ||
            !window->rect().contains(placeIn(window, text)))
            return QStringLiteral("answer %1 lies outside the window").arg(i + 1);
        // A label whose wrapped text needs more height than it was given would be cut off.
        if (text->heightForWidth(text->width()) > text->height())
            return QStringLiteral("answer %1 needs %2 pixels and has %3")
                .arg(i + 1)
                .arg(text->heightForWidth(text->width()))
                .arg(text->height());
    }
    return {};
}

// The code the full run chooses for an item: every offered answer in turn.
int chosenCode(int item, int offered)
{
    // Seven shares no factor with 2 to 5, so successive items cycle through every code. For
    // example, with 5 offered, items 1 to 5 give 3, 5, 2, 4, 1, and with 2 offered, item 1 gives
    // 2.
    return 1 + (item * 7) % offered;
}

} // namespace

// Drives PresentQAWindow from the keyboard. Each test gets a fresh fixture from init, and start
// opens the window. cleanup destroys the window before the fixture it was built from.
class TestPresentQA : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresentationFixture> m_fixture;
    std::unique_ptr<PresentQAWindow> m_window;

    // Uses the default text size and the given journal keeping. It waits until the window is
    // active, so key() reaches its widgets.
    void start(const QString& language = QStringLiteral("English"), kvd::SittingKeeping keeping = {})
    {
        m_window = m_fixture->window(language, kvd::TextSize(), std::move(keeping));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // From the general instructions to item 1.
    void toFirstItem()
    {
        // The first Return leaves the general instructions and the second leaves those of section
        // 1.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(focus(), textBox(m_window.get(), "txtQuestion"));
    }
    // From the question on screen: the answer of that code, chosen with Down arrows and Enter (or Space).
    void answer(int code, Qt::Key choose = Qt::Key_Return)
    {
        focusAnswer(code);
        key(choose);
    }
    void focusAnswer(int code)
    {
        // Requires the focus on the question. Down steps through the visible buttons only: with
        // {1, 2, 5} shown, code 5 is at index 2 and takes three Downs.
        QCOMPARE(focus(), textBox(m_window.get(), "txtQuestion"));
        const QList<int> shown = shownAnswers(m_window.get());
        QVERIFY(shown.contains(code));
        for (int i = 0; i <= shown.indexOf(code); ++i)
            key(Qt::Key_Down);
        QCOMPARE(focus(), answerButton(m_window.get(), code - 1));
    }
    // Answers with code 1 up to (not including) item, leaving section instructions with Enter.
    void answerUpTo(int item)
    {
        // Answers code 1 until the window reaches item. If it already stands past item, nothing is
        // answered and the final check fails.
        while (m_window->currentItem() < item) {
            if (m_window->instructionsShowing())
                key(Qt::Key_Return);
            answer(1);
        }
        // A section's instructions may come up after the last answer, so they are left too, and
        // the item itself is on screen.
        if (m_window->instructionsShowing())
            key(Qt::Key_Return);
        QCOMPARE(m_window->currentItem(), item);
    }
    // What the client sees and has done, all but the size of the text.
    QStringList seen() const
    {
        // A snapshot of everything but the font: the focus, item, screen kind, both texts, the
        // question colour, the help line and every narration call. A replay or any other side
        // effect shows up as a difference.
        QWidget* window = m_window.get();
        QStringList state{focus()->objectName(),
                          QString::number(m_window->currentItem()),
                          m_window->instructionsShowing() ? u"instructions"_s : u"item"_s,
                          textBox(window, "txtInstructions")->toPlainText(),
                          textBox(window, "txtQuestion")->toPlainText(),
                          textBox(window, "txtQuestion")->palette().color(QPalette::Base).name(),
                          helpLine(window),
                          m_fixture->narration().calls.join(u',')};
        // Items 1 to 3 are enough, because the text-size test answers only items 1 and 2.
        for (int item = 1; item <= 3; ++item)
            state.append(QString::number(m_window->response(item)));
        for (int i = 0; i < 5; ++i)
            state.append(answerText(window, i)->font().bold() ? u"bold"_s : u"normal"_s);
        return state;
    }
    void verifyClientFileUnchanged()
    {
        // The file holds the same bytes, and the store still counts only the two clients the
        // fixture started with.
        QCOMPARE(readFile(m_fixture->program.clientFile()), m_fixture->fileBefore);
        QCOMPARE(m_fixture->store().count(), 2);
    }

private Q_SLOTS:
    void init()
    {
        // Every test and every data row starts from a reset program and a new fixture.
        resetProgramState();
        m_fixture = std::make_unique<PresentationFixture>();
    }
    void cleanup()
    {
        // The window goes first, because it was made from the fixture.
        m_window.reset();
        m_fixture.reset();
    }

    // General instructions, section 1, then item 1 with its question highlighted and narrated.
    void beginsWithTheInstructions()
    {
        start();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Question Presentation"));
        auto* instructions = textBox(m_window.get(), "txtInstructions");
        QCOMPARE(focus(), instructions);
        QVERIFY(instructions->toPlainText().startsWith(
            QStringLiteral("\n This questionnaire measures truthfulness.")));
        QCOMPARE(helpLine(m_window.get()),
                 QStringLiteral(
                     "When ready press Enter to continue. Press F5 to hear the instructions again. Press Up "
                     "or Down to scroll, Ctrl+Plus or Ctrl+Minus to change the text size."));
        // The question frame stays hidden while instructions are on screen.
        QVERIFY(!m_window->findChild<QGroupBox*>(QStringLiteral("fraQuestions"))->isVisible());
        key(Qt::Key_Down); // other keys do nothing
        // F10 does nothing on an instruction screen either.
        key(Qt::Key_F10);
        QCOMPARE(focus(), instructions);

        key(Qt::Key_Return);
        QVERIFY(instructions->toPlainText().startsWith(
            QStringLiteral("\nSection 1\n\n Answer the following statements TRUE or FALSE.")));
        QVERIFY(instructions->toPlainText().endsWith(QStringLiteral("\n Press Enter to begin.")));
        key(Qt::Key_Return);

        auto* question = textBox(m_window.get(), "txtQuestion");
        QCOMPARE(focus(), question);
        QCOMPARE(question->toPlainText(), QStringLiteral("1. Statement 1"));
        // The question shows its focus in cyan. When the focus moves to an answer, the question
        // box turns blue and that answer's panel takes the cyan.
        QCOMPARE(question->palette().color(QPalette::Base), QColor(Qt::cyan));
        QCOMPARE(question->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(helpLine(m_window.get()), EnglishQuestionHelp);
        QCOMPARE(shownAnswers(m_window.get()), (QList<int>{1, 2}));
        // One clip is played per screen so far: the general instructions, section 1, then the
        // statement.
        QCOMPARE(m_fixture->narration().played(),
                 (QStringList{QStringLiteral("Inst0.wav"), QStringLiteral("Inst1.wav"),
                              QStringLiteral("Q1.wav")}));

        key(Qt::Key_Down);
        QCOMPARE(focus(), answerButton(m_window.get(), 0));
        QCOMPARE(question->palette().color(QPalette::Base), QColor(Qt::blue));
        QCOMPARE(kvd::menuPanelColor(m_window.get(), 0), QColor(0, 255, 255));
        QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("txtButtonText_0"))->font().bold());
        QCOMPARE(helpLine(m_window.get()), LongAnswerHelp);
        // Screen readers get the answer's text as the button's accessible name.
        QCOMPARE(answerButton(m_window.get(), 0)->accessibleName(), QStringLiteral("True"));
    }

    // Moving among the answers: each clip cuts off the one before, and every return to the question replays
    // the statement.
    void narrationFollowsTheFocus()
    {
        start();
        toFirstItem();
        // Forgets the clips played so far, so the list below holds only the moves.
        m_fixture->narration().clear();
        key(Qt::Key_Down); // answer 1
        key(Qt::Key_Tab);  // answer 2
        key(Qt::Key_Down); // past the last answer: the question
        key(Qt::Key_Up);   // nothing on the question
        key(Qt::Key_Tab);  // answer 1
        key(Qt::Key_Up);   // back to the question
        // From the question: Down to answer 1, Right to answer 2, Left back to answer 1, then
        // Backtab to the question.
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        key(Qt::Key_Left);
        key(Qt::Key_Backtab);
        QCOMPARE(focus(), textBox(m_window.get(), "txtQuestion"));
        QCOMPARE(m_fixture->narration().played(),
                 (QStringList{u"Q1A1.wav"_s, u"Q1A2.wav"_s, u"Q1.wav"_s, u"Q1A1.wav"_s, u"Q1.wav"_s,
                              u"Q1A1.wav"_s, u"Q1A2.wav"_s, u"Q1A1.wav"_s, u"Q1.wav"_s}));
        // Every clip was started on a stopped device.
        const QStringList calls = m_fixture->narration().calls;
        // value(i - 1) gives an empty string for i = 0, so a play as the very first call also
        // fails the check.
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls.at(i).startsWith(QStringLiteral("play ")))
                QCOMPARE(calls.value(i - 1), QStringLiteral("stop"));
        }
    }

    // Each section opens with its instructions and its clip, each of sections 1 to 3 ends with a note.
    void sectionsOpenWithInstructionsAndEndWithANote()
    {
        start();
        toFirstItem();
        // The first item of each later section, its heading and its clip. Section 4 reuses
        // Inst2.wav.
        const QList<std::tuple<int, QString, QString>> starts = {
            {89, QStringLiteral("Section 2"), QStringLiteral("Inst2.wav")},
            {127, QStringLiteral("Section 3"), QStringLiteral("Inst3.wav")},
            {146, QStringLiteral("Section 4"), QStringLiteral("Inst2.wav")},
        };
        for (const auto& [first, heading, clip] : starts) {
            // Stops on the last item of the section before.
            answerUpTo(first - 1);
            // Throws away the notes of sections already passed, so only the next one is counted.
            MessageBox::takeShown();
            focusAnswer(2);
            // Cleared just before the answer, so only the clips that follow it are checked.
            m_fixture->narration().clear();
            key(Qt::Key_Return);
            const auto notes = MessageBox::takeShown();
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes[0].title, QStringLiteral("Presentation Note"));
            QCOMPARE(notes[0].text,
                     QStringLiteral("You have completed this part of the test. Press Enter to continue."));
            QCOMPARE(notes[0].icon, MessageBox::NoIcon);
            QVERIFY(m_window->instructionsShowing());
            QCOMPARE(m_window->currentItem(), first);
            // The answer is stored before the note and the instructions come up.
            QCOMPARE(m_window->response(first - 1), 2);
            QVERIFY(textBox(m_window.get(), "txtInstructions")
                        ->toPlainText()
                        .startsWith(u'\n' + heading + u'\n'));
            QCOMPARE(m_fixture->narration().played(), QStringList{clip});
            QCOMPARE(m_fixture->narration().calls.first(),
                     QStringLiteral("stop")); // the note cut off the answer
            key(Qt::Key_Return);
            QCOMPARE(textBox(m_window.get(), "txtQuestion")->toPlainText(),
                     QStringLiteral("%1. Statement %1").arg(first));
            // The section now on screen is the one kvd::sectionOfItem gives for that first item.
            QCOMPARE(m_window->currentSection(), kvd::sectionOfItem(first));
        }
    }

    // F10 shows the item before with its answer kept; only stepping back onto 146 brings instructions again.
    void previousItem_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("instructions");
        // 50 steps back inside section 1.
        QTest::newRow("item 50") << 50 << false;
        // 90 steps back onto 89, the first item of section 2, yet without its instructions.
        QTest::newRow("item 90") << 90 << false;
        // 147 steps back onto 146, the only row where instructions come up.
        QTest::newRow("item 147") << 147 << true;
        // 2 steps back onto item 1, the first item of the test.
        QTest::newRow("item 2") << 2 << false;
    }
    void previousItem()
    {
        QFETCH(int, item);
        QFETCH(bool, instructions);
        start();
        toFirstItem();
        answerUpTo(item);
        m_fixture->narration().clear();
        key(Qt::Key_Down); // F10 works from an answer too
        key(Qt::Key_F10);
        QCOMPARE(m_window->currentItem(), item - 1);
        QCOMPARE(m_window->response(item - 1), 1);
        QCOMPARE(m_window->instructionsShowing(), instructions);
        if (instructions) {
            // The first clip is the answer clip started by Down. After it comes only the section's
            // instruction clip.
            QCOMPARE(m_fixture->narration().played().mid(1), QStringList{QStringLiteral("Inst2.wav")});
            key(Qt::Key_F10); // not while instructions show
            QCOMPARE(m_window->currentItem(), item - 1);
            // Return leaves the instructions, and the statement of item - 1 plays.
            key(Qt::Key_Return);
        }
        QCOMPARE(m_fixture->narration().played().last(), QStringLiteral("Q%1.wav").arg(item - 1));
        QCOMPARE(textBox(m_window.get(), "txtQuestion")->toPlainText(),
                 QStringLiteral("%1. Statement %1").arg(item - 1));
        // Answering again replaces the kept answer and moves forward to item.
        answer(2);
        QCOMPARE(m_window->response(item - 1), 2);
        QCOMPARE(m_window->currentItem(), item);
        QVERIFY(!m_window->instructionsShowing());
    }

    void f10OnTheFirstItemChangesNothing()
    {
        start();
        toFirstItem();
        // There is no item before item 1, so F10 leaves the item and the focus where they were.
        key(Qt::Key_F10);
        QCOMPARE(m_window->currentItem(), 1);
        QCOMPARE(focus(), textBox(m_window.get(), "txtQuestion"));
    }

    // A full run from the keyboard: every stored digit is the answer chosen, written only after item 161.
    void fullRunStoresTheChosenAnswers()
    {
        start();
        // Timed only for the information line; no limit is checked.
        QElapsedTimer timer;
        timer.start();
        toFirstItem();
        QString expected;
        for (int item = 1; item <= kvd::ItemCount; ++item) {
            if (m_window->instructionsShowing())
                key(Qt::Key_Return);
            QCOMPARE(m_window->currentItem(), item);
            // Chosen from the answers actually offered on this item.
            const int code = chosenCode(item, int(shownAnswers(m_window.get()).size()));
            expected += QString::number(code);
            // Odd items are answered with Return and even items with Space.
            answer(code, item % 2 ? Qt::Key_Return : Qt::Key_Space);
            // Nothing is written to the client file before the last item.
            if (item < kvd::ItemCount)
                QCOMPARE(readFile(m_fixture->program.clientFile()), m_fixture->fileBefore);
        }
        qInfo("A keyboard run of 161 items took %lld ms", qlonglong(timer.elapsed()));
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QVERIFY(!m_window->isVisible());
        const auto notes = MessageBox::takeShown();
        // Three notes for the ends of sections 1 to 3, and the closing note.
        QCOMPARE(notes.size(), 4);
        QCOMPARE(notes.last().text,
                 QStringLiteral("You have completed the test. Thank you for your participation.\n\n"
                                "Press Enter to continue."));
        const QByteArray file = readFile(m_fixture->program.clientFile());
        // One record is appended. The two existing records stay unchanged, and the new one is the
        // third.
        QCOMPARE(file.size(), 3 * kvd::ClientRecord::Size);
        QCOMPARE(file.left(2 * kvd::ClientRecord::Size), m_fixture->fileBefore);
        const kvd::ClientRecord stored = kvd::ClientRecord::fromBytes(recordOf(file, 3));
        QCOMPARE(stored.get(kvd::Field::Answers), expected);
        QCOMPARE(stored.trimmed(kvd::Field::Name), QStringLiteral("Ann Lee"));
        QCOMPARE(m_fixture->store().count(), 3);
        QCOMPARE(m_fixture->newClient.number, 3);
        QCOMPARE(m_fixture->store().client(3), stored);
        // The narration device is closed as the last narration call.
        QCOMPARE(m_fixture->narration().calls.last(), QStringLiteral("close"));
    }

    // Shift+Alt+F10 on any screen drops the client and stores nothing.
    void abortFromAnyScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("general instructions") << 0;
        QTest::newRow("section instructions") << 1;
        QTest::newRow("question") << 2;
        QTest::newRow("answer") << 3;
        QTest::newRow("section 2 instructions") << 4;
        QTest::newRow("answers not stored") << 5;
    }
    void abortFromAnyScreen()
    {
        QFETCH(int, screen);
        start();
        // 1 leaves the general instructions, 2 also leaves section 1, and 3 moves from the
        // question to answer 1.
        if (screen >= 1)
            key(Qt::Key_Return);
        if (screen >= 2)
            key(Qt::Key_Return);
        if (screen == 3)
            key(Qt::Key_Down);
        if (screen == 4) {
            // Answering 88 brings the part note and the section 2 instructions.
            answerUpTo(88);
            answer(1);
            QVERIFY(m_window->instructionsShowing());
        }
        if (screen == 5) {
            answerUpTo(161);
            // The write call is replaced by one that fails with ENOSPC, so storing the client
            // fails.
            m_fixture->store().setFileCalls({[](int, const void*, size_t, off_t) -> ssize_t {
                                                 errno = ENOSPC;
                                                 return -1;
                                             },
                                             {}});
            // The preset answers are used in order: Ok for the closing note, then Cancel for the
            // box that follows. The window then stays open with the answers unsaved.
            MessageBox::presetAnswers({MessageBox::Ok, MessageBox::Cancel});
            answer(1);
            QVERIFY(m_window->isVisible());
        }
        // Shift+Alt+F10 is the supervisor's abort.
        key(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QVERIFY(!m_window->isVisible());
        verifyClientFileUnchanged();
        QCOMPARE(m_fixture->store().count(), 2);
        // The client was given no number and remains new.
        QVERIFY(m_fixture->newClient.isNew());
    }

    // Escape and the window manager's close (Alt+F4, the title bar) leave the client in the test.
    void clientCannotCloseTheWindow()
    {
        start();
        // Escape changes nothing, and close() returning false means the window refused to close.
        key(Qt::Key_Escape);
        QVERIFY(!m_window->close());
        // The key goes to the focused widget and the window stays open.
        key(Qt::Key_F4, Qt::AltModifier);
        QVERIFY(m_window->isVisible());
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        // After the refused attempts the test still runs normally.
        answer(2);
        QCOMPARE(m_window->response(1), 2);
        QCOMPARE(m_window->currentItem(), 2);
        verifyClientFileUnchanged();
    }

    // A held key or a key arriving while the screen changes never answers an item the client has not seen:
    // only the answer whose button has the focus is stored.
    void repeatedAndStaleKeysAnswerNothing()
    {
        start();
        toFirstItem();
        answerUpTo(10);
        key(Qt::Key_Down);
        QPushButton* first = answerButton(m_window.get(), 0);
        // Held Enter: the first press answers, the repeats do nothing.
        QTest::sendKeyEvent(QTest::KeyAction::Press, first, Qt::Key_Return, QString(), Qt::NoModifier);
        for (int i = 0; i < 3; ++i) {
            // The fifth argument marks the event as an autorepeat.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(focus(), &repeat);
        }
        QCOMPARE(m_window->response(10), 1);
        QCOMPARE(m_window->response(11), 0);
        QCOMPARE(m_window->currentItem(), 11);

        // Keys typed ahead and still on their way to the answer button they were meant for, while the next
        // item and, at 88, a note and the section-2 instructions come up.
        key(Qt::Key_Down);
        // Two Returns are queued for answer 1 and delivered together. The first answers item 11;
        // the second reaches the button once item 12 is up, and must not answer it.
        for (int i = 0; i < 2; ++i)
            QCoreApplication::postEvent(first,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_window->response(11), 1);
        QCOMPARE(m_window->response(12), 0);
        // The focus went back to the question of item 12, not to a button.
        QCOMPARE(focus(), textBox(m_window.get(), "txtQuestion"));
        answerUpTo(88);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QPushButton* second = answerButton(m_window.get(), 1);
        QCOMPARE(focus(), second);
        // Four Returns and a Space are queued on item 88's answer 2. Only the first counts; the
        // rest arrive while the note and the section 2 instructions come up.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::postEvent(second,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(second, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_window->response(88), 2);
        // The queued keys did not get past the section 2 instructions.
        QVERIFY(m_window->instructionsShowing());
        key(Qt::Key_Return);
        QCOMPARE(m_window->currentItem(), 89);
        // Item 89 is on screen and still has no answer.
        QCOMPARE(m_window->response(89), 0);
        // Held Enter does not leave an instruction screen either.
        QCOMPARE(MessageBox::takeShown().size(), 1);
    }

    // Without a sound device the test runs silently, with the short answer help line.
    void noSoundDevice()
    {
        // Set before start, so the window finds no device from the beginning.
        m_fixture->narration().deviceAvailable = false;
        start();
        toFirstItem();
        key(Qt::Key_Down);
        QVERIFY(!m_window->SoundOn());
        QCOMPARE(helpLine(m_window.get()), ShortAnswerHelp);
        key(Qt::Key_Up);
        QCOMPARE(
            helpLine(m_window.get()),
            QStringLiteral("Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 for "
                           "previous question. Press Ctrl+Plus or Ctrl+Minus to change the text size."));
        // F5 plays nothing without a device.
        key(Qt::Key_F5);
        QCOMPARE(m_fixture->narration().played(), QStringList());
    }

    // F5 narrates the screen again: the instructions, or the statement and then each answer shown, one after
    // the other; the focus and the answers stay. Any other narration cuts the rest off.
    void replayNarratesTheScreenAgain()
    {
        // The recording player lists the clips played and every call made to it.
        RecordingNarrationPlayer& narration = m_fixture->narration();
        start();
        narration.clear();
        key(Qt::Key_F5);
        QCOMPARE(narration.played(), QStringList{u"Inst0.wav"_s});
        QVERIFY(m_window->instructionsShowing());
        key(Qt::Key_Return);
        narration.clear();
        key(Qt::Key_F5);
        QCOMPARE(narration.played(), QStringList{u"Inst1.wav"_s});
        key(Qt::Key_Return);

        narration.clear();
        key(Qt::Key_F5);
        // QTRY_COMPARE polls, because the answer clips are started one after another and not all
        // at once with F5.
        QTRY_COMPARE(narration.played(), (QStringList{u"Q1.wav"_s, u"Q1A1.wav"_s, u"Q1A2.wav"_s}));
        QCOMPARE(focus(), textBox(m_window.get(), "txtQuestion"));
        focusAnswer(2);
        narration.clear();
        key(Qt::Key_F5);
        QTRY_COMPARE(narration.played(), (QStringList{u"Q1.wav"_s, u"Q1A1.wav"_s, u"Q1A2.wav"_s}));
        // The replay moves neither the focus nor an answer.
        QCOMPARE(focus(), answerButton(m_window.get(), 1));
        QCOMPARE(m_window->response(1), 0);

        // While the statement plays, the answers wait; moving to an answer cuts them off.
        narration.clear();
        // The player now reports a clip still playing, so the answer clips must wait.
        narration.clipPlaying = true;
        key(Qt::Key_F5);
        // Gives waiting clips time to start; only the statement has played.
        QTest::qWait(120);
        QCOMPARE(narration.played(), QStringList{u"Q1.wav"_s});
        // Up moves from answer 2 to answer 1, whose clip starts and cancels the answers still
        // waiting.
        key(Qt::Key_Up);
        narration.clipPlaying = false;
        QTest::qWait(120);
        // After the statement stops, no waiting answer follows: only Q1A1 was added.
        QCOMPARE(narration.played(), (QStringList{u"Q1.wav"_s, u"Q1A1.wav"_s}));

        key(Qt::Key_Return);
        QCOMPARE(m_window->response(1), 1);
        QCOMPARE(m_window->currentItem(), 2);
    }

    // Missing clips and device trouble are passed over in silence; other failures are shown once per clip.
    void soundFailures()
    {
        // A clip whose file is missing is skipped without a message.
        QFile::remove(
            QDir(m_fixture->clipFolder(QStringLiteral("English"))).filePath(QStringLiteral("Q1A1.wav")));
        // DeviceUnavailable is tried, but passes without a message.
        m_fixture->narration().failures.insert(
            QStringLiteral("Q1A2.wav"), kvd::NarrationError::make(kvd::NarrationError::DeviceUnavailable,
                                                                  QStringLiteral("Device unavailable")));
        // InvalidFormat is the one failure that must bring a box.
        m_fixture->narration().failures.insert(
            QStringLiteral("Q1.wav"), kvd::NarrationError::make(kvd::NarrationError::InvalidFormat,
                                                                QStringLiteral("Invalid file format")));
        start();
        toFirstItem();
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // The missing file never reaches the player, while the device failure does.
        QVERIFY(!m_fixture->narration().played().contains(QStringLiteral("Q1A1.wav")));
        QVERIFY(m_fixture->narration().played().contains(QStringLiteral("Q1A2.wav")));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Sound Error"));
        QCOMPARE(shown[0].text, QStringLiteral("Error 321:Invalid file format"));
        QCOMPARE(shown[0].icon, MessageBox::Critical);
        QCOMPARE(m_window->currentItem(), 1); // the test goes on
        QVERIFY(m_window->SoundOn());

        // Back on the question its clip is tried again, but its box is not shown again.
        key(Qt::Key_Down); // past the last answer: the question
        // The statement was tried a second time on returning to the question, without a second
        // box.
        QCOMPARE(m_fixture->narration().played().count(QStringLiteral("Q1.wav")), 2);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // A deployment copied from Windows may spell the clip files in another case than the question table.
    void clipNamesInAnyCase()
    {
        const QDir clips(m_fixture->clipFolder(QStringLiteral("English")));
        // The file name now differs from the expected one only in case.
        QVERIFY(QFile::rename(clips.filePath(QStringLiteral("Q1A1.wav")),
                              clips.filePath(QStringLiteral("q1a1.WAV"))));
        start();
        toFirstItem();
        m_fixture->narration().clear();
        key(Qt::Key_Down);
        // played() reports the name of the file found, in its own case.
        QCOMPARE(m_fixture->narration().played(), QStringList{QStringLiteral("q1a1.WAV")});
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // Answers 3 to 5 are offered only where given, and each keeps its position.
    void offeredAnswersKeepTheirPositions_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("choice");
        // Blank answers 3 to 5 are not shown.
        QTest::newRow("two") << QStringList{u"Yes"_s, u"No"_s, u""_s, u""_s, u""_s} << QList<int>{1, 2} << 2;
        QTest::newRow("five") << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}
                              << QList<int>{1, 2, 3, 4, 5} << 4;
        // Answer 5 keeps code 5 and its fifth button, even with 3 and 4 missing.
        QTest::newRow("1, 2 and 5") << QStringList{u"A"_s, u"B"_s, u""_s, u""_s, u"E"_s}
                                    << QList<int>{1, 2, 5} << 5;
        // An answer of nothing but spaces counts as not given.
        QTest::newRow("blank answer 3")
            << QStringList{u"A"_s, u"B"_s, u"  "_s, u"D"_s, u""_s} << QList<int>{1, 2, 4} << 4;
    }
    void offeredAnswersKeepTheirPositions()
    {
        QFETCH(QStringList, answers);
        QFETCH(QList<int>, shown);
        QFETCH(int, choice);
        QList<QuestionRow> rows = sampleTable();
        // Only item 1's answers change. The table is then written as English in place of the
        // fixture's.
        rows[0].answers = answers;
        m_fixture->addLanguage(QStringLiteral("English"), rows);
        start();
        toFirstItem();
        QCOMPARE(shownAnswers(m_window.get()), shown);
        answer(choice);
        QCOMPARE(m_window->response(1), choice);
    }

    void spanishTextsAndCaptions()
    {
        m_fixture->addLanguage(QStringLiteral("Spanish"), sampleTable(true));
        start(QStringLiteral("Spanish"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Presentación de preguntas"));
        QCOMPARE(m_window->findChild<QGroupBox*>(QStringLiteral("fraAnswer"))->title(),
                 QStringLiteral("Escoja su respuesta"));
        QCOMPARE(m_window->findChild<QGroupBox*>(QStringLiteral("fraQuestions"))->title(),
                 QStringLiteral("Pregunta"));
        QCOMPARE(m_window->findChild<QGroupBox*>(QStringLiteral("fraInstructions"))->title(),
                 QStringLiteral("Instrucciones"));
        auto* instructions = textBox(m_window.get(), "txtInstructions");
        QVERIFY(instructions->toPlainText().startsWith(QStringLiteral(
            "Instrucciones\n     Varias oraciones que aparecen en este cuaderno son de carácter íntimo.")));
        QVERIFY(
            instructions->toPlainText().endsWith(QStringLiteral("Oprima la tecla «Enter» para comenzar.")));
        QCOMPARE(helpLine(m_window.get()),
                 QStringLiteral("Oprima la tecla «Enter» para seguir. Oprima la tecla «F5» para oír las "
                                "instrucciones otra vez. Oprima las teclas de flechas para mover el texto, o "
                                "«Ctrl» y «+» o «-» para cambiar el tamaño de la letra."));
        key(Qt::Key_Return);
        QVERIFY(instructions->toPlainText().startsWith(
            QStringLiteral("Sección 1\n\nLas oraciones de esta sección deben contestarse con «Cierto» o")));
        key(Qt::Key_Return);
        QCOMPARE(helpLine(m_window.get()),
                 QStringLiteral(
                     "Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. "
                     "Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior. "
                     "Oprima la tecla «F5» para oír otra vez la pregunta y las respuestas. "
                     "Oprima «Ctrl» y «+» o «-» para cambiar el tamaño de la letra."));
        QCOMPARE(textBox(m_window.get(), "txtQuestion")->toPlainText(), QStringLiteral("1. Oración 1"));
        key(Qt::Key_Down);
        QCOMPARE(helpLine(m_window.get()),
                 QStringLiteral(
                     "Oprima la tecla «Enter» para escoger esta respuesta. Oprima la tecla «Tab» o las "
                     "teclas de flechas para oír la pregunta otra vez. Oprima la tecla «F10» para ver la "
                     "pregunta anterior. Oprima la tecla «F5» para oír otra vez la pregunta y las "
                     "respuestas. Oprima «Ctrl» y «+» o «-» para cambiar el tamaño de la letra."));
        // The full path goes to the Spanish clip folder.
        QCOMPARE(m_fixture->narration().playedPaths.last(),
                 QDir(m_fixture->clipFolder(QStringLiteral("Spanish"))).filePath(QStringLiteral("Q1A1.wav")));
        // Back to the question, because answerUpTo begins with focusAnswer, which requires the
        // focus there.
        key(Qt::Key_Up);
        answerUpTo(88);
        answer(1);
        QVERIFY(instructions->toPlainText().startsWith(
            QStringLiteral("Sección 2\n\nCalifíquese a sí mismo según las oraciones siguientes.\n\n"
                           "            1. casi nunca o nunca\n")));
        answerUpTo(161);
        // Answering 161 ends the test, with the three part notes and the closing note in Spanish.
        answer(1);
        const auto notes = MessageBox::takeShown();
        QCOMPARE(notes.size(), 4);
        QCOMPARE(notes.first().title, QStringLiteral("Nota de Presentación"));
        QCOMPARE(notes.first().text,
                 QStringLiteral(
                     "Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir."));
        QCOMPARE(notes.last().text,
                 QStringLiteral("Usted ha terminado la prueba. Se le agradece su participación.\n\n"
                                "Oprima la tecla «Enter» para terminar."));
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
    }

    // A client file that cannot be written keeps the answers on screen until it can.
    void answersKeptUntilTheyCanBeWritten()
    {
        start();
        toFirstItem();
        answerUpTo(161);
        // The write call is replaced by one that fails with ENOSPC, so every attempt to store the
        // client fails.
        m_fixture->store().setFileCalls({[](int, const void*, size_t, off_t) -> ssize_t {
                                             errno = ENOSPC;
                                             return -1;
                                         },
                                         {}});
        // Clears the earlier notes, so only the boxes that follow this answer are counted.
        MessageBox::takeShown();
        // Used in order: Ok for the closing note, Retry for the Client Not Saved box (whose retry
        // fails again), then Cancel for the third box.
        MessageBox::presetAnswers({MessageBox::Ok, MessageBox::Retry, MessageBox::Cancel});
        answer(3);
        auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[1].title, QStringLiteral("Client Not Saved"));
        // The box offers only Retry and Cancel.
        QCOMPARE(shown[1].buttons, MessageBox::Buttons(MessageBox::Retry | MessageBox::Cancel));
        QVERIFY(m_window->isVisible());
        QCOMPARE(helpLine(m_window.get()),
                 QStringLiteral("The answers are not stored yet. Press Enter to try again."));
        verifyClientFileUnchanged();
        key(Qt::Key_Down); // nothing but Enter
        // Restores normal writes; the next Enter stores the client.
        m_fixture->store().setFileCalls({});
        key(Qt::Key_Return);
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        const kvd::ClientRecord stored =
            kvd::ClientRecord::fromBytes(recordOf(readFile(m_fixture->program.clientFile()), 3));
        // The answer given to item 161 before the failed write was kept and stored.
        QCOMPARE(stored.answer(161), QChar(u'3'));
    }

    // The journal holds the sitting from the moment it is shown: after each answer the next item and every
    // answer so far, after F10 the item moved back to; the supervisor's abort removes it.
    void journalFollowsTheSitting()
    {
        const kvd::SittingJournal journal(m_fixture->program.programFile("SITTING-20240304103000.JNL"));
        FixedClock clock(QDate(2024, 3, 4));
        m_fixture->addLanguage(u"Spanish"_s, sampleTable(true));
        // The journal is given with the fixed clock, item 0 and no answers. The journal is read at
        // once with item 1, so the sitting starts from the beginning.
        start(u"Spanish"_s, {journal, &clock, 0, {}});
        // Reads the journal file anew on each call. On failure it warns with the reason and
        // returns a default progress, so the following comparison fails.
        const auto kept = [&journal]() {
            QString problem;
            const std::optional<kvd::SittingProgress> progress = journal.read(&problem);
            if (!progress)
                qWarning("%s", qPrintable(problem));
            return progress.value_or(kvd::SittingProgress{});
        };
        QCOMPARE(kept().item, 1);
        // Every item not yet answered is kept as '0'.
        QCOMPARE(kept().answers, QString(kvd::ItemCount, u'0'));
        QCOMPARE(kept().language, u"Spanish"_s);
        QCOMPARE(kept().client, m_fixture->newClient.record);
        // The stop time comes from the fixed clock, not from the system clock.
        QCOMPARE(kept().stopped, QDateTime(QDate(2024, 3, 4), QTime(10, 30)));

        toFirstItem();
        answer(2);
        QCOMPARE(kept().item, 2);
        // After item 1 is answered with 2: "2" followed by 160 '0', and item 2 is next.
        QCOMPARE(kept().answers, u"2"_s + QString(kvd::ItemCount - 1, u'0'));
        answerUpTo(88);
        answer(1); // the part note, then the instructions of section 2
        QVERIFY(m_window->instructionsShowing());
        QCOMPARE(kept().item, 89);
        // Items 2 to 88 were answered with 1, giving "2", 87 '1' and 73 '0'. The next item, 89, is
        // kept while its instructions show.
        QCOMPARE(kept().answers, u"2"_s + QString(87, u'1') + QString(kvd::ItemCount - 88, u'0'));
        key(Qt::Key_Return);
        // F10 on item 89 moves back to 88. The journal follows, and the answers are kept.
        key(Qt::Key_F10);
        QCOMPARE(m_window->currentItem(), 88);
        QCOMPARE(kept().item, 88);
        QCOMPARE(kept().answers.left(88), u"2"_s + QString(87, u'1'));

        key(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        // The abort deletes the journal file too.
        QVERIFY(!QFile::exists(journal.path()));
        verifyClientFileUnchanged();
    }

    // A sitting that was broken off goes on at its item after the instructions of its section, with the
    // answers given before; the client is stored with those and the new ones, and the journal is removed.
    void resumedSittingGoesOn_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("heading");
        QTest::newRow("first item") << 1 << u"Section 1"_s;
        QTest::newRow("in section 1") << 40 << u"Section 1"_s;
        QTest::newRow("first of section 2") << 89 << u"Section 2"_s;
        QTest::newRow("in section 4") << 150 << u"Section 4"_s;
        QTest::newRow("last item, answered") << 161 << u"Section 4"_s;
    }
    void resumedSittingGoesOn()
    {
        QFETCH(int, item);
        QFETCH(QString, heading);
        QString given;
        // '2' for every item before item and also for item 161, '0' otherwise. For item 40, that
        // is items 1 to 39 and 161. For item 161, all 161 are '2'.
        for (int i = 1; i <= kvd::ItemCount; ++i)
            given += i < item || i == kvd::ItemCount ? QChar(u'2') : QChar(u'0');
        const kvd::SittingJournal journal(m_fixture->program.programFile("SITTING-20240304103000.JNL"));
        // Starts at item with the given answers, and with no clock.
        start(u"English"_s, {journal, nullptr, item, given});
        // The sitting resumes on the instructions of the item's section, not on the item itself.
        QVERIFY(m_window->instructionsShowing());
        QVERIFY(
            textBox(m_window.get(), "txtInstructions")->toPlainText().startsWith(u'\n' + heading + u'\n'));
        key(Qt::Key_Return);
        QCOMPARE(focus(), textBox(m_window.get(), "txtQuestion"));
        QCOMPARE(m_window->currentItem(), item);
        // The answer before item is kept. For item 1, response(0) gives 0.
        QCOMPARE(m_window->response(item - 1), item > 1 ? 2 : 0);
        // The answers given before item are kept. Every item from item on is answered 1, which
        // overwrites the '2' given for 161.
        QString expected = given.left(item - 1);
        for (int i = item; i <= kvd::ItemCount; ++i) {
            if (m_window->instructionsShowing())
                key(Qt::Key_Return);
            answer(1);
            expected += u'1';
        }
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        const kvd::ClientRecord stored =
            kvd::ClientRecord::fromBytes(recordOf(readFile(m_fixture->program.clientFile()), 3));
        QCOMPARE(stored.get(kvd::Field::Answers), expected);
        QCOMPARE(stored.trimmed(kvd::Field::Name), u"Ann Lee"_s);
        // Once the client is stored, the journal is removed.
        QVERIFY(!QFile::exists(journal.path()));
    }

    // Ctrl+Plus and Ctrl+Minus (Ctrl+= and the keypad's too) step the text of every screen between 100 % and
    // 250 %, a line never shorter than the screen's fortieth in proportion, and change nothing else: not the
    // screen, the item, an answer, the focus, the help line or the narration.
    void textSizeKeysChangeOnlyTheSize_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("general instructions") << 0;
        QTest::newRow("section instructions") << 1;
        QTest::newRow("question") << 2;
        QTest::newRow("answer") << 3;
    }
    void textSizeKeysChangeOnlyTheSize()
    {
        QFETCH(int, screen);
        start();
        if (screen >= 1)
            key(Qt::Key_Return);
        // Items 1 and 2 are answered with 2 and 1, and item 3 is on screen, so seen() holds two
        // stored answers.
        if (screen >= 2) {
            key(Qt::Key_Return);
            answer(2);
            answer(1);
        }
        if (screen == 3)
            focusAnswer(2);
        const QStringList before = seen();
        const int screenHeight = m_window->screen()->geometry().height();

        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        // Key, modifiers and the percentage expected after each press. The steps are 25, held at
        // 250 and at 100. Ctrl+=, the keypad's keys and Ctrl+Shift+Plus count as well.
        const QList<std::tuple<Qt::Key, Qt::KeyboardModifiers, int>> presses = {
            {Qt::Key_Plus, ctrl, 125},
            {Qt::Key_Equal, ctrl, 150},
            {Qt::Key_Plus, ctrl | Qt::KeypadModifier, 175},
            {Qt::Key_Plus, ctrl | Qt::ShiftModifier, 200},
            {Qt::Key_Plus, ctrl, 225},
            {Qt::Key_Plus, ctrl, 250},
            {Qt::Key_Plus, ctrl, 250},
            {Qt::Key_Minus, ctrl, 225},
            {Qt::Key_Minus, ctrl | Qt::KeypadModifier, 200},
            {Qt::Key_Minus, ctrl, 175},
            {Qt::Key_Minus, ctrl, 150},
            {Qt::Key_Minus, ctrl, 125},
            {Qt::Key_Minus, ctrl, 100},
            {Qt::Key_Minus, ctrl, 100},
            {Qt::Key_Plus, Qt::NoModifier, 100}, // plus alone is no size key
        };
        // The previous step's percentage and pixels. Each press must move the pixel size in the
        // same direction as the percentage, and leave it unchanged at the limits.
        int shownPercent = 100;
        int shownPixels = textBox(m_window.get(), "txtQuestion")->font().pixelSize();
        for (const auto& [k, modifiers, percent] : presses) {
            key(k, modifiers);
            // Name of the press, for the failure message; the keypad flag is left out of it.
            const QString press = QKeySequence(int(modifiers & ~Qt::KeypadModifier) | k).toString();
            const QFont font = textBox(m_window.get(), "txtQuestion")->font();
            // The line spacing must reach the height TextSize gives for this percentage on this
            // screen.
            QVERIFY2(QFontMetrics(font).lineSpacing() >= kvd::TextSize(percent).lineHeight(screenHeight),
                     qPrintable(press));
            QCOMPARE(font.pixelSize() > shownPixels, percent > shownPercent);
            QCOMPARE(font.pixelSize() < shownPixels, percent < shownPercent);
            // The instructions and the answer texts follow the question box's size.
            QCOMPARE(textBox(m_window.get(), "txtInstructions")->font().pixelSize(), font.pixelSize());
            for (int i = 0; i < 5; ++i)
                QCOMPARE(answerText(m_window.get(), i)->font().pixelSize(), font.pixelSize());
            QCOMPARE(m_window->textSize().percent(), percent);
            // Apart from the font, everything a client sees and has done is as it was.
            QCOMPARE(seen(), before);
            shownPercent = percent;
            shownPixels = font.pixelSize();
        }
    }

    // The sitting starts at the size it is given (kvd.ini's) and steps on from there.
    void startsAtTheGivenSize()
    {
        // 130 is not on the 25 % steps.
        m_window = m_fixture->window(u"English"_s, kvd::TextSize(130));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        const int screenHeight = m_window->screen()->geometry().height();
        const auto lineSpacing = [this] {
            return QFontMetrics(textBox(m_window.get(), "txtInstructions")->font()).lineSpacing();
        };
        QVERIFY(lineSpacing() >= kvd::TextSize(130).lineHeight(screenHeight));
        QVERIFY(lineSpacing() < kvd::TextSize(150).lineHeight(screenHeight));
        // One step up from 130 lands on 150, the next step on the scale, not on 155.
        key(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(m_window->textSize().percent(), 150);
        QVERIFY(lineSpacing() >= kvd::TextSize(150).lineHeight(screenHeight));
    }

    // An instruction screen longer than the window scrolls with Up, Down, Page Up and Page Down, and stays
    // until Enter.
    void longInstructionsScrollFromTheKeyboard()
    {
        // The demonstration content's Spanish instructions at the largest size, long enough to
        // overflow the window.
        m_fixture->addContentLanguage(u"Spanish"_s, contentFolder());
        m_window = m_fixture->window(u"Spanish"_s, kvd::TextSize(kvd::TextSize::Largest));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The scroll range is known only after the layout settles.
        settle();
        QScrollBar* bar = textBox(m_window.get(), "txtInstructions")->verticalScrollBar();
        QVERIFY2(bar->maximum() > 1, "the general instructions fit the window at 250 %");
        key(Qt::Key_Down);
        // Down moves one single step.
        QCOMPARE(bar->value(), 1);
        key(Qt::Key_PageDown);
        QVERIFY(bar->value() > 2);
        // Each Page Down moves at least one step, so maximum() presses are surely enough to reach
        // the end.
        for (int i = 0; i < bar->maximum(); ++i)
            key(Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->maximum());
        key(Qt::Key_Up);
        QCOMPARE(bar->value(), bar->maximum() - 1);
        for (int i = 0; i < bar->maximum(); ++i)
            key(Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
        QVERIFY(m_window->instructionsShowing());
        QCOMPARE(focus(), textBox(m_window.get(), "txtInstructions"));
        // Scrolling neither replays nor adds narration.
        QCOMPARE(m_fixture->narration().played(), QStringList{u"Inst0.wav"_s});
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(m_window->currentItem(), 1);
        QVERIFY(!m_window->instructionsShowing());
    }

    // At the largest size every statement of the demonstration content, English and Spanish, shows whole in
    // its box without scrolling, and every answer offered lies inside the window with its text whole (in bold
    // too, while it has the focus), on the screen this runs on. statementsFitCommonScreens runs it on common
    // screens; a screen narrower than 5:4 (the offscreen platform's square one) is no screen this window is
    // made for. With KVD_LARGE_PRINT_SHOTS naming a folder, pictures of the general instructions and of the
    // longest statement of each language are kept there, and the room left below the answers is told.
    void statementsFitTheScreen()
    {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // Narrower than 5:4 means width / height < 1.25. 1280 x 1024 gives 5120 against 5120 and
        // still runs.
        if (screen.width() * 4 < screen.height() * 5)
            QSKIP("a screen narrower than 5:4; statementsFitCommonScreens runs this on common screens");
        const QString shots = qEnvironmentVariable("KVD_LARGE_PRINT_SHOTS");
        const QStringList languages{u"English"_s, u"Spanish"_s};
        for (const QString& language : languages)
            m_fixture->addContentLanguage(language, contentFolder());
        for (const QString& language : languages) {
            m_window = m_fixture->window(language, kvd::TextSize(kvd::TextSize::Largest));
            m_window->show();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            QWidget* window = m_window.get();
            // The window fills the whole area the screen makes available.
            QCOMPARE(window->frameGeometry(), window->screen()->availableGeometry());
            // For example, <folder>/English-1024x768-250- followed by the picture's name.
            const QString shotName = QStringLiteral("%1/%2-%3x%4-250-")
                                         .arg(shots, language)
                                         .arg(screen.width())
                                         .arg(screen.height());
            if (!shots.isEmpty())
                QVERIFY(window->grab().save(shotName + u"instructions.png"_s));
            toFirstItem();
            qsizetype longest = 0;
            int tightest = 0;
            int leastRoom = window->height();
            for (int item = 1; item <= kvd::ItemCount; ++item) {
                if (m_window->instructionsShowing())
                    key(Qt::Key_Return);
                settle();
                const QString why = unfit(window);
                QVERIFY2(why.isEmpty(), qPrintable(u"%1 item %2: %3"_s.arg(language).arg(item).arg(why)));
                const QString statement = textBox(window, "txtQuestion")->toPlainText();
                // Each longer statement overwrites the picture, so the file ends up showing the
                // longest.
                if (!shots.isEmpty() && statement.size() > longest) {
                    longest = statement.size();
                    QVERIFY(window->grab().save(shotName + u"longest.png"_s));
                }
                // The gap between the bottom of the answer frame and the top of the help line.
                const int room = placeIn(window, window->findChild<QLabel*>(u"MsgPanel"_s)).top() -
                                 placeIn(window, window->findChild<QGroupBox*>(u"fraAnswer"_s)).bottom();
                if (room < leastRoom) {
                    leastRoom = room;
                    tightest = item;
                    if (!shots.isEmpty())
                        QVERIFY(window->grab().save(shotName + u"tightest.png"_s));
                }
                if (item == 1) {
                    // A line is a fortieth of the screen at 100 %, two and a half times that at 250 %.
                    QPlainTextEdit* box = textBox(window, "txtQuestion");
                    const auto lineHeight = [box] {
                        return box->cursorRect(QTextCursor(box->document())).height();
                    };
                    const int largest = lineHeight();
                    // Six steps of 25 bring 250 down to 100.
                    for (int step = 0; step < 6; ++step)
                        key(Qt::Key_Minus, Qt::ControlModifier);
                    settle();
                    const int normal = lineHeight();
                    // At 100 % a line is at least a fortieth of the screen. At 250 % it is at
                    // least height × 5 / 80, a sixteenth: on 768 pixels, 20 and 48 pixels.
                    QVERIFY(normal * 40 >= screen.height());
                    QVERIFY(largest * 40 * 2 >= screen.height() * 5);
                    for (int step = 0; step < 6; ++step)
                        key(Qt::Key_Plus, Qt::ControlModifier);
                    settle();
                    // Stepping back up restores the exact line height of 250 %.
                    QCOMPARE(lineHeight(), largest);
                    qInfo("%s on %d x %d: statement lines of %d pixels at 100 %%, %d at 250 %%",
                          qPrintable(language), screen.width(), screen.height(), normal, largest);
                }
                // Each answer again while it has the focus, its text in bold; the last one is chosen.
                const QList<int> shown = shownAnswers(window);
                // After the last Down, the focus rests on the last answer offered.
                for (int code : shown) {
                    key(Qt::Key_Down);
                    settle();
                    const QString whyFocused = unfit(window);
                    QVERIFY2(whyFocused.isEmpty(),
                             qPrintable(
                                 u"%1 item %2, answer %3 focused: %4"_s.arg(language).arg(item).arg(code).arg(
                                     whyFocused)));
                }
                // Return chooses the last answer. Item 161 is not answered, because that would end
                // the test and close the window before the next language.
                if (item < kvd::ItemCount)
                    key(Qt::Key_Return);
            }
            qInfo("%s on %d x %d: the least room left below the answers is %d pixels, at item %d",
                  qPrintable(language), screen.width(), screen.height(), leastRoom, tightest);
            // The window is destroyed before the next language builds its own.
            m_window.reset();
        }
    }
    void statementsFitCommonScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1280 x 1024") << QSize(1280, 1024);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void statementsFitCommonScreens()
    {
        QFETCH(QSize, screen);
        // Only the offscreen platform lets the screen size be chosen.
        if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
            QSKIP("needs the offscreen platform, whose screen can be set");
        QString output;
        // Runs statementsFitTheScreen at the given screen size and captures its output. That
        // output is printed if the run fails.
        QVERIFY2(passesOnScreen(screen, u"statementsFitTheScreen"_s, &output), qPrintable(output));
        // The run's information lines are passed on, without the prefix that ends at the test
        // function's ").
        for (const QString& line : output.split(u'\n')) {
            if (line.startsWith(u"QINFO"))
                qInfo("%s", qPrintable(line.mid(line.indexOf(u')') + 2)));
        }
    }
};

// Creates the application object, which the windows need, and runs every private slot.
QTEST_MAIN(TestPresentQA)
#include "tst_presentqa.moc"
