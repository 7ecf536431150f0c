// On-screen tests broken off by a power cut or a crash, offered again from their journals: continued at their
// statement with every answer given before, discarded, left for later, and the journals that must not be
// offered (damaged ones, and one whose client was stored already).

#include "../presentation/PresentationFixture.h"
#include "AppFixture.h"
#include "EntryTyping.h"
#include "ModalScript.h"
#include "app/AddClientWorkflow.h"
#include "app/MainWindow.h"
#include "core/SittingJournal.h"
#include "records/ClientStore.h"

#include <QFile>

using kvd::Field;
using kvd::MessageBox;
using kvd::SittingJournal;
using kvd::SittingProgress;

using namespace kvdtest;
using namespace Qt::StringLiterals;

namespace {

// The statement at which the journal's sitting stopped. The items before it have answers; this
// item and the ones after it do not.
constexpr int StoppedAt = 87;

// Ann Lee's sitting, stopped at item 87 with 86 answers.
SittingProgress stoppedSitting(const kvd::ClientRecord& client)
{
    // Builds the journal contents from the given client, with English as the language.
    SittingProgress progress;
    progress.client = client;
    progress.language = u"English"_s;
    progress.item = StoppedAt;
    for (int item = 1; item <= kvd::ItemCount; ++item)
        progress.answers += item < StoppedAt ? QChar(u'1' + item % 2) : QChar(u'0');
    progress.stopped = QDateTime(QDate(2024, 3, 4), QTime(14, 5));
    return progress;
}

// The offer box for the standard journal must begin with this text.
const QString Offer = u"The on-screen test of Ann Lee stopped at statement 87 on 03/04/2024. Continue it?"_s;

} // namespace

class TestStoppedSittings : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresentationFixture> m_fixture;

    // Writes a journal under the given name in the program folder. A write failure stops the whole
    // run through qFatal, since no case can go on without its journal.
    SittingJournal writeJournal(const QString& name, const SittingProgress& progress)
    {
        const SittingJournal journal(m_fixture->program.programFile(name.toLatin1().constData()));
        QString error;
        if (!journal.write(progress, &error))
            qFatal("cannot write %s: %s", qPrintable(journal.path()), qPrintable(error));
        return journal;
    }
    int journalsLeft() const { return int(SittingJournal::inFolder(m_fixture->program.programDir()).size()); }

