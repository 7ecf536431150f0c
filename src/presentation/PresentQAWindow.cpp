/*
 * The test window. It shows instruction screens, then each item with its answer buttons, narrates
 * whatever gets the focus and records each choice in a TestSitting. Keys are caught by an event
 * filter on the text boxes, buttons and answer labels, and by keyPressEvent, and all go through
 * handleKey. After each choice and each step back the progress is written to the sitting journal,
 * when there is one, so that a broken-off sitting can resume. After the last item, finish() saves
 * the answers to the client store, drops the journal and closes Accepted. The window closes only
 * through closeWith; Escape and the close button do nothing.
 */
#include "presentation/PresentQAWindow.h"

#include "core/Clock.h"
#include "presentation/FittedTextBox.h"
#include "presentation/TestTexts.h"
#include "records/ClientStore.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace kvd {

namespace {

// The highest answer index: buttons run from 0 to LastAnswerIndex, while the sitting numbers
// answers from 1.
constexpr int LastAnswerIndex = QuestionItem::AnswerSlots - 1;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Read-only but still focusable, so the box takes the keys the window filters and shows the focus
// colours; the context menu is off.
template <typename Box> Box* createTextBox(const QString& name, const QString& accessibleName, Box* box)
{
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

// Text and Base are the text colour and the background of the text boxes.
void setTextColours(QWidget* widget, const QColor& text, const QColor& base)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    widget->setPalette(palette);
}

// The item ids in table order, which the sitting is built from.
QList<int> itemNumbers(const QList<QuestionItem>& items)
{
    QList<int> numbers;
    for (const QuestionItem& row : items)
        numbers.append(row.id);
    return numbers;
}

} // namespace

PresentQAWindow::PresentQAWindow(ClientStore& store, EnteredClient& client, TestMaterial material,
                                 NarrationPlayer& player, const QString& narrationFolder, TextSize textSize,
                                 SittingKeeping keeping, QWidget* parent)
    : QDialog(parent), m_store(store), m_client(client), m_material(std::move(material)),
      m_sitting(itemNumbers(m_material.items)), m_narration(player, narrationFolder, this),
      m_spanish(isSpanish(m_material.language)), m_keeping(std::move(keeping)), m_textSize(textSize)
{
    setObjectName(QStringLiteral("frmPresentQA"));
    setWindowTitle(text(fixedTexts(m_spanish).caption));
    buildUi();
    CenterWindow(this);
    // Loading: item 1 (or the item a broken-off sitting stopped at) is made ready behind the instructions.
    if (m_keeping.resumeItem > 0 && !m_sitting.resumeAt(m_keeping.resumeItem, m_keeping.resumeAnswers))
        m_keeping.resumeItem = 0;
    // On its first call GetNextQuestion does not advance; it only shows the item the sitting
    // stands at, item 1 or the resumed one.
    GetNextQuestion();
    showScreen(Screen::Instructions);
}

PresentQAWindow::~PresentQAWindow()
{
    // Closing again after closeWith does nothing, as Narration::close returns at once when the
    // device is not open.
    m_narration.close();
}

