// Verification by a second keying: a pass that matches, a pass with a difference and its correction pass,
// the digits each section takes, Backspace, Cancel and a client file that cannot be written.

#include "PaperFixture.h"
#include "paperentry/VerifyForm.h"
#include "ui/FieldEntry.h"

#include <QLineEdit>
#include <QPushButton>

using kvd::Field;
using kvd::VerifyForm;
using namespace kvdtest;

namespace {

// Answers held on Bob's record. Every test keys against it, and a second keying that matches it
// exactly needs no correction pass.
const QString Stored = validAnswers();

// The object name must exist on the form; findChild returns null otherwise, and this helper
// dereferences the result unchecked.
QString label(VerifyForm& form, const char* name)
{
    return form.findChild<QLabel*>(QLatin1String(name))->text();
}

QString box(VerifyForm& form, const char* name)
{
    return form.findChild<QLineEdit*>(QLatin1String(name))->text();
}

// The window as the supervisor sees it: "current label|previous label=previous box".
QString position(VerifyForm& form)
{
    // Before anything is keyed this reads "Question #1|=", because the previous label and box are
    // both empty. After 160 keys it reads "Question #161|Question #160=" followed by Stored[159].
    return label(form, "lblCurQuestion") + u'|' + label(form, "lblPrevQuestion") + u'=' +
           box(form, "txtPrevQuestion");
}

QString answersOnFile(const PaperFixture& fixture, int record)
{
    // A record keeps its answers at byte 90, one byte per question, for ItemCount bytes. With 161
    // questions that ends before byte 251, which is where the untouched tail checked in
    // aDifferenceIsKeyedAgain begins.
    return QString::fromLatin1(recordOf(fixture.file(), record).mid(90, kvd::ItemCount));
}

} // namespace

class TestVerifyForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<PaperFixture> m_fixture;
    // Opened on record 2 of the fixture's store.
    std::unique_ptr<VerifyForm> m_form;
    // Client file bytes taken after loading and before any keying; tests compare against it to
    // prove nothing was written.
    QByteArray m_before;
    // Counts calls through the store's write hook, so a write that leaves the file byte-for-byte
    // the same still shows up.
    int m_writes = 0;

    // Bob (record 2) holds the stored answers; the window is open on him. Every write is counted.
    void open()
    {
        m_fixture = std::make_unique<PaperFixture>();
        // Ann is record 1 and Bob record 2, so records are numbered from 1.
        QVERIFY(m_fixture->load(
            {completeClient(QStringLiteral("Ann")), clientWithAnswers(QStringLiteral("Bob"), Stored)}));
        m_before = m_fixture->file();
        m_writes = 0;
        // The wrapper counts each write and then still performs the real pwrite, so the file on
        // disk changes as normal.
        m_fixture->store.setFileCalls({[this](int fd, const void* bytes, size_t size, off_t offset) {
                                           ++m_writes;
                                           return ::pwrite(fd, bytes, size, offset);
                                       },
                                       {}});
        m_form = std::make_unique<VerifyForm>(m_fixture->store, 2);
        QVERIFY(showActive(m_form.get()));
        // Keying starts in the current-question box; keyIn sends keys to whatever has focus.
        QCOMPARE(focused()->objectName(), QStringLiteral("txtCurQuestion"));
    }

