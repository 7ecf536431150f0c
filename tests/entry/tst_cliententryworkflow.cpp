// One client's way through client information, court history and the answers step, in each mode, confirmed
// or left at each window; the client file and the store afterwards.

#include "../app/EntryTyping.h"
#include "EntryFixture.h"
#include "ModalScript.h"
#include "entry/ClientEntryWorkflow.h"

using kvd::ClientEntryWorkflow;
using kvd::EntryMode;
using kvd::Field;
using namespace kvdtest;

// The mode and outcome types are declared as metatypes so they can serve as QTest data columns and
// be read with QFETCH.
Q_DECLARE_METATYPE(kvd::EntryMode)
Q_DECLARE_METATYPE(kvd::ClientEntryWorkflow::Outcome)

namespace {

enum Stop { CancelInformation, CancelCourtHistory, AnswersNotStored, AnswersStored };

// Confirms a window as it opens: a new client is typed, an edited or scanned one is taken as shown.
void confirm(QWidget* window, EntryMode mode, bool information)
{
    // In add mode, the window's fields are typed in full. Edit and scan review expect the focus to
    // start on button 0 and accept the window as it is shown.
    if (mode == EntryMode::Add) {
        information ? typeClientInformation(window) : typeCourtHistory(window);
        return;
    }
    QCOMPARE(QApplication::focusWidget(), button(window, 0));
    press(window, 0);
}

// AnswerCount answers of '1', both stored through the answers step and used to build the expected
// record.
const QString Answers = QString(kvd::ClientRecord::AnswerCount, u'1');

} // namespace

class TestClientEntryWorkflow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetProgramState(); }

    // Each mode is crossed with each stop, giving 12 rows, each paired with the outcome the
    // workflow must return.
    void eachModeAndStop_data()
    {
        QTest::addColumn<EntryMode>("mode");
        QTest::addColumn<int>("stop");
        QTest::addColumn<ClientEntryWorkflow::Outcome>("outcome");
        using O = ClientEntryWorkflow::Outcome;
        const QList<std::pair<EntryMode, const char*>> modes = {
            {EntryMode::Add, "add"}, {EntryMode::Edit, "edit"}, {EntryMode::ScanReview, "scan review"}};
        for (const auto& [mode, name] : modes) {
            QTest::addRow("%s, cancelled in client information", name)
                << mode << int(CancelInformation) << O::CancelledInformation;
            QTest::addRow("%s, cancelled in court history", name)
                << mode << int(CancelCourtHistory) << O::CancelledCourtHistory;
            QTest::addRow("%s, answers not stored", name)
                << mode << int(AnswersNotStored) << O::AnswersNotStored;
            QTest::addRow("%s, answers stored", name) << mode << int(AnswersStored) << O::Stored;
        }
    }

    void eachModeAndStop()
    {
        QFETCH(EntryMode, mode);
        QFETCH(int, stop);
        QFETCH(ClientEntryWorkflow::Outcome, outcome);
        EntryFixture fixture;
        const kvd::ClientRecord bob = completeClient(QStringLiteral("Bob"));
        QVERIFY(fixture.load({completeClient(QStringLiteral("Ann")), bob}));
        const QByteArray fileBefore = fixture.clientFile();
        kvd::ClientStore& store = fixture.store();

        // Window handlers are queued in the order the workflow is expected to open its windows.
        // The court history handler is queued only when client information is not cancelled.
        ModalScript script;
        script.then([&](QWidget* info) {
            if (stop == CancelInformation)
                press(info, 1);
            else
                confirm(info, mode, true);
        });
        if (stop != CancelInformation) {
            script.then([&](QWidget* court) {
                if (stop == CancelCourtHistory)
                    press(court, 1);
                else
                    confirm(court, mode, false);
            });
        }
        int answersAsked = 0;
        // Stands in for the answers step. It counts its calls, returns false for every stop before
        // AnswersStored, and otherwise saves the client with the answers through the store.
        const auto answers = [&](QWidget*, kvd::EnteredClient& client) {
            ++answersAsked;
            if (stop != AnswersStored)
                return false;
            kvd::ClientRecord values = client.record;
            values.set(Field::Answers, Answers);
            return store.saveClient(client, values).ok();
        };
        const QDate today(2026, 12, 13);
        // Edit works on client 2 (Bob), while the other modes pass 0. The fixed date makes the
        // expected TodayDate "12/13/2026".
        ClientEntryWorkflow workflow(store, mode, today, mode == EntryMode::Edit ? 2 : 0);
        kvd::ClientRecord scanned = annLee();
        // Scanned values are set in every mode, and the stored new client is compared with
        // annLee() in both add and scan review.
        workflow.setScannedValues(scanned);

        QCOMPARE(workflow.run(nullptr, answers), outcome);

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        // The answers step runs once only for the two stops after court history, and never after a
        // cancel.
        QCOMPARE(answersAsked, stop >= AnswersNotStored ? 1 : 0);
        const QByteArray file = fixture.clientFile();
        // In edit mode, record 2 must equal Bob, plus the answers when they were stored, and the
        // file must keep its size.
        if (mode == EntryMode::Edit) {
            // Each confirmed window wrote the client as shown; nothing else changed.
            QCOMPARE(store.count(), 2);
            kvd::ClientRecord expected = bob;
            if (stop == AnswersStored)
                expected.set(Field::Answers, Answers);
            QCOMPARE(recordOf(file, 2), expected.bytes());
            QCOMPARE(file.size(), fileBefore.size());
            return;
        }
        // Whenever nothing was stored, the file is byte-for-byte the same, slot 3 is still a
        // default record, and the workflow's client is still new.
        if (stop != AnswersStored) {
            QCOMPARE(file, fileBefore);
            QCOMPARE(store.count(), 2);
            QCOMPARE(store.client(3).bytes(), kvd::ClientRecord().bytes());
            QVERIFY(workflow.client().isNew());
            return;
        }
        // A stored new client is appended as number 3, and the first two records keep their bytes.
        QCOMPARE(store.count(), 3);
        QCOMPARE(workflow.client().number, 3);
        kvd::ClientRecord expected = annLee();
        expected.set(Field::TodayDate, QStringLiteral("12/13/2026"));
        expected.set(Field::Answers, Answers);
        QCOMPARE(recordOf(file, 3), expected.bytes());
        QCOMPARE(file.left(2 * kvd::ClientRecord::Size), fileBefore);
    }
};

QTEST_MAIN(TestClientEntryWorkflow)
#include "tst_cliententryworkflow.moc"