void PresentQAWindow::buildUi()
{
    m_msgPanel = createMsgPanel(this);

    // The help line wraps rather than widen the window past the screen.
    m_msgPanel->setWordWrap(true);

    m_picContainer = new QWidget(this);
    m_picContainer->setObjectName(QStringLiteral("picContainer"));
    // Three pages share the container: the instructions, the item, and a blank page shown while a
    // note box is up or the answers are being stored.
    m_screens = new QStackedLayout(m_picContainer);

    const FixedTexts& texts = fixedTexts(m_spanish);
    m_fraInstructions = new QGroupBox(text(texts.instructionsTitle), m_picContainer);
    m_fraInstructions->setObjectName(QStringLiteral("fraInstructions"));
    m_txtInstructions = createTextBox(QStringLiteral("txtInstructions"), text(texts.instructionsTitle),
                                      new QPlainTextEdit(m_fraInstructions));
    (new QVBoxLayout(m_fraInstructions))->addWidget(m_txtInstructions);

    m_itemPage = new QWidget(m_picContainer);
    auto* itemLayout = new QVBoxLayout(m_itemPage);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    m_fraQuestions = new QGroupBox(text(texts.questionTitle), m_itemPage);
    m_fraQuestions->setObjectName(QStringLiteral("fraQuestions"));
    m_txtQuestion = createTextBox(QStringLiteral("txtQuestion"), text(texts.questionTitle),
                                  new FittedTextBox(m_fraQuestions));
    (new QVBoxLayout(m_fraQuestions))->addWidget(m_txtQuestion);
    // The question box starts in its unfocused colours, white on blue.
    setQuestionFocusColours(false);

    m_fraAnswer = new QGroupBox(text(texts.answerTitle), m_itemPage);
    m_fraAnswer->setObjectName(QStringLiteral("fraAnswer"));
    auto* answers = new QVBoxLayout(m_fraAnswer);
    for (int i = 0; i <= LastAnswerIndex; ++i) {
        // The button is covered by its answer's text: the panel holds both and lights up while the button has
        // the focus. Screen readers hear the answer as the button's name. The text is no buddy label: an
        // answer holding "&" would give it a mnemonic, a key the client could use to jump around.
        auto* panel = new QFrame(m_fraAnswer);
        panel->setObjectName(QStringLiteral("sspMenuChoice_%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAutoFillBackground(true);
        auto* button = new QPushButton(panel);
        button->setObjectName(QStringLiteral("cmdMenuChoice_%1").arg(i));
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        auto* answerText = new QLabel(panel);
        answerText->setObjectName(QStringLiteral("txtButtonText_%1").arg(i));
        answerText->setTextFormat(Qt::PlainText);
        answerText->setWordWrap(true);
        answerText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(5, 5, 5, 5);
        row->addWidget(button, 0, Qt::AlignTop); // beside the first line of a long answer
        row->addWidget(answerText);
        answers->addWidget(panel);
        m_panels[i] = panel;
        m_buttons[i] = button;
        m_answerTexts[i] = answerText;
        // Clicks and the Enter and Space keys both end in selectAnswer, which ignores the choice
        // unless the item screen is up.
        connect(button, &QPushButton::clicked, this, [this, i] { selectAnswer(i); });
        // The filter takes the button's keys and the clicks on the answer text, so a click
        // anywhere on the answer counts.
        button->installEventFilter(this);
        answerText->installEventFilter(this);
    }
    itemLayout->addWidget(m_fraQuestions);
    itemLayout->addWidget(m_fraAnswer);
    itemLayout->addStretch();

    m_blankPage = new QWidget(m_picContainer);
    m_screens->addWidget(m_fraInstructions);
    m_screens->addWidget(m_itemPage);
    m_screens->addWidget(m_blankPage);

    // Filtering these boxes keeps every key away from their own handling; the window decides what
    // each key does.
    m_txtInstructions->installEventFilter(this);
    m_txtQuestion->installEventFilter(this);
    // Tab order: the instructions, the statement, then the answers from top to bottom; arrows and
    // Tab on an answer are handled by moveFromAnswer.
    setTabOrder(m_txtInstructions, m_txtQuestion);
    setTabOrder(m_txtQuestion, m_buttons[0]);
    for (int i = 1; i <= LastAnswerIndex; ++i)
        setTabOrder(m_buttons[i - 1], m_buttons[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picContainer, 1);
    layout->addWidget(m_msgPanel);
    applyTextSize();
    // The test fills the screen: large text needs the room, and nothing behind it distracts the client.
    if (const QScreen* shown = screen())
        resize(shown->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The application's font at a text size on the screen the window is on.
QFont PresentQAWindow::fontOfSize(TextSize size) const
{
    const QScreen* shown = screen();
    QFont sized = font();
    // pixelSize is given the screen height (0 without a screen) and a callback that returns the
    // line spacing of the font at a trial pixel size; the callback changes only its own copy of
    // the font, so sized is set just once, from the result.
    sized.setPixelSize(size.pixelSize(shown ? shown->geometry().height() : 0, [sized](int pixels) mutable {
        sized.setPixelSize(pixels);
        return QFontMetrics(sized).lineSpacing();
    }));
    return sized;
}

// The instructions, the statement and the answers in the text size of the sitting. The frames' titles and the
// help line stay at the normal size, leaving the room to the text the client reads. An answer's button is a
// square as tall as a line.
void PresentQAWindow::applyTextSize()
{
    // The default TextSize gives the normal size used for the frame titles and the help line.
    const QFont normal = fontOfSize(TextSize());
    m_picContainer->setFont(normal);
    m_msgPanel->setFont(normal);
    const QFont text = fontOfSize(m_textSize);
    m_txtInstructions->setFont(text);
    m_txtQuestion->setFont(text);
    // The bold state is applied again after the new font because setAnswerTextBold takes its font
    // from the question box, which has just been changed.
    const int side = QFontMetrics(text).lineSpacing();
    for (int i = 0; i <= LastAnswerIndex; ++i) {
        m_buttons[i]->setFixedSize(side, side);
        setAnswerTextBold(i, m_buttons[i]->hasFocus());
    }
}

void PresentQAWindow::showScreen(Screen screen)
{
    m_screen = screen;
    m_screens->setCurrentWidget(screen == Screen::Instructions ? static_cast<QWidget*>(m_fraInstructions)
                                : screen == Screen::Item       ? m_itemPage
                                                               : m_blankPage);
}

// ---- Loading, activation and closing ----------------------------------------------------------------------

void PresentQAWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; the narration and the first instructions are set up only the
    // first time.
    if (m_activated)
        return;
    m_activated = true;
    m_narration.PrepareNarration();
    // A resumed sitting starts with the instructions of the section it stopped in.
    const int screen = m_keeping.resumeItem > 0 ? m_sitting.section() : 0;
    m_generalInstructions = screen == 0;
    TestInstructions(screen);
    m_narration.PlayClip(instructionClip(screen));
    ResetMenuChoices(this, LastAnswerIndex);
    // The first journal entry is written as soon as the window shows, naming the item it stands
    // at.
    recordProgress(currentItem());
}

// Escape and any other reject do nothing, so the client cannot leave the test this way; only abort
// and finish close it.
void PresentQAWindow::reject() {}

void PresentQAWindow::closeEvent(QCloseEvent* event)
{
    // Close requests are ignored until closeWith has set m_closing.
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void PresentQAWindow::closeWith(int result)
{
    // The narration is closed before done(), so no clip goes on playing after the window returns.
    m_narration.close();
    m_closing = true;
    done(result);
}

void PresentQAWindow::abort()
{
    // The journal is removed on abort, so the sitting cannot be resumed.
    dropJournal();
    closeWith(Rejected);
}

// The focus rests on the window itself while the screen changes, so that no answer button holds it.
void PresentQAWindow::parkFocus()
{
    setFocus(Qt::OtherFocusReason);
}

// ---- The public operations
// ---------------------------------------------------------------------------------

void PresentQAWindow::GetNextQuestion()
{
    // Every call after the first advances the sitting; when next() reports no further item, the
    // answers are stored.
    if (m_firstCall) {
        m_firstCall = false;
    } else if (!m_sitting.next()) {
        finish();
        return;
    }
    showItem();
}

// The item the sitting has reached, after its section's instructions when it asks for them.
void PresentQAWindow::showItem()
{
    const QuestionItem& row = item();

    // Example: item 12 shows as "12. " followed by its statement.
    m_txtQuestion->setText(QString::number(row.id) + QStringLiteral(". ") + row.statement);
    for (int i = 0; i <= LastAnswerIndex; ++i) {
        // offers takes the answer number from 1, so panel i shows answer i + 1; a panel not
        // offered is hidden, which also takes it out of answerShown, the arrow keys and F5.
        const bool offered = row.offers(i + 1);
        m_panels[i]->setVisible(offered);
        m_answerTexts[i]->setText(offered ? row.answers[i] : QString());
        m_buttons[i]->setAccessibleName(offered ? row.answers[i] : QString());
    }
    // Back to the start, so that a long statement shows from its top.
    m_txtQuestion->moveCursor(QTextCursor::Start);

    // When the sitting asks for a section's instructions before this item, they are shown and
    // narrated first; the item waits behind them until Enter.
    if (const int screen = m_sitting.instructionsBefore(); screen > 0) {
        TestInstructions(screen);
        m_narration.PlayClip(instructionClip(screen));
    }
}

void PresentQAWindow::TestInstructions(int screen)
{
    // Clamped to 0..4, so any screen number picks one of the five texts.
    m_instructionScreen = std::clamp(screen, 0, InstructionScreenCount - 1);
    m_txtInstructions->clear();
    showScreen(Screen::Instructions);
    const QString& shown = m_material.instructions.at(m_instructionScreen);
    // The stored text has its lines broken by CR LF; it is flowed here, so the box wraps the
    // paragraphs at its own width and text size.
    m_txtInstructions->setPlainText(flowedInstructions(shown));
    m_txtInstructions->moveCursor(QTextCursor::Start);
    // The instructions box takes the focus, so Enter and the scroll keys reach the filter on it.
    m_txtInstructions->setFocus(Qt::OtherFocusReason);
}

int PresentQAWindow::currentItem() const
{
    return item().id;
}

int PresentQAWindow::currentSection() const
{
    return m_sitting.section();
}

int PresentQAWindow::response(int itemNumber) const
{
    return m_sitting.response(itemNumber);
}

// ---- Keys and focus
// -----------------------------------------------------------------------------------------

bool PresentQAWindow::eventFilter(QObject* watched, QEvent* event)
{
    // answerIndexOf tells the buttons and answer labels apart from the other watched objects.
    const int answer = answerIndexOf(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // handleKey returns true on every path, so every key press and release on a watched object
        // is consumed.
        return handleKey(watched, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        if (watched == m_txtQuestion)
            questionFocused();
        else if (watched == m_txtInstructions)
            m_msgPanel->setText(instructionHelp());
        else if (answer >= 0 && watched == m_buttons[answer])
            answerFocused(answer);
        break;
    case QEvent::FocusOut:
        if (watched == m_txtQuestion)
            setQuestionFocusColours(false);
        else if (answer >= 0 && watched == m_buttons[answer])
            answerLeft(answer);
        break;
    case QEvent::MouseButtonPress:
        // A press on an answer's text chooses that answer as its button would; the event is
        // consumed, so the label does nothing else with it.
        if (answer >= 0 && watched == m_answerTexts[answer]) {
            selectAnswer(answer);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void PresentQAWindow::keyPressEvent(QKeyEvent* event)
{
    handleKey(this, event); // the focus rests on the window while a screen changes: every key is swallowed
}

// Returns true when the key is used up; every key of this window is.
bool PresentQAWindow::handleKey(QObject* watched, QKeyEvent* key)
{
    // Releases are swallowed too, so no widget acts on the release of a key this window has used.
    if (key->type() != QEvent::KeyPress)
        return true;
    if (key->key() == Qt::Key_F5) {
        // F5 replays unless the answers are being stored; a held key does not restart the clip on
        // each repeat.
        if (!key->isAutoRepeat() && !m_finishing)
            replay();
        return true;
    }
    // Text-size keys work on every screen, even while storing is retried, and before the screen's
    // own keys.
    if (viewKey(watched, key))
        return true;
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (key->key() == Qt::Key_F10) {
        // Shift+Alt+F10 aborts the sitting at once; F10 on its own steps back one item, which
        // previousItem allows only on the item screen.
        if (modifiers.testFlag(Qt::ShiftModifier) && modifiers.testFlag(Qt::AltModifier))
            abort();
        else if (!key->isAutoRepeat())
            previousItem();
        return true;
    }
    if (m_finishing) {
        // The answers could not be stored: Enter tries again.
        if (isEnter(key->key()) && !key->isAutoRepeat())
            finish();
        return true;
    }
    if (watched == m_txtInstructions) {
        // Enter leaves the instructions only while that screen is up; at any other time a key
        // reaching the box does nothing.
        if (isEnter(key->key()) && !key->isAutoRepeat() && m_screen == Screen::Instructions)
            leaveInstructions();
        return true;
    }
    if (watched == m_txtQuestion) {
        // From the statement, Down and Tab go to the first answer; other keys on the statement do
        // nothing.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Tab)
            m_buttons[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    const int answer = answerIndexOf(watched);
    if (answer >= 0 && watched == m_buttons[answer])
        return answerKey(answer, key);
    return true;
}

// The keys that change how a screen shows, never what it shows: the text size on every screen, and the keys
// that scroll an instruction screen. True when the key was one of them.
bool PresentQAWindow::viewKey(QObject* watched, QKeyEvent* key)
{
    // A nonzero step from TextSize::stepOfKey marks a text-size key; the new size is applied to
    // every text at once and kept for the rest of the window.
    if (const int step = TextSize::stepOfKey(key->key(), key->modifiers()); step != 0) {
        m_textSize = step > 0 ? m_textSize.larger() : m_textSize.smaller();
        applyTextSize();
        return true;
    }
    // Scroll keys work only in the instructions box on the instructions screen; elsewhere Up and
    // Down go on to the screen's own keys.
    if (watched != m_txtInstructions || m_screen != Screen::Instructions)
        return false;
    const std::pair<int, QAbstractSlider::SliderAction> scrolls[] = {
        {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
    };
    for (const auto& [scrollKey, action] : scrolls) {
        if (key->key() == scrollKey) {
            // The scroll bar is driven directly because the filter keeps these keys from the box
            // itself.
            m_txtInstructions->verticalScrollBar()->triggerAction(action);
            return true;
        }
    }
    return false;
}

bool PresentQAWindow::answerKey(int index, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Only the answer the client has in view: a key still on its way to a button that lost the focus
        // while the screen changed answers nothing.
        if (!key->isAutoRepeat() && m_buttons[index]->hasFocus())
            selectAnswer(index);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Tab:
        moveFromAnswer(index, +1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        moveFromAnswer(index, -1);
        break;
    default:
        break;
    }
    return true;
}

// To the next (step +1) or previous (-1) answer shown, and past either end to the question.
void PresentQAWindow::moveFromAnswer(int index, int step)
{
    // Hidden answers are skipped. Example: on answer 0 with step -1 the loop ends at once and the
    // focus goes to the statement; with only answers 0 to 2 shown, Down on answer 2 goes to the
    // statement as well.
    for (int next = index + step; next >= 0 && next <= LastAnswerIndex; next += step) {
        if (answerShown(next)) {
            m_buttons[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
    m_txtQuestion->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void PresentQAWindow::leaveInstructions()
{
    // From the general instructions, Enter goes on to section 1's instructions; only from a
    // section's instructions does Enter show the item.
    if (m_generalInstructions) {
        m_generalInstructions = false;
        TestInstructions(1);
        m_narration.PlayClip(instructionClip(1));
        return;
    }
    // The focus is parked before the page changes, so that no answer button on the item page
    // receives a stray key.
    parkFocus();
    showScreen(Screen::Item);
    m_msgPanel->setText(questionHelp());
    // Every answer starts in plain text; from here the bold follows the focus.
    for (int i = 0; i <= LastAnswerIndex; ++i)
        setAnswerTextBold(i, false);
    m_txtQuestion->setFocus(Qt::OtherFocusReason);
}

void PresentQAWindow::questionFocused()
{
    // If the statement box gets the focus while the instructions are up, the focus goes back to
    // the instructions.
    if (m_screen == Screen::Instructions) {
        m_txtInstructions->setFocus(Qt::OtherFocusReason);
        return;
    }
    ResetMenuChoices(this, LastAnswerIndex);
    setQuestionFocusColours(true);
    m_msgPanel->setText(questionHelp());
    // Each time the statement takes the focus its clip plays again from the start, cutting off any
    // other.
    m_narration.PlayClip(statementClip());
}

void PresentQAWindow::answerFocused(int index)
{
    HighlightMenuChoice(this, LastAnswerIndex, index);
    setAnswerTextBold(index, true);
    m_msgPanel->setText(answerHelp());
    // Focusing an answer plays that answer's clip, after whatever was playing has been stopped.
    m_narration.PlayClip(answerClip(index));
}

void PresentQAWindow::answerLeft(int index)
{
    ResetMenuChoices(this, LastAnswerIndex);
    setAnswerTextBold(index, false);
}

QString PresentQAWindow::statementClip() const
{
    // The clip names in an item carry no extension; ".wav" is added here and in answerClip.
    return item().statementClip + QStringLiteral(".wav");
}

QString PresentQAWindow::answerClip(int index) const
{
    return item().answerClips[index] + QStringLiteral(".wav");
}

// The help lines tell of F5 only while there is sound to hear.
QString PresentQAWindow::instructionHelp() const
{
    const FixedTexts& texts = fixedTexts(m_spanish);
    return text(texts.instructionHelp) + (SoundOn() ? text(texts.replayInstructions) : QString()) +
           text(texts.instructionKeys);
}

QString PresentQAWindow::questionHelp() const
{
    const FixedTexts& texts = fixedTexts(m_spanish);
    return text(texts.questionHelp) + (SoundOn() ? text(texts.replayItem) : QString()) + text(texts.itemKeys);
}

QString PresentQAWindow::answerHelp() const
{
    const FixedTexts& texts = fixedTexts(m_spanish);
    // Without sound the answer help is answerHelpQuiet, in place of the answer help with its
    // replay hint.
    return (SoundOn() ? text(texts.answerHelp) + text(texts.replayItem) : text(texts.answerHelpQuiet)) +
           text(texts.itemKeys);
}

// F5: the narration of what is on screen again, from its start; the focus and the answers stay as they are.
void PresentQAWindow::replay()
{
    if (m_screen == Screen::Instructions) {
        m_narration.PlayClip(instructionClip(m_instructionScreen));
    } else if (m_screen == Screen::Item) {
        // On an item, F5 plays the statement, then each shown answer in order, queued by
        // PlayClips.
        QStringList clips{statementClip()};
        for (int i = 0; i <= LastAnswerIndex; ++i) {
            if (answerShown(i))
                clips.append(answerClip(i));
        }
        m_narration.PlayClips(clips);
    }
}

void PresentQAWindow::setQuestionFocusColours(bool focused)
{
    // Focused: black on cyan; otherwise white on blue.
    setTextColours(m_txtQuestion, focused ? QColor(Qt::black) : QColor(Qt::white),
                   focused ? QColor(Qt::cyan) : QColor(Qt::blue));
}

void PresentQAWindow::setAnswerTextBold(int index, bool bold)
{
    QLabel* label = m_answerTexts[index];
    QFont font = m_txtQuestion->font(); // the text size of the sitting, in bold or not
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    // Bold answer text is black, plain answer text white.
    palette.setColor(QPalette::WindowText, bold ? QColor(Qt::black) : QColor(Qt::white));
    label->setPalette(palette);
}

int PresentQAWindow::answerIndexOf(QObject* watched) const
{
    for (int i = 0; i <= LastAnswerIndex; ++i) {
        if (watched == m_buttons[i] || watched == m_answerTexts[i])
            return i;
    }
    return -1;
}

bool PresentQAWindow::answerShown(int index) const
{
    // isHidden, not isVisible: an answer counts as shown from showItem on, even while its page is
    // not the current one.
    return index >= 0 && index <= LastAnswerIndex && !m_panels[index]->isHidden();
}

// ---- Answering and moving back ----------------------------------------------------------------------------

void PresentQAWindow::selectAnswer(int index)
{
    // Choices are ignored off the item screen, while the answers are stored or the window closes,
    // and for hidden answers, so a late click or key cannot answer.
    if (m_screen != Screen::Item || m_finishing || m_closing || !answerShown(index))
        return;
    // choose takes the answer number from 1 and returns a note when this answer ends a part or the
    // test.
    const TestSitting::Note note = m_sitting.choose(index + 1);
    // The answer is kept before anything else happens: the client goes on at the next item.
    recordProgress(m_material.items.value(m_sitting.index() + 1, item()).id);
    parkFocus();
    const FixedTexts& texts = fixedTexts(m_spanish);
    if (note == TestSitting::Note::PartEnd) {
        m_narration.StopClip();
        // The blank page hides the item while the note box is up; the item page comes back for
        // what follows.
        showScreen(Screen::Blank);
        m_msgPanel->clear();
        MessageBox::show(this, text(texts.noteTitle), text(texts.partNote), MessageBox::NoIcon);
        showScreen(Screen::Item);
    }
    if (note == TestSitting::Note::TestEnd) {
        m_narration.StopClip();
        showScreen(Screen::Blank);
        m_msgPanel->setText(text(texts.finalHelp));
        // After the final note the screen stays blank; GetNextQuestion then stores the answers
        // when the sitting has no further item.
        MessageBox::show(this, text(texts.noteTitle), text(texts.finalNote), MessageBox::NoIcon);
    }
    GetNextQuestion();
    // The new statement gets the focus only when an item is showing; instructions or storing keep
    // the focus where they put it.
    if (m_screen == Screen::Item && !m_finishing && !m_closing)
        m_txtQuestion->setFocus(Qt::OtherFocusReason);
}

void PresentQAWindow::previousItem()
{
    if (m_screen != Screen::Item || m_finishing)
        return;
    // On the first item F10 only beeps.
    if (m_sitting.index() == 0) {
        QApplication::beep();
        return;
    }
    parkFocus();
    m_sitting.back();
    // The journal follows the step back, so a resume starts at the item now shown.
    recordProgress(currentItem());
    showItem();
    if (m_screen == Screen::Item)
        m_txtQuestion->setFocus(Qt::OtherFocusReason);
}

// ---- Storing the answers
// ------------------------------------------------------------------------------------

void PresentQAWindow::finish()
{
    // From here on, the answer, F5 and F10 keys are blocked, and Enter calls finish again (see
    // handleKey).
    m_finishing = true;
    showScreen(Screen::Blank);
    parkFocus();
    // The answers go into a copy of the client's record; the window closes Accepted only once the
    // store reports success.
    ClientRecord values = m_client.record;
    values.set(Field::Answers, m_sitting.answers());
    for (;;) {
        const StorageError error = m_store.saveClient(m_client, values);
        if (error.ok()) {
            dropJournal();
            closeWith(Accepted);
            return;
        }
        const MessageBox::Button choice = MessageBox::show(
            this, QStringLiteral("Client Not Saved"),
            QStringLiteral("The answers could not be written to the client file.\n\nError %1: %2\n%3\n\n"
                           "Put the data disk back and choose Retry. Cancel keeps the answers here; press "
                           "Enter to try again.")
                .arg(error.code())
                .arg(error.description(), error.detail),
            MessageBox::Critical, MessageBox::Retry | MessageBox::Cancel, MessageBox::Retry);
        // Cancel leaves the window blank with m_finishing set; Enter then starts the save again.
        if (choice != MessageBox::Retry)
            break;
    }
    m_msgPanel->setText(QStringLiteral("The answers are not stored yet. Press Enter to try again."));
}

// ---- The journal ------------------------------------------------------------------------------------------

void PresentQAWindow::recordProgress(int itemShown)
{
    // Without a journal nothing is kept.
    if (!m_keeping.journal)
        return;
    SittingProgress progress;
    progress.client = m_client.record;
    progress.language = m_material.language;
    progress.item = itemShown;
    progress.answers = m_sitting.answers();
    // The stop time comes from the sitting's clock when one is set, otherwise from the computer's.
    progress.stopped = m_keeping.clock ? m_keeping.clock->now() : QDateTime::currentDateTime();
    QString error;
    // A failed write is logged only the first time in a window; later failures are silent and the
    // test goes on.
    if (!m_keeping.journal->write(progress, &error) && !m_journalFailed) {
        m_journalFailed = true;
        qWarning("The on-screen test cannot be kept in %s: %s", qPrintable(m_keeping.journal->path()),
                 qPrintable(error));
    }
}

void PresentQAWindow::dropJournal()
{
    QString error;
    // A journal that cannot be removed is only logged; the window still closes.
    if (m_keeping.journal && !m_keeping.journal->remove(&error))
        qWarning("%s cannot be removed: %s", qPrintable(m_keeping.journal->path()), qPrintable(error));
}

} // namespace kvd