private Q_SLOTS:
    void init()
    {
        resetProgramState();
        // Each case gets a fresh fixture built with English and Spanish, with its questions
        // opened.
        m_fixture = std::make_unique<PresentationFixture>(QStringList{u"English"_s, u"Spanish"_s});
        m_fixture->openQuestions();
    }
    // Releases the fixture before the next case builds its own.
    void cleanup() { m_fixture.reset(); }

    // Continue: the secret code, the ready prompt, the instructions of section 1 and then item 87, with the
    // answers before kept; the client is stored with all of them, the journal removed, and the code asked
    // again before the program is given back.
    void continuedSittingStoresEveryAnswer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ready");
        QTest::newRow("English") << u"English"_s << u"Press the Enter key when ready to continue."_s;
        QTest::newRow("Spanish") << u"Spanish"_s
                                 << u"Oprima la tecla «Enter» cuando esté listo para seguir."_s;
    }
    void continuedSittingStoresEveryAnswer()
    {
        QFETCH(QString, language);
        QFETCH(QString, ready);
        SittingProgress progress = stoppedSitting(m_fixture->newClient.record);
        progress.language = language;
        const SittingJournal journal = writeJournal(u"SITTING-20240304140500.JNL"_s, progress);
        // Starts from the 86 answers given before the stop; each item answered below appends one
        // '1'.
        QString expected = progress.answers.left(StoppedAt - 1);
        MessageBox::presetChoices({u"Continue"_s});
        ModalScript script;
        // The first modal is the secret-code prompt, answered with K.
        script.then([](QWidget*) { confirmInFocus(u"K"_s); })
            .then([&](QWidget* test) {
                QCOMPARE(test->objectName(), u"frmPresentQA"_s);
                auto* window = static_cast<kvd::PresentQAWindow*>(test);
                QVERIFY(QTest::qWaitForWindowActive(test));
                // The resumed test opens on instructions, and Return leaves them and lands on item
                // 87.
                QVERIFY(window->instructionsShowing());
                QCOMPARE(window->Language(), language);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(window->currentItem(), StoppedAt);
                // Item 86's earlier answer, the character at index 85, must be restored: the digit
                // 1 here.
                QCOMPARE(window->response(StoppedAt - 1), progress.answers.at(StoppedAt - 2).digitValue());
                for (int item = StoppedAt; item <= kvd::ItemCount; ++item) {
                    // Any instructions screen met on the way is passed with Return before the item
                    // is answered.
                    if (window->instructionsShowing())
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    // Down then Return answers the item, and the expected string records that
                    // answer as '1'.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    expected += u'1';
                }
            })
            .then([](QWidget* prompt) {
                QCOMPARE(prompt->objectName(), u"frmMyInputBox"_s);
                // The code is asked again before the program is given back, this time typed in
                // lower case.
                confirmInFocus(u"k"_s);
            });
        kvd::AddClientWorkflow workflow(m_fixture->program.state, m_fixture->narration(),
                                        QDate::currentDate());
        // Choosing Continue makes this return true; the full-disk case shows it stays true even
        // when nothing could be stored.
        QVERIFY(workflow.offerStoppedSittings(nullptr));

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        const auto shown = MessageBox::takeShown();
        // At least the offer and the ready prompt; any later boxes are not checked here.
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown[0].title, u"On-Screen Test Not Finished"_s);
        QVERIFY2(shown[0].text.startsWith(Offer + u"\n\n"_s), qPrintable(shown[0].text));
        QCOMPARE(shown[0].choices, (QStringList{u"&Continue"_s, u"&Discard"_s, u"&Later"_s}));
        QCOMPARE(shown[1].text, ready);
        // Stored as client 3, after the two clients the fixture already holds.
        QCOMPARE(workflow.storedClient(), 3);
        const kvd::ClientRecord stored = m_fixture->store().client(3);
        QCOMPARE(stored.trimmed(Field::Name), u"Ann Lee"_s);
        QCOMPARE(stored.get(Field::Answers), expected);
        QVERIFY(!QFile::exists(journal.path()));
    }

    // Discard and Later, with the secret code typed or the prompt cancelled: only a discard the code allows
    // removes the journal; nothing is stored either way, and the entry method window comes next.
    void discardAndLater_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("codeAsked");
        QTest::addColumn<bool>("codeGiven");
        QTest::addColumn<bool>("kept");
        // Discard removes the journal only when the code is typed afterwards. Cancelling the code
        // prompt keeps it, for Continue as well, and Later asks for no code.
        QTest::newRow("Discard") << u"Discard"_s << true << true << false;
        QTest::newRow("Discard, code cancelled") << u"Discard"_s << true << false << true;
        QTest::newRow("Continue, code cancelled") << u"Continue"_s << true << false << true;
        QTest::newRow("Later") << u"Later"_s << false << false << true;
    }
    void discardAndLater()
    {
        QFETCH(QString, choice);
        QFETCH(bool, codeAsked);
        QFETCH(bool, codeGiven);
        QFETCH(bool, kept);
        const SittingJournal journal =
            writeJournal(u"SITTING-20240304140500.JNL"_s, stoppedSitting(m_fixture->newClient.record));
        MessageBox::presetChoices({choice});
        ModalScript script;
        if (codeAsked) {
            script.then([codeGiven](QWidget* prompt) {
                QCOMPARE(prompt->objectName(), u"frmMyInputBox"_s);
                if (codeGiven)
                    confirmInFocus(u"K"_s);
                else
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
        }
        kvd::AddClientWorkflow workflow(m_fixture->program.state, m_fixture->narration(),
                                        QDate::currentDate());
        // No row stores a client, so each returns false.
        QVERIFY(!workflow.offerStoppedSittings(nullptr));
        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(QFile::exists(journal.path()), kept);
        QCOMPARE(m_fixture->store().count(), 2);
        // The client file must be byte-for-byte unchanged.
        QCOMPARE(readFile(m_fixture->program.clientFile()), m_fixture->fileBefore);
    }

    // A damaged journal is reported and set aside, never offered; one whose client is in the client file with
    // every answer (the program stopped between storing it and removing the journal) is removed unasked; the
    // next sound journal is still offered.
    void journalsNotOffered()
    {
        // A finished sitting: every item answered '2'.
        SittingProgress done = stoppedSitting(m_fixture->newClient.record);
        done.item = kvd::ItemCount;
        done.answers = QString(kvd::ItemCount, u'2');
        kvd::ClientRecord stored = done.client;
        stored.set(Field::Answers, done.answers);
        kvd::EnteredClient client{stored, 0};
        // The client is stored first, so the journal written next describes a client already in
        // the file.
        QVERIFY(m_fixture->store().saveClient(client, stored).ok());
        const SittingJournal storedJournal = writeJournal(u"SITTING-20240304140000.JNL"_s, done);
        const SittingJournal damaged = writeJournal(u"SITTING-20240304140100.JNL"_s, done);
        QFile file(damaged.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Cutting the second journal to half its length makes it unreadable.
        QVERIFY(file.resize(file.size() / 2));
        file.close();
        const SittingJournal sound =
            writeJournal(u"SITTING-20240304140500.JNL"_s, stoppedSitting(m_fixture->newClient.record));

        // Ok dismisses the damage report, and Later answers the single offer.
        MessageBox::presetAnswers({MessageBox::Ok});
        MessageBox::presetChoices({u"Later"_s});
        kvd::AddClientWorkflow workflow(m_fixture->program.state, m_fixture->narration(),
                                        QDate::currentDate());
        QVERIFY(!workflow.offerStoppedSittings(nullptr));

        const auto shown = MessageBox::takeShown();
        // Two boxes: the report on the damaged journal and the offer for the sound one. The
        // journal whose client is already stored raises no box.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, u"Test Journal Damaged"_s);
        QCOMPARE(shown[0].text,
                 u"The journal of an on-screen test that was broken off, SITTING-20240304140100.JNL, "
                 "cannot be read: it was cut short or changed after it was written.\n\nIt has been "
                 "set aside as SITTING-20240304140100.BAD. No client has been stored from it."_s);
        QVERIFY(shown[1].text.startsWith(Offer));
        QVERIFY(!QFile::exists(storedJournal.path()));
        QVERIFY(!QFile::exists(damaged.path()));
        QVERIFY(QFile::exists(m_fixture->program.programFile("SITTING-20240304140100.BAD")));
        QVERIFY(QFile::exists(sound.path()));
        // The two fixture clients plus the one stored above; nothing new is added.
        QCOMPARE(m_fixture->store().count(), 3);
    }

    // A full data disk cannot take the client: the supervisor is told, and the journal waits for another
    // disk.
    void fullDiskKeepsTheJournal()
    {
        // Fills the store up to MaxClients so the resumed client has no room.
        for (int n = m_fixture->store().count(); n < kvd::ClientStore::MaxClients; ++n) {
            kvd::EnteredClient client{completeClient(u"Filler %1"_s.arg(n)), 0};
            QVERIFY(m_fixture->store().saveClient(client, client.record).ok());
        }
        const SittingJournal journal =
            writeJournal(u"SITTING-20240304140500.JNL"_s, stoppedSitting(m_fixture->newClient.record));
        MessageBox::presetChoices({u"Continue"_s});
        ModalScript script;
        script.then([](QWidget*) { confirmInFocus(u"K"_s); });
        kvd::AddClientWorkflow workflow(m_fixture->program.state, m_fixture->narration(),
                                        QDate::currentDate());
        // Continue was chosen, so the call returns true even though storedClient stays 0.
        QVERIFY(workflow.offerStoppedSittings(nullptr));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        // The second box is the full-disk notice; the first is the offer.
        QVERIFY(shown[1].text.startsWith(u"This data disk already holds 50 clients"_s));
        QVERIFY(QFile::exists(journal.path()));
        QCOMPARE(workflow.storedClient(), 0);
    }

    // The main window offers them once its menu is up, and takes the menu back afterwards.
    void mainWindowOffersThem()
    {
        const SittingJournal journal =
            writeJournal(u"SITTING-20240304140500.JNL"_s, stoppedSitting(m_fixture->newClient.record));
        DeviceDoubles devices;
        kvd::MainWindow window(m_fixture->program.state, devices.devices());
        // The main menu must be up before the offer is made.
        window.openMainMenu();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBox::presetChoices({u"Discard"_s});
        ModalScript script;
        script.then([](QWidget*) { confirmInFocus(u"K"_s); });
        window.offerStoppedSittings();
        QVERIFY(script.finished());
        QVERIFY(MessageBox::takeShown().first().text.startsWith(Offer));
        QVERIFY(!QFile::exists(journal.path()));
        // The menu's first choice is visible again once the offer is done.
        QVERIFY(window.findChild<QWidget*>(u"cmdMenuChoice_0"_s)->isVisible());

        window.offerStoppedSittings(); // none left: nothing is asked
        QVERIFY(MessageBox::takeShown().isEmpty());
    }
};

QTEST_MAIN(TestStoppedSittings)
#include "tst_stoppedsittings.moc"
