#pragma once

#include "core/SittingJournal.h"
#include "core/TestSitting.h"
#include "core/TextSize.h"
#include "presentation/InstructionScreens.h"
#include "presentation/Narration.h"
#include "presentation/QuestionBank.h"
#include "presentation/TestTexts.h"
#include "records/AnswerSections.h"

#include <QDialog>
#include <QList>

#include <array>
#include <optional>

class QGroupBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace kvd {

class ClientStore;
class Clock;
struct EnteredClient;
class FittedTextBox;
class HelpLine;
class NarrationPlayer;

// What one on-screen test presents: the language, the 161 items of its question table and its instruction
// screens.
struct TestMaterial
{
    QString language;
    QList<QuestionItem> items;
    InstructionScreens instructions;
};

// How a sitting is kept against a power cut or a crash: the journal it is written to (dated by clock) after
// every answer, and, for a sitting that was broken off, the item it goes on at and the answers given before.
struct SittingKeeping
{
    std::optional<SittingJournal> journal; // none: the sitting is not kept
    const Clock* clock = nullptr;          // given with a journal
    int resumeItem = 0;                    // 0: the test starts at its beginning
    QString resumeAnswers;                 // with resumeItem, as the journal holds them
};

// frmPresentQA: the client takes the test at the keyboard. General instructions, then each section's
// instructions, its items one at a time and a note at its end, and after item 161 a final note; every
// instruction screen, statement and answer is narrated. The client it is given is saved with its answers to
// the client file (a new client is appended) only after item 161.
//
// Keys: Enter leaves an instruction screen; on the question, Down (or Tab) goes to the first answer; on an
// answer, Down/Right/Tab go to the next shown answer and Up/Left/Shift+Tab to the one before, and past either
// end back to the question, which narrates the statement again; Enter or Space chooses the focused answer;
// F10 shows the previous item; F5 narrates the screen again (the instructions, or the statement and then each
// of its answers) and changes nothing else. On every screen Ctrl+Plus (or Ctrl+=, or the keypad's plus) and
// Ctrl+Minus make the text a step larger or smaller (TextSize); on an instruction screen too long for the
// window, Up, Down, Page Up and Page Down scroll it. Everything else does nothing. Only Shift+Alt+F10 (the
// supervisor's abort, which drops the client) and the end of the test close the window: Escape and the window
// manager's close are refused. A held key repeats nothing that answers an item or leaves a screen.
//
// The window fills the screen. At any text size a statement shows whole, with no scrolling (its box grows
// with it) and every answer wraps to the width of the window.
//
// A kept sitting is written to its journal when the window is shown, after every answer (then at the item
// that comes next) and after every move back; the journal is removed when the answers are stored or the test
// is broken off. A journal that cannot be written is reported on the program's error output only: the client
// goes on. A resumed sitting starts with the instructions of its item's section, then that item.
//
// exec() is Accepted when the answers were written, Rejected after the abort.
class PresentQAWindow : public QDialog
{
    Q_OBJECT
public:
    // material.items must hold items 1 to 161 in order (readQuestionTable); narrationFolder is the
    // NarrationFolder of the language; textSize the size the text starts at.
    PresentQAWindow(ClientStore& store, EnteredClient& client, TestMaterial material, NarrationPlayer& player,
                    const QString& narrationFolder, TextSize textSize, SittingKeeping keeping = {},
                    QWidget* parent = nullptr);
    ~PresentQAWindow() override;

    QString Language() const { return m_material.language; }

    // Shows the next item (the first on the first call), with its section's instructions where a section
    // starts; after item 161 stores the answers and closes the window.
    void GetNextQuestion();
    // Shows instruction screen 0 (general) to 4 (section 4) and gives it the focus.
    void TestInstructions(int screen);

    int currentItem() const;      // the item on screen, 1..161
    int currentSection() const;   // 1..4
    int response(int item) const; // the answer chosen for item (1..5), 0 while unanswered
    bool SoundOn() const { return m_narration.SoundOn(); }
    bool instructionsShowing() const { return m_screen == Screen::Instructions; }
    TextSize textSize() const { return m_textSize; }

    void reject() override; // Escape: the client cannot leave the test

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Screen { Instructions, Item, Blank };

    void buildUi();
    void showScreen(Screen screen);
    bool handleKey(QObject* watched, QKeyEvent* key);
    bool viewKey(QObject* watched, QKeyEvent* key);
    QFont fontOfSize(TextSize size) const;
    void applyTextSize();
    bool answerKey(int index, QKeyEvent* key);
    void leaveInstructions();
    void questionFocused();
    void answerFocused(int index);
    void answerLeft(int index);
    void moveFromAnswer(int index, int step);
    void selectAnswer(int index);
    void previousItem();
    void abort();
    void finish();
    void recordProgress(int itemShown);
    void dropJournal();
    void closeWith(int result);
    void parkFocus();
    void setQuestionFocusColours(bool focused);
    void setAnswerTextBold(int index, bool bold);
    QString instructionHelp() const;
    QString questionHelp() const;
    QString answerHelp() const;
    void replay();
    QString statementClip() const; // the clip files of the item shown
    QString answerClip(int index) const;
    int answerIndexOf(QObject* watched) const;
    bool answerShown(int index) const;
    void showItem();
    const QuestionItem& item() const { return m_material.items.at(m_sitting.index()); }

    ClientStore& m_store;
    EnteredClient& m_client;
    TestMaterial m_material;
    TestSitting m_sitting; // which item is shown and the answers chosen
    Narration m_narration;
    bool m_spanish;
    SittingKeeping m_keeping;
    bool m_journalFailed = false; // reported once
    TextSize m_textSize;

    bool m_firstCall = true; // GetNextQuestion shows the first item as it is
    bool m_generalInstructions = false;
    int m_instructionScreen = 0; // the one shown last
    Screen m_screen = Screen::Instructions;
    bool m_finishing = false; // the last item is answered; the answers are being stored
    bool m_closing = false;
    bool m_activated = false;

    QWidget* m_picContainer = nullptr;
    QStackedLayout* m_screens = nullptr;
    QGroupBox* m_fraInstructions = nullptr;
    QGroupBox* m_fraQuestions = nullptr;
    QGroupBox* m_fraAnswer = nullptr;
    QWidget* m_itemPage = nullptr;
    QWidget* m_blankPage = nullptr;
    QPlainTextEdit* m_txtInstructions = nullptr;
    FittedTextBox* m_txtQuestion = nullptr;
    std::array<QFrame*, QuestionItem::AnswerSlots> m_panels{};
    std::array<QPushButton*, QuestionItem::AnswerSlots> m_buttons{};
    std::array<QLabel*, QuestionItem::AnswerSlots> m_answerTexts{};
    HelpLine* m_msgPanel = nullptr;
};

} // namespace kvd
