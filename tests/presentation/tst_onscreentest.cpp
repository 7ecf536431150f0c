// Settling the language and reading what the test presents: the language window, the question tables and the
// instruction files, and the clear refusal of a deployment the test cannot be given from.

#include "PresentationFixture.h"

#include "presentation/SelectLanguageDialog.h"
#include "ui/MenuChoices.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using kvd::MessageBox;
using namespace kvdtest;
using namespace Qt::StringLiterals;

// Test class run by QTEST_MAIN. Each private slot is one test function, and a *_data slot feeds it
// rows. m_fixture is built inside each test rather than in init, because languageChoice builds it
// with an empty string list while unusableDeploymentIsRefused uses the default.
class TestOnScreenTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresentationFixture> m_fixture;

private Q_SLOTS:
    // Runs before every test function and before every data row, so no state left by one row
    // reaches the next.
    void init() { resetProgramState(); }
    // Drops the fixture after every row, so the next row builds its own.
    void cleanup() { m_fixture.reset(); }

    // Language tables are found by name in stored order; the window is shown only for two.
    void languageChoice_data()
    {
        // tables are the names written into the question database, and buttons the names the
        // window should offer, in that order. press is the index of the button chosen, and 3 is
        // the fourth button, the cancel. An empty language means prepare must refuse.
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("press"); // -1: no window expected
        QTest::addColumn<QString>("language");
        // One language: no window is expected, and the test takes English at once.
        QTest::newRow("English only")
            << QStringList{u"English"_s} << QStringList{u"English"_s} << -1 << u"English"_s;
        // French is neither Spanish nor any case of ENGLISH, so it is written as a plain table
        // that does not count. That leaves one language, no window, and the name as stored, upper
        // case included.
        QTest::newRow("ENGLISH and French")
            << QStringList{u"French"_s, u"ENGLISH"_s} << QStringList{u"ENGLISH"_s} << -1 << u"ENGLISH"_s;
        // The buttons follow the stored order of the tables, not a preferred language. Pressing 0
        // keeps the first button, Spanish.
        QTest::newRow("Spanish first") << QStringList{u"Spanish"_s, u"English"_s}
                                       << QStringList{u"Spanish"_s, u"English"_s} << 0 << u"Spanish"_s;
        // Pressing 1 means one Down arrow, from English to Spanish.
        QTest::newRow("English and Spanish, second")
            << QStringList{u"English"_s, u"Spanish"_s} << QStringList{u"English"_s, u"Spanish"_s} << 1
            << u"Spanish"_s;
        // Pressing 3 reaches the cancel button, so prepare returns false and no language is set.
        QTest::newRow("cancelled") << QStringList{u"English"_s, u"Spanish"_s}
                                   << QStringList{u"English"_s, u"Spanish"_s} << 3 << QString();
    }
    void languageChoice()
    {
        QFETCH(QStringList, tables);
        QFETCH(QStringList, buttons);
        QFETCH(int, press);
        QFETCH(QString, language);
        m_fixture = std::make_unique<PresentationFixture>(QStringList());
        // Names that kvd::isSpanish accepts, and English in any case, go through addLanguage with
        // sample content (the Spanish sample for Spanish). Any other name is written straight into
        // KVD32B.MDB with the English sample.
        for (const QString& table : tables) {
            if (kvd::isSpanish(table) || table.toUpper() == QLatin1String("ENGLISH"))
                m_fixture->addLanguage(table, sampleTable(kvd::isSpanish(table)));
            else
                writeQuestionTable(m_fixture->program.programFile("KVD32B.MDB"), table, sampleTable());
        }
        // The database is opened only after every table is written, so both the probe and the test
        // see all of them.
        m_fixture->openQuestions();

        // A separate dialog that is never shown only counts the languages it finds. For "ENGLISH
        // and French" the count is 1, because French is not counted.
        kvd::SelectLanguageDialog probe(m_fixture->program.state.questionDb);
        QCOMPARE(probe.LanguageCount(), int(buttons.size()));

        // Set inside the callback, to prove the window came up exactly when press is 0 or more.
        bool windowShown = false;
        if (press >= 0) {
            // Registered before prepare, so it is already in place when prepare opens the language
            // window.
            whenModalShown([&](QWidget* dialog) {
                // A failed check leaves the lambda early: the window must not stay open then.
                const auto closeAtEnd = qScopeGuard([dialog] {
                    if (dialog->isVisible())
                        static_cast<QDialog*>(dialog)->reject();
                });
                windowShown = true;
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                QCOMPARE(dialog->windowTitle(), u"Select Presentation Language"_s);
                auto* help = dialog->findChild<QLabel*>(u"MsgPanel"_s);
                // Buttons 0 to 3 are checked. One is visible for each language, plus the fourth;
                // with two languages, button 2 stays hidden.
                for (int i = 0; i < 4; ++i) {
                    auto* button = dialog->findChild<QPushButton*>(u"cmdMenuChoice_%1"_s.arg(i));
                    QCOMPARE(button->isVisible(), i < buttons.size() || i == 3);
                    if (i < buttons.size())
                        QCOMPARE(button->text(), buttons.at(i));
                }
                // The focus starts on the first language, and the help line names it.
                QCOMPARE(QApplication::focusWidget()->objectName(), u"cmdMenuChoice_0"_s);
                QCOMPARE(help->text(), u"Present in "_s + buttons.first());
                // Number of Down presses. For a language it is its index. For cancel it is the
                // number of languages: with two, Down goes from 0 to 1, then straight to 3.
                for (int i = 0; i < (press == 3 ? buttons.size() : press);
                     ++i) // the hidden button is skipped
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                // Once the focus is on the cancel button, the help line shows the cancel text
                // instead of a language.
                QCOMPARE(help->text(), press == 3 ? u"Cancel presentation"_s : u"Present in "_s + language);
                // Space chooses cancel and Return chooses a language, so both keys are exercised.
                QTest::keyClick(QApplication::focusWidget(), press == 3 ? Qt::Key_Space : Qt::Key_Return);
            });
        }
        kvd::OnScreenTest test(m_fixture->setup());
        // prepare(nullptr) returns true only when a language was settled, that is, when the
        // expected language is not empty.
        QCOMPARE(test.prepare(nullptr), !language.isEmpty());
        QCOMPARE(windowShown, press >= 0);
        QCOMPARE(test.language(), language);
        // Neither success nor cancel shows a message box.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // A deployment the test cannot be given from is refused before the client sits down, with the reason.
    void unusableDeploymentIsRefused_data()
    {
        // fault selects the damage done in the switch below. reason is the text expected after
        // "The test cannot be given: ". %1 in it is replaced with the program folder before
        // comparing.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        // The only table is renamed, so no table has a language name.
        QTest::newRow("no language table") << 0
                                           << u"the question database holds no question table named English "
                                              "or Spanish"_s;
        // The last sample row is removed, which leaves 160.
        QTest::newRow("a row missing") << 1
                                       << u"the question table English holds 160 items; it must hold items 1 "
                                          "to 161 in order"_s;
        // Swapping the list entries 4 and 5 (counted from 0) puts ID 6 in the fifth row, where
        // item 5 belongs.
        QTest::newRow("rows out of order") << 2
                                           << u"the question table English holds the ID \"6\" in row 5, "
                                              "where item 5 belongs"_s;
        // Item 162 is appended after the 161 sample items.
        QTest::newRow("a row too many")
            << 3 << u"the question table English holds more rows than items 1 to 161"_s;
        // The last of kvd::questionTableColumns is dropped, which this text names as ChoiceAudio5.
        QTest::newRow("a column missing") << 4 << u"the question table English has no column ChoiceAudio5"_s;
        // The statement of item 7 becomes blanks, so a statement of spaces counts as missing.
        QTest::newRow("an empty statement")
            << 5 << u"the question table English has no statement for item 7"_s;
        // The file is deleted, and the system's reason for the failed read is part of the text.
        QTest::newRow("no instruction file")
            << 6
            << u"the instruction texts %1/English-instructions.txt cannot be "
               "read (No such file or directory)"_s;
        // The section marker [Inst3] is renamed, so its text can no longer be found.
        QTest::newRow("an instruction text missing")
            << 7 << u"the instruction texts %1/English-instructions.txt has no text for Inst3"_s;
    }
    void unusableDeploymentIsRefused()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        m_fixture = std::make_unique<PresentationFixture>();
        const QString database = m_fixture->program.programFile("KVD32B.MDB");
        QList<QuestionRow> rows = sampleTable();
        switch (fault) {
        // An empty English table is written, then renamed through a second SQLite connection. The
        // QSqlDatabase object lives in the inner block because removeDatabase must not run while a
        // handle to that connection still exists.
        case 0:
            writeQuestionTable(database, u"English"_s, {});
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"rename"_s);
                db.setDatabaseName(database);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(u"ALTER TABLE English RENAME TO Questions"_s));
                db.close();
            }
            QSqlDatabase::removeDatabase(u"rename"_s);
            break;
        case 1:
            rows.removeLast();
            break;
        case 2:
            rows.swapItemsAt(4, 5);
            break;
        case 3:
            rows.append(sampleItem(162));
            break;
        case 5:
            rows[6].statement = u"  "_s;
            break;
        case 6:
            QFile::remove(m_fixture->program.programFile("English-instructions.txt"));
            break;
        case 7:
            m_fixture->writeInstructions(u"English"_s,
                                         englishInstructions().replace(u"[Inst3]"_s, u"[Inst2x]"_s));
            break;
        default:
            break;
        }
        // Faults 1 to 5 rewrite the English table from the altered rows, and fault 4 also leaves
        // out a column. Faults 0, 6 and 7 leave the table as written above or by the fixture.
        if (fault >= 1 && fault <= 5) {
            QStringList columns = kvd::questionTableColumns();
            if (fault == 4)
                columns.removeLast();
            writeQuestionTable(database, u"English"_s, rows, columns);
        }
        m_fixture->openQuestions();

        kvd::OnScreenTest test(m_fixture->setup());
        // prepare must refuse, and exactly one critical box must carry the reason.
        QVERIFY(!test.prepare(nullptr));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, u"Question Presentation"_s);
        QCOMPARE(shown[0].icon, MessageBox::Critical);
        QCOMPARE(shown[0].text, u"The test cannot be given: %1.\n\nThe new client has not been stored."_s.arg(
                                    reason.replace(u"%1"_s, m_fixture->program.programDir())));
        // present also refuses after a failed prepare, and the client file stays byte for byte as
        // it was.
        QVERIFY(!test.present(nullptr, m_fixture->newClient));
        QCOMPARE(readFile(m_fixture->program.clientFile()), m_fixture->fileBefore);
    }

    // The deployment's instruction file, laid out as the screens show it.
    void instructionLayout()
    {
        // Four texts: the general instructions, then the texts of sections 1, 2 and 3.
        kvd::InstructionTexts texts;
        texts[0] = QStringList{u" First paragraph."_s, QString(), u" Press the Enter key to begin."_s};
        // A 101-character line: a space, 40 'a', a space, 60 'b'. The expected screen breaks it at
        // the inner space, and the second part gets its own leading space.
        texts[1] = QStringList{u" %1"_s.arg(QString(40, u'a') + u' ' + QString(60, u'b'))};
        // The 36 leading blanks of the list entry survive the layout unchanged.
        texts[2] = QStringList{u" Rate:"_s, u"%1Rare or Never"_s.arg(QString(36, u' '))};
        texts[3] = QStringList{u" Four choices."_s};
        // English screens start with CR LF, and each section screen starts with "Section N" and a
        // blank line. Screen 4 shows texts[2] again, as instructionClip(4) naming Inst2.wav
        // agrees.
        const kvd::InstructionScreens english = kvd::InitInst(u"English"_s, texts);
        QCOMPARE(english[0], u"\r\n First paragraph.\r\n\r\n Press the Enter key to begin."_s);
        QCOMPARE(english[1], u"\r\nSection 1\r\n\r\n %1\r\n %2"_s.arg(QString(40, u'a'), QString(60, u'b')));
        QCOMPARE(english[4], u"\r\nSection 4\r\n\r\n Rate:\r\n%1Rare or Never"_s.arg(QString(36, u' ')));
        // The name is recognised as Spanish in upper case too. Spanish screens have no leading CR
        // LF, and their heading is "Sección".
        const kvd::InstructionScreens spanish = kvd::InitInst(u"SPANISH"_s, texts);
        QCOMPARE(spanish[0], u" First paragraph.\r\n\r\n Press the Enter key to begin."_s);
        QCOMPARE(spanish[3], u"Sección 3\r\n\r\n Four choices."_s);
        QCOMPARE(kvd::instructionClip(4), u"Inst2.wav"_s);
    }

    // The lines of a paragraph become one, for the window to wrap at its own width and text size; what is
    // laid out line by line keeps its lines.
    void flowedInstructions_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("shown");
        // The lines of one paragraph are joined with a space, CR LF becomes LF, and a blank line
        // stays as the paragraph break.
        QTest::newRow("English paragraph wrapped at 94")
            << u"\r\n Read each statement and choose the\r\n answer that fits you.\r\n\r\n Press Enter."_s
            << u"\n Read each statement and choose the answer that fits you.\n\n Press Enter."_s;
        // Lines with no leading space are joined the same way.
        QTest::newRow("Spanish lines broken by hand")
            << u"Sección 1\r\n\r\nDeben contestarse con «Cierto» o\r\n«Falso»."_s
            << u"Sección 1\n\nDeben contestarse con «Cierto» o «Falso»."_s;
        // Lines that start with a run of spaces are list entries and keep their breaks.
        QTest::newRow("list entries keep their lines")
            << u" Choose one of these:\r\n\r\n%1Rare or Never\r\n%1Sometimes\r\n\r\n Now."_s.arg(
                   QString(36, u' '))
            << u" Choose one of these:\n\n%1Rare or Never\n%1Sometimes\n\n Now."_s.arg(QString(36, u' '));
        // The line after an indented entry is not joined to it, even though it is not indented
        // itself.
        QTest::newRow("a line right after a list entry")
            << u"            1. casi nunca\r\nLuego oprima «Enter»."_s
            << u"            1. casi nunca\nLuego oprima «Enter»."_s;
        // Each indented line starts a paragraph of its own, so nothing is joined here.
        QTest::newRow("indented paragraphs") << u"Instrucciones\r\n     Varias oraciones.\r\n     Hay 161."_s
                                             << u"Instrucciones\n     Varias oraciones.\n     Hay 161."_s;
        // A line of nothing but spaces counts as blank and is kept as it is.
        QTest::newRow("blank lines of spaces stay") << u"a\r\n   \r\nb"_s << u"a\n   \nb"_s;
    }
    void flowedInstructions()
    {
        QFETCH(QString, screen);
        QFETCH(QString, shown);
        // flowedInstructions is a pure function of the screen text, so no window is needed.
        QCOMPARE(kvd::flowedInstructions(screen), shown);
    }

    // Where a clip is looked for: SndPath (backslashes accepted, relative to the program folder), then
    // KVDTest/sound/<language>/.
    void narrationFolder_data()
    {
        QTest::addColumn<QString>("sndPath");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folder");
        // "d:" is not absolute here, so it is joined under the program folder.
        QTest::newRow("drive letter") << u"d:"_s << u"Spanish"_s << u"/prog/d:/KVDTest/sound/Spanish/"_s;
        // Backslashes become slashes, and the trailing separator is not doubled.
        QTest::newRow("backslashes") << u"c:\\kvd\\wav\\"_s << u"English"_s
                                     << u"/prog/c:/kvd/wav/KVDTest/sound/English/"_s;
        // "." resolves to the program folder itself, with no "./" left in the path.
        QTest::newRow("program folder") << u"."_s << u"English"_s << u"/prog/KVDTest/sound/English/"_s;
        // An absolute SndPath ignores the program folder, and the language keeps the case it was
        // given.
        QTest::newRow("absolute") << u"/media/snd"_s << u"ENGLISH"_s
                                  << u"/media/snd/KVDTest/sound/ENGLISH/"_s;
    }
    void narrationFolder()
    {
        QFETCH(QString, sndPath);
        QFETCH(QString, language);
        QFETCH(QString, folder);
        QCOMPARE(kvd::NarrationFolder(u"/prog"_s, sndPath, language), folder);
    }
};

// Creates the application object and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOnScreenTest)
#include "tst_onscreentest.moc"
