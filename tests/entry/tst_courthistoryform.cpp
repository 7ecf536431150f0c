/*
 * Tests the court history entry window: how it opens, the check each field runs on Enter, the
 * check over all thirteen fields in informationOk, saving, and cancelling. Before each test slot,
 * init resets program state and builds a fresh fixture. open then loads the clients "Ann" and
 * "Bob", picks m_client and builds the form over the fixture's store and that client. The tests
 * drive the window with keystrokes and read results back from the form's fields, the shown
 * messages, m_client.record and the bytes of the fixture's client file. Each _data slot supplies
 * the rows that QFETCH reads in the test of the same name.
 */
#include "EntryFixture.h"
#include "entry/CourtHistoryForm.h"

#include <QDate>
#include <QFile>
#include <QPushButton>

using kvd::CourtHistoryForm;
using kvd::Field;
using kvd::FieldEntry;
using namespace kvdtest;

namespace {

// Every expected error message starts with this title and a "|" before the text, the form in which
// shownMessages reports a box.
const QString Title = QStringLiteral("Data Entry Error|");
const QString Age =
    Title + QStringLiteral("Enter age in number of years or N for not available. Press Enter to continue.");
// Differs from Upper99 only in the case of "Not Available"; in the table, fields 2, 3 and 5 expect
// this text and fields 4 and 13 the other.
const QString Lower99 =
    Title + QStringLiteral("Enter a number from 0 to 99 or N for not available. Press Enter to continue.");
const QString Upper99 =
    Title + QStringLiteral("Enter a number from 0 to 99 or N for Not Available. Press Enter to continue.");

// Builds the refusal for a months value too large or too fine to store, quoting what was typed;
// monthsTooLarge("120") says "\"120\" cannot be stored" inside the fixed text.
QString monthsTooLarge(const char* typed)
{
    return Title +
           QStringLiteral("The client file can hold at most 99 months left to serve, so \"%1\" cannot be "
                          "stored. Enter a whole number from 0 to 99 or N for Not Available. Press Enter "
                          "to continue.")
               .arg(QLatin1String(typed));
}

// The thirteen court-history fields of a record, in entry order.
const Field courtFields[] = {
    Field::AgeAtFirstArrest, Field::FelonyArrests,     Field::TimeonProbation, Field::ProbationRevocations,
    Field::TimesonParole,    Field::ParoleRevocations, Field::TimesArrested,   Field::YearsinJailorPrison,
    Field::AlcoholArrests,   Field::DrugArrests,       Field::DuiOrDwiArrests, Field::EscapeAttempts,
    Field::MonthsLeftToServe};

} // namespace

class TestCourtHistoryForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<EntryFixture> m_fixture;
    // Reset before m_fixture in cleanup, because the form was built over the fixture's store.
    std::unique_ptr<CourtHistoryForm> m_form;
    kvd::EnteredClient m_client; // what the window works on

    // A client beyond the two on file is a new one, as the client information leaves it.
    void open(bool edit, bool scan, int current)
    {
        QVERIFY(
            m_fixture->load({completeClient(QStringLiteral("Ann")), completeClient(QStringLiteral("Bob"))}));
        // The fixture holds two clients, so current 3 makes a new, unsaved client numbered 0, and
        // current 1 or 2 edits the stored one; the leading blanks in the name are trimmed by the
        // header label.
        if (current > m_fixture->store().count()) {
            m_client = kvd::EnteredClient{kvd::newClientRecord(QDate::currentDate()), 0};
            m_client.record.set(Field::Name, QStringLiteral("  Lee Parker"));
        } else {
            m_client = kvd::EnteredClient{m_fixture->store().client(current), current};
        }
        // Tests read values back from m_client after the form closes, so the form is expected to
        // write into this member.
        m_form = std::make_unique<CourtHistoryForm>(m_fixture->store(), m_client, modeOf(edit, scan));
        QVERIFY(showActive(m_form.get()));
    }
    QPushButton* button(int index) const
    {
        // The form's buttons are named cmdMenuChoice_<index>, with the index taken from
        // CourtHistoryForm::InformationOk or CancelInput.
        return m_form->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(index));
    }
    void focusField(int number)
    {
        // processEvents delivers the focus change before the test starts typing into the field.
        m_form->field(number)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    void fillAllBut(int skipped)
    {
        // Fields are numbered 1 to 13, so fillAllBut(0) fills every field with "5".
        for (int number = 1; number <= 13; ++number) {
            if (number != skipped)
                m_form->field(number)->setText(QStringLiteral("5"));
        }
    }

private Q_SLOTS:
    void init()
    {
        // Resets shared program state so nothing left by the previous test slot carries into this
        // one.
        resetProgramState();
        m_fixture = std::make_unique<EntryFixture>();
    }
    void cleanup()
    {
        m_form.reset();
        m_fixture.reset();
    }

    void opensOnTheClientsFirstField()
    {
        open(false, false, 3);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Court History"));
        QCOMPARE(m_form->objectName(), QStringLiteral("frmCourtHistory"));
        QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("lblClientName"))->text(),
                 QStringLiteral("Lee Parker"));
        QCOMPARE(focused(), m_form->field(1));
        QCOMPARE(helpLine(m_form.get()),
                 QStringLiteral("Enter age in number of years or N for Not Available, then press Enter."));
        // Caption names count from 0, so lblCourtInfo_12 labels field 13 and has that field as its
        // buddy.
        auto* caption = m_form->findChild<QLabel*>(QStringLiteral("lblCourtInfo_12"));
        QCOMPARE(caption->text(), QStringLiteral("13. Number of months left to serve:"));
        QCOMPARE(caption->buddy(), m_form->field(13));

        typeText(QStringLiteral("17"));
        pressEnter();
        QCOMPARE(focused(), m_form->field(2));
        // After Enter moves focus to field 2, its caption lblCourtInfo_1 turns bold and field 1's
        // caption does not stay bold.
        QVERIFY(m_form->findChild<QLabel*>(QStringLiteral("lblCourtInfo_1"))->font().bold());
        QVERIFY(!m_form->findChild<QLabel*>(QStringLiteral("lblCourtInfo_0"))->font().bold());
        pressKey(Qt::Key_Tab); // no check
        QCOMPARE(focused(), m_form->field(3));
        QVERIFY(shownMessages().isEmpty());
    }

    void enterCheck_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::addColumn<QString>("shown");   // the text afterwards
        // Field 1 accepts 5 to 99, so 4 and 0 both bring the age message and leave the field
        // empty.
        QTest::newRow("1: 4 refused") << 1 << "4" << Age << "";
        QTest::newRow("1: 5") << 1 << "5"
                              << ""
                              << "5";
        QTest::newRow("1: 0 refused") << 1 << "0" << Age << "";
        QTest::newRow("1: 99") << 1 << "99"
                               << ""
                               << "99";
        // Field 2 accepts 0 but refuses "00", and a lowercase n is shown as "N".
        QTest::newRow("2: 0") << 2 << "0"
                              << ""
                              << "0";
        QTest::newRow("2: 00 refused") << 2 << "00" << Lower99 << "";
        QTest::newRow("2: 99") << 2 << "99"
                               << ""
                               << "99";
        QTest::newRow("2: n") << 2 << "n"
                              << ""
                              << "N";
        QTest::newRow("3: empty") << 3 << "" << Lower99 << "";
        QTest::newRow("4: -1 refused") << 4 << "-1" << Upper99 << "";
        QTest::newRow("5: letters") << 5 << "x" << Lower99 << "";
        // Field 12 keeps a leading zero as typed but loses a leading blank.
        QTest::newRow("12: 07") << 12 << "07"
                                << ""
                                << "07";
        QTest::newRow("12: blank around") << 12 << " 7"
                                          << ""
                                          << "7";
        QTest::newRow("13: 0") << 13 << "0"
                               << ""
                               << "0";
        QTest::newRow("13: 99") << 13 << "99"
                                << ""
                                << "99";
        QTest::newRow("13: N") << 13 << "N"
                               << ""
                               << "N";
        QTest::newRow("13: -5 refused") << 13 << "-5" << Upper99 << "";
        // Field 13 refuses LS when it is typed, even though an edited record may already show a
        // stored LS.
        QTest::newRow("13: LS refused on Enter") << 13 << "LS" << Upper99 << "";
        // Values above 99 or with a fraction get the months message instead of the range message;
        // 120 is refused outright rather than cut to its first two characters.
        QTest::newRow("13: 100 cannot be stored") << 13 << "100" << monthsTooLarge("100") << "";
        QTest::newRow("13: 120 is never cut to 12") << 13 << "120" << monthsTooLarge("120") << "";
        QTest::newRow("13: 999 cannot be stored") << 13 << "999" << monthsTooLarge("999") << "";
        QTest::newRow("13: 7.5 would be cut") << 13 << "7.5" << monthsTooLarge("7.5") << "";
    }
    void enterCheck()
    {
        QFETCH(int, number);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        open(false, false, 3);
        focusField(number);
        // Each refusal beeps once, so the count is taken before typing and compared after Enter.
        const int beeps = FieldEntry::beepCount();
        typeText(typed);
        pressEnter();
        QCOMPARE(m_form->field(number)->text(), shown);
        if (message.isEmpty()) {
            QVERIFY(shownMessages().isEmpty());
            // An accepted value moves focus to the next field, and from field 13 to the
            // Information OK button.
            QCOMPARE(focused(), number < 13 ? static_cast<QWidget*>(m_form->field(number + 1))
                                            : button(CourtHistoryForm::InformationOk));
        } else {
            QCOMPARE(shownMessages(), QStringList{message});
            QCOMPARE(FieldEntry::beepCount(), beeps + 1);
            QCOMPARE(focused(), m_form->field(number));
        }
    }

    void informationOkLooksForEmptyFields_data()
    {
        QTest::addColumn<QList<int>>("empty");
        QTest::addColumn<int>("reported");
        // The rows fix the order in which empty fields are reported, which is not field order:
        // with 7 and 13 empty, 13 is reported; with 2 and 7 empty, 7 is.
        QTest::newRow("only 13") << QList<int>{13} << 13;
        QTest::newRow("13 before 7") << QList<int>{7, 13} << 13;
        QTest::newRow("7 before 2") << QList<int>{2, 7} << 7;
        QTest::newRow("11 before 8") << QList<int>{8, 11} << 11;
        QTest::newRow("8 before 12") << QList<int>{12, 8} << 8;
        QTest::newRow("1 first") << QList<int>{12, 1} << 1;
    }
    void informationOkLooksForEmptyFields()
    {
        QFETCH(QList<int>, empty);
        QFETCH(int, reported);
        open(false, false, 3);
        for (int number = 1; number <= 13; ++number)
            m_form->field(number)->setText(empty.contains(number) ? QString() : QStringLiteral("5"));
        // Called directly, so no per-field Enter check runs first; a single empty field gives one
        // message and leaves the window open with a Rejected result.
        m_form->informationOk();
        QCOMPARE(focused(), m_form->field(reported));
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        QVERIFY(m_form->isVisible());
    }

    void newClientValuesAreStoredInMemoryOnly()
    {
        open(false, false, 3);
        // The client is new, so saving must change only m_client.record and leave the client
        // file's bytes as they were.
        const QByteArray fileBefore = m_fixture->clientFile();
        // Focus starts on field 1 and each accepted Enter moves it on, so these thirteen values
        // fill the fields in order.
        const char* typed[] = {"18", "n", "07", "0", "1", "2", "3", "4", "5", "6", "7", "8", "N"};
        for (const char* value : typed) {
            typeText(QLatin1String(value));
            pressEnter();
        }
        QCOMPARE(focused(), button(CourtHistoryForm::InformationOk));
        pressEnter();
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QVERIFY(!m_form->isVisible());
        // N or n is stored as -1, and one-digit numbers are padded with a trailing blank: "07"
        // becomes "7 " and "0" becomes "0 ", while "18" stays as is.
        const char* stored[] = {"18", "-1", "7 ", "0 ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "-1"};
        for (int i = 0; i < 13; ++i)
            QCOMPARE(m_client.record.get(courtFields[i]), QLatin1String(stored[i]));
        QCOMPARE(m_fixture->clientFile(), fileBefore);
    }

    void editShowsStoredValuesAndStoresThemAgain()
    {
        // Record 2 is Bob; in edit mode the window opens with focus on Information OK, showing
        // stored -1 as "N".
        open(true, false, 2);
        QCOMPARE(focused(), button(CourtHistoryForm::InformationOk));
        QCOMPARE(m_form->field(9)->text(), QStringLiteral("N"));   // stored -1
        QCOMPARE(m_form->field(1)->text(), QStringLiteral("17"));  // stored 17
        QCOMPARE(m_form->field(13)->text(), QStringLiteral("LS")); // life sentence, left untouched
        const QByteArray before = m_fixture->clientFile();
        pressEnter();
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QCOMPARE(m_fixture->clientFile(), before);
    }

    void editWritesTheChangedValue()
    {
        open(true, false, 2);
        QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("lblClientName"))->text(), QStringLiteral("Bob"));
        focusField(13);
        typeText(QStringLiteral("36"));
        pressEnter();
        pressEnter();
        QByteArray expected = m_fixture->clientFile();
        // Record 2 starts Size bytes into the file, so the two characters of the months field sit
        // at Size plus that field's position; only they change, to "36".
        expected.replace(
            kvd::ClientRecord::Size + kvd::ClientRecord::layout(Field::MonthsLeftToServe).position, 2, "36");
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QCOMPARE(m_fixture->clientFile(), expected);
    }

    void aFailedSaveIsReportedAndKeepsTheWindow()
    {
        open(true, false, 2);
        const QByteArray slotBefore = m_fixture->store().client(2).bytes();
        // Deleting the client file makes the save fail; neither the store's copy of record 2 nor
        // m_client may change, and the window stays open.
        QVERIFY(QFile::remove(m_fixture->program.clientFile()));
        m_form->field(2)->setText(QStringLiteral("9"));
        m_form->informationOk();
        const QStringList messages = shownMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("Client Not Saved|")));
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        QCOMPARE(m_fixture->store().client(2).bytes(), slotBefore);
        QCOMPARE(m_client.record.bytes(), slotBefore);
    }

    void monthsThatDoNotFitAreNeverStored()
    {
        open(false, true, 3);
        // Scan mode with every field filled with "5", then "120" is set in field 13 without
        // typing, so no keystroke check has run; informationOk must still refuse it.
        fillAllBut(0);
        m_form->field(13)->setText(QStringLiteral("120")); // as a caller could fill it
        const QByteArray slotBefore = m_client.record.bytes();
        m_form->informationOk();
        QCOMPARE(shownMessages(), QStringList{monthsTooLarge("120")});
        QCOMPARE(focused(), m_form->field(13));
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        QCOMPARE(m_client.record.bytes(), slotBefore);
    }

    void charactersTheFileCannotHoldAreRefused()
    {
        open(false, false, 3);
        // The character after "2" cannot be held by the file, so it is refused as it is typed: the
        // field keeps "2" and one message quotes the refused character.
        typeText(QStringLiteral("2Ω"));
        QCOMPARE(m_form->field(1)->text(), QStringLiteral("2"));
        const QStringList messages = shownMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(Title) && messages.first().contains(QStringLiteral("\"Ω\"")),
                 qPrintable(messages.first()));
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("scan");
        QTest::addColumn<int>("current");
        // In add and scan modes, cancelling leaves the store at two clients and m_client still
        // new; in edit mode the record is kept, and in every mode the file is unchanged.
        QTest::newRow("add: the new client is dropped") << false << false << 3;
        QTest::newRow("scan: the new client is dropped") << false << true << 3;
        QTest::newRow("edit: the record is kept") << true << false << 2;
    }
    void cancel()
    {
        QFETCH(bool, edit);
        QFETCH(bool, scan);
        QFETCH(int, current);
        open(edit, scan, current);
        const QByteArray before = m_fixture->clientFile();
        focusField(2);
        typeText(QStringLiteral("9"));
        pressEnter();
        // Focus goes to Cancel and Enter presses it, so the cancel runs from the keyboard just as
        // it does for a user.
        button(CourtHistoryForm::CancelInput)->setFocus();
        pressEnter();
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_fixture->clientFile(), before);
        if (!edit) {
            QCOMPARE(m_fixture->store().count(), 2);
            QVERIFY(m_client.isNew());
        }
    }
};

QTEST_MAIN(TestCourtHistoryForm)
#include "tst_courthistoryform.moc"