private Q_SLOTS:
    // Clears recorded message boxes so each test sees only the ones it caused.
    void init() { resetMessages(); }
    void cleanup()
    {
        // The form is destroyed before the fixture, so it never outlives the store it was opened
        // on.
        m_form.reset();
        m_fixture.reset();
    }

    void keyingTheStoredAnswersChangesNothing()
    {
        open();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Test Data Input Verification"));
        QCOMPARE(position(*m_form), QStringLiteral("Question #1|="));
        QCOMPARE(
            helpLine(m_form.get(), "pnlMessage"),
            QStringLiteral("Enter response data from answer sheet. Press Backspace for previous question."));
        keyIn(Stored.left(160));
        QCOMPARE(position(*m_form), QStringLiteral("Question #161|Question #160=") + Stored.at(159));
        // The first 160 keys write nothing; the record is only written when the pass completes.
        QCOMPARE(m_writes, 0);
        keyIn(Stored.right(1));

        QCOMPARE(shownMessages(),
                 QStringList{QStringLiteral(
                     "Data Verification.|Data Verification complete. No corrections needed.")});
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QVERIFY(!m_form->isVisible());
        // Completing a pass with no difference still writes once, but the bytes match the
        // snapshot.
        QCOMPARE(m_writes, 1);
        QCOMPARE(m_fixture->file(), m_before);
    }

    // One response keyed differently (question 40) is keyed a third time; that response is stored.
    void aDifferenceIsKeyedAgain_data()
    {
        QTest::addColumn<QChar>("third");
        QTest::newRow("third keying as stored") << Stored.at(39);
        // Question 40 is in section 1, which takes 0 to 2, so both 1 and 2 are legal and this
        // always differs from the stored digit.
        QTest::newRow("third keying as the second") << QChar(Stored.at(39) == u'1' ? u'2' : u'1');
        QTest::newRow("third keying no answer") << QChar(u'0');
    }
    void aDifferenceIsKeyedAgain()
    {
        QFETCH(QChar, third);
        open();
        QString second = Stored;
        second[39] = Stored.at(39) == u'1' ? u'2' : u'1';
        keyIn(second);

        QCOMPARE(shownMessages(),
                 QStringList{QStringLiteral(
                     "Data Corrections|Data Correction needed. Please correct the following questions.")});
        QVERIFY(m_form->isVisible());
        // The correction pass lists only questions whose two keyings differ; here that is just
        // question 40.
        QVERIFY(m_form->correctionMode());
        QCOMPARE(m_form->questionList(), QList<int>{40});
        QCOMPARE(position(*m_form), QStringLiteral("Question #40|="));
        QCOMPARE(focused()->objectName(), QStringLiteral("txtCurQuestion"));
        // Nothing is written until the correction pass is keyed.
        QCOMPARE(m_writes, 0);
        QCOMPARE(m_fixture->file(), m_before);

        // The third keying decides the stored value, whichever earlier keying it agrees with, and
        // even when it is 0.
        keyIn(QString(third));
        QCOMPARE(shownMessages(),
                 QStringList{QStringLiteral("Data Verification|Data Verification complete.")});
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QString expected = Stored;
        expected[39] = third;
        QCOMPARE(answersOnFile(*m_fixture, 2), expected);
        QCOMPARE(m_fixture->store.client(2).get(Field::Answers), expected);
        const QByteArray after = m_fixture->file();
        // Only bytes 90 to 250 of record 2 may change; record 1, record 2's head and its tail stay
        // as they were.
        QCOMPARE(after.size(), m_before.size());
        QCOMPARE(recordOf(after, 1), recordOf(m_before, 1));
        QCOMPARE(recordOf(after, 2).left(90), recordOf(m_before, 2).left(90));
        QCOMPARE(recordOf(after, 2).mid(251), recordOf(m_before, 2).mid(251));
    }

    // Section 1 takes 0 to 2, the later sections 0 to 4; anything else beeps and is dropped.
    void digitsPerSection_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("taken");
        // Section 1 runs through question 88, so 3 is refused at 10 and 88 but taken from 89.
        QTest::newRow("10: 2") << 10 << int(Qt::Key_2) << true;
        QTest::newRow("10: 0") << 10 << int(Qt::Key_0) << true;
        QTest::newRow("10: 3 beeps") << 10 << int(Qt::Key_3) << false;
        QTest::newRow("88: 3 beeps") << 88 << int(Qt::Key_3) << false;
        QTest::newRow("89: 3") << 89 << int(Qt::Key_3) << true;
        QTest::newRow("100: 4") << 100 << int(Qt::Key_4) << true;
        // 161 is the last question; 5 is beyond every section's range.
        QTest::newRow("161: 5 beeps") << 161 << int(Qt::Key_5) << false;
        QTest::newRow("letter beeps") << 100 << int(Qt::Key_A) << false;
        QTest::newRow("Enter beeps") << 100 << int(Qt::Key_Return) << false;
        QTest::newRow("Escape beeps") << 100 << int(Qt::Key_Escape) << false;
    }
    void digitsPerSection()
    {
        QFETCH(int, question);
        QFETCH(int, key);
        QFETCH(bool, taken);
        open();
        // Keys the stored answers for every earlier question to reach the one under test; for 161
        // that is 160 keys.
        keyIn(Stored.left(question - 1));
        QCOMPARE(label(*m_form, "lblCurQuestion"), QStringLiteral("Question #%1").arg(question));
        const int beeps = kvd::FieldEntry::beepCount();

        QTest::keyClick(focused(), Qt::Key(key));

        QVERIFY(m_form->isVisible());
        // The box is empty either way: a taken key moves to the next question, and a refused one
        // is dropped.
        QCOMPARE(box(*m_form, "txtCurQuestion"), QString());
        if (taken) {
            QCOMPARE(kvd::FieldEntry::beepCount(), beeps);
            // A taken key at the last question ends the pass, so the position is only checked
            // before it. Qt::Key_0 to Key_9 share their codes with the characters '0' to '9', so
            // QChar(key) gives the digit keyed.
            if (question < kvd::ItemCount)
                QCOMPARE(position(*m_form), QStringLiteral("Question #%1|Question #%2=%3")
                                                .arg(question + 1)
                                                .arg(question)
                                                .arg(QChar(key)));
        } else {
            QCOMPARE(kvd::FieldEntry::beepCount(), beeps + 1);
            QCOMPARE(label(*m_form, "lblCurQuestion"), QStringLiteral("Question #%1").arg(question));
        }
        QVERIFY(shownMessages().isEmpty());
    }

    // Backspace goes back to the question before and shows the one before that; at the first question it
    // beeps. A response keyed wrongly and keyed again after Backspace counts as keyed again.
    void backspaceReturnsToTheQuestionBefore()
    {
        open();
        QString keyed = Stored.left(5);
        // Question 5 is keyed as 0 here, whatever Bob has stored there.
        keyed[4] = u'0';
        keyIn(keyed);
        QCOMPARE(position(*m_form), QStringLiteral("Question #6|Question #5=0"));
        QTest::keyClick(focused(), Qt::Key_Backspace);
        // Backspace from question 6 reopens question 5 with an empty box, and shows question 4 as
        // the previous one.
        QCOMPARE(position(*m_form), QStringLiteral("Question #5|Question #4=") + Stored.at(3));
        QCOMPARE(box(*m_form, "txtCurQuestion"), QString());

        const int beeps = kvd::FieldEntry::beepCount();
        // Four more presses walk from question 5 back to 1 without a beep; only a press at
        // question 1 beeps.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(focused(), Qt::Key_Backspace);
        QCOMPARE(position(*m_form), QStringLiteral("Question #1|="));
        QCOMPARE(kvd::FieldEntry::beepCount(), beeps);
        QTest::keyClick(focused(), Qt::Key_Backspace);
        QCOMPARE(kvd::FieldEntry::beepCount(), beeps + 1);
        QCOMPARE(position(*m_form), QStringLiteral("Question #1|="));

        // Keying the full stored answers from question 1 replaces the earlier 0 at question 5, so
        // the pass matches and no correction is needed.
        keyIn(Stored);
        QCOMPARE(shownMessages(),
                 QStringList{QStringLiteral(
                     "Data Verification.|Data Verification complete. No corrections needed.")});
        QCOMPARE(m_fixture->file(), m_before);
    }

    void cancelLeavesTheStoredAnswers_data()
    {
        QTest::addColumn<int>("keyed");
        QTest::addColumn<bool>("closeWindow");
        // Rows key 0, 80 or 161 zeros. The full 161 completes the first pass and, as the
        // comparison below requires, lands in correction mode.
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("half way") << 80 << false;
        QTest::newRow("in the correction pass") << 161 << false;
        QTest::newRow("window closed in the correction pass") << 161 << true;
    }
    void cancelLeavesTheStoredAnswers()
    {
        QFETCH(int, keyed);
        QFETCH(bool, closeWindow);
        open();
        const kvd::ClientRecord bob = m_fixture->store.client(2);
        keyIn(QString(keyed, u'0'));
        QCOMPARE(m_form->correctionMode(), keyed == kvd::ItemCount);
        // Drains the correction-pass message so the later empty check only sees what Cancel shows.
        shownMessages();

        auto* cancel = m_form->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        if (closeWindow) {
            m_form->close();
        } else {
            // Tab moves focus from the answer box to Cancel, which swaps the help line.
            QTest::keyClick(focused(), Qt::Key_Tab);
            QCOMPARE(focused(), cancel);
            QCOMPARE(helpLine(m_form.get(), "pnlMessage"),
                     QStringLiteral("Press Enter to Cancel Data Verification and return to Main Menu"));
            QTest::keyClick(cancel, Qt::Key_Return);
        }
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        QVERIFY(shownMessages().isEmpty());
        // Cancel writes nothing at any stage, and Bob's in-memory record keeps its earlier value.
        QCOMPARE(m_writes, 0);
        QCOMPARE(m_fixture->file(), m_before);
        QCOMPARE(m_fixture->store.client(2), bob);
    }

    // A client file that cannot be written is reported; the window stays at the last question with
    // everything keyed, and keying it again once the disk is back writes the answers.
    void failedWriteKeepsWhatWasKeyed_data()
    {
        QTest::addColumn<bool>("difference");
        QTest::newRow("no difference") << false;
        QTest::newRow("after the correction pass") << true;
    }
    void failedWriteKeepsWhatWasKeyed()
    {
        QFETCH(bool, difference);
        open();
        const kvd::ClientRecord bob = m_fixture->store.client(2);
        QString second = Stored;
        // A 0 at question 40 must lead to a correction pass here; the row expects one.
        if (difference)
            second[39] = u'0';
        // Everything but the last key goes in while the disk is writable, so only the final write
        // fails.
        keyIn(second.left(160));
        if (difference) {
            keyIn(second.right(1));
            QCOMPARE(shownMessages().size(), 1); // the correction pass begins
        }
        m_fixture->protectDisk(true);
        // In the correction pass question 40 is the only one open, and keying 0 agrees with the
        // second keying.
        const QString lastKey = difference ? QStringLiteral("0") : second.right(1);
        keyIn(lastKey);

        // Taken directly rather than through shownMessages so the title and text can be checked
        // separately.
        const auto shown = kvd::MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Client Not Saved"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("Error 70: Permission denied")),
                 qPrintable(shown[0].text));
        QVERIFY(m_form->isVisible());
        // The window stays on the question whose keying triggered the write: 40 in the correction
        // pass, 161 otherwise.
        QCOMPARE(label(*m_form, "lblCurQuestion"),
                 difference ? QStringLiteral("Question #40") : QStringLiteral("Question #161"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txtCurQuestion"));
        // The failed write leaves both Bob's record in the store and the file untouched.
        QCOMPARE(m_fixture->store.client(2), bob);
        QCOMPARE(m_fixture->file(), m_before);

        m_fixture->protectDisk(false);
        // Keying the same last response again, once the disk is writable, retries the write and
        // completes verification with a single message.
        keyIn(lastKey);
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QCOMPARE(shownMessages().size(), 1);
        QString expected = Stored;
        if (difference)
            expected[39] = u'0';
        QCOMPARE(answersOnFile(*m_fixture, 2), expected);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestVerifyForm)
#include "tst_verifyform.moc"
