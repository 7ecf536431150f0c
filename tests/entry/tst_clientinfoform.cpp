/*
 * Drives the client information window only through keys sent to whichever control has the focus,
 * then checks what each field accepts, which refusal message and beep it gives, the tab order, how
 * the lists map keys and typed text to entries, what assistive technology reads, and what reaches
 * the client and the file in each entry mode. init gives every test a fresh EntryFixture, and
 * open() writes a client file, loads it and shows the form on the fixture's store and the m_client
 * member. Messages are read as "title|text" strings through shownMessages(), and beeps as the
 * change in FieldEntry::beepCount(). Add and scan review fill m_client only and leave the file
 * untouched, while edit writes just the one record back.
 */
#include "EntryFixture.h"
#include "entry/ClientInfoForm.h"
#include "records/CourtValues.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QPushButton>

using kvd::ClientInfoForm;
using kvd::Field;
using kvd::FieldEntry;
using namespace kvdtest;

namespace {

// The title every field refusal carries. refusal() joins it to the text with '|', which is the
// form shownMessages() returns, so whole lists of messages can be compared directly.
const QString Title = QStringLiteral("Norvane");

QString refusal(const char* text)
{
    return Title + u'|' + QLatin1String(text);
}

} // namespace

class TestClientInfoForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<EntryFixture> m_fixture;
    // The form is built on m_fixture's store, so cleanup resets it before the fixture. Tests read
    // m_client.record after the form closes, so m_client stays a member rather than a local.
    std::unique_ptr<ClientInfoForm> m_form;
    kvd::EnteredClient m_client; // what the window works on

    // Opens the window in the given mode on a client file of the clients given: for client current in edit
    // mode, for a new client otherwise.
    void open(bool edit, bool scan, const QList<kvd::ClientRecord>& clients, int current = 1)
    {
        QVERIFY(m_fixture->load(clients));
        // Edit mode copies the stored record together with its number. Any other mode starts from
        // a default EnteredClient, which the tests expect to report isNew().
        m_client =
            edit ? kvd::EnteredClient{m_fixture->store().client(current), current} : kvd::EnteredClient{};
        // modeOf gives Edit whenever edit is set, even if scan is also set. The form is given
        // today's date, so tests compare TodayDate against QDate::currentDate().
        m_form = std::make_unique<ClientInfoForm>(m_fixture->store(), m_client, modeOf(edit, scan),
                                                  QDate::currentDate());
        // The window has to be active before typing, because typeText and pressKey send every key
        // to the focused widget.
        QVERIFY(showActive(m_form.get()));
    }
    void openNew() { open(false, false, {completeClient(QStringLiteral("Ann"))}); }

    // field() returns a plain widget, and qobject_cast returns null for the wrong kind. So edit()
    // is used only on text fields and list() only on the sex, ethnicity and marital lists.
    QLineEdit* edit(int index) const { return qobject_cast<QLineEdit*>(m_form->field(index)); }
    QComboBox* list(int index) const { return qobject_cast<QComboBox*>(m_form->field(index)); }
    QPushButton* button(int index) const
    {
        // Buttons and captions are found by object name with the index as a suffix, for example
        // "cmdMenuChoice_0" for InformationOk when that index is 0.
        return m_form->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(index));
    }
    QLabel* caption(int index) const
    {
        return m_form->findChild<QLabel*>(QStringLiteral("lblInfo_%1").arg(index));
    }
    void focusField(int index)
    {
        // processEvents lets the focus change be handled (the caption turns bold and the help line
        // is replaced) before the next key is sent.
        m_form->field(index)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    bool fieldsEnabled() const
    {
        // True as soon as any field is enabled, so false means every field is locked, which is the
        // state of a form at its edit limit or with a deleted name.
        for (int i = 0; i < ClientInfoForm::FieldCount; ++i) {
            if (m_form->field(i)->isEnabled())
                return true;
        }
        return false;
    }
    // Types a complete new client, leaving the date of birth empty; ends on the date of birth.
    void typeNewClient()
    {
        focusField(ClientInfoForm::NameField);
        // The values go in field order: name, inmate number, age, sex 1, ethnicity 2, education
        // 14, marital 3. addModeFillsTheNewClientOnly checks these exact values in the stored
        // slot.
        for (const char* value : {"Lee Parker", "B-77", "41", "1", "2", "14", "3"}) {
            typeText(QLatin1String(value));
            pressEnter();
        }
        QCOMPARE(focused(), m_form->field(ClientInfoForm::DateOfBirthField));
    }
    void closePopups()
    {
        // An opened list drop-down is a popup and would otherwise stay open into the next test.
        // The loop ends once no popup is active.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

private Q_SLOTS:
    void init()
    {
        resetProgramState();
        m_fixture = std::make_unique<EntryFixture>();
    }
    void cleanup()
    {
        // Popups are closed first, then the form is destroyed before the fixture whose store it
        // uses.
        closePopups();
        m_form.reset();
        m_fixture.reset();
    }

    void enterChecksTheFieldAndMovesOn()
    {
        openNew();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Client Information"));
        QCOMPARE(m_form->objectName(), QStringLiteral("frmClientInfo"));
        // A new client opens on the name field, with its caption in bold and its own help line.
        QCOMPARE(focused(), m_form->field(ClientInfoForm::NameField));
        QVERIFY(caption(ClientInfoForm::NameField)->font().bold());
        QCOMPARE(helpLine(m_form.get()),
                 QStringLiteral(
                     "Type inmate's name (up to 25 characters) or N for not available, then press Enter."));

        typeText(QStringLiteral("Lee"));
        pressEnter();
        QCOMPARE(focused(), m_form->field(ClientInfoForm::IDNumberField));
        QVERIFY(!caption(ClientInfoForm::NameField)->font().bold());
        QVERIFY(caption(ClientInfoForm::IDNumberField)->font().bold());

        const int beeps = FieldEntry::beepCount();
        // An empty inmate number is refused on Enter: one beep, one refusal, and the focus stays
        // in the field.
        pressEnter();
        QCOMPARE(
            shownMessages(),
            QStringList{refusal("Enter inmate Number or N for Not Available. Press Enter to continue.")});
        QCOMPARE(FieldEntry::beepCount(), beeps + 1);
        QCOMPARE(focused(), m_form->field(ClientInfoForm::IDNumberField));
        QVERIFY(m_form->isVisible()); // Enter never presses a button

        // Tab moves on without a check, through the buttons and back to the first field.
        pressKey(Qt::Key_Tab);
        // Tab leaves the empty inmate number without the check that Enter makes, so no message
        // appears.
        QCOMPARE(focused(), m_form->field(ClientInfoForm::AgeField));
        QVERIFY(shownMessages().isEmpty());
        focusField(ClientInfoForm::DateOfBirthField);
        // From the last field, Tab passes through Information OK, then Cancel, and wraps back to
        // the name field.
        for (QWidget* next : {static_cast<QWidget*>(button(ClientInfoForm::InformationOk)),
                              static_cast<QWidget*>(button(ClientInfoForm::CancelInput)),
                              m_form->field(ClientInfoForm::NameField)}) {
            pressKey(Qt::Key_Tab);
            QCOMPARE(focused(), next);
        }
    }

    void ageTakesDigitsAndN()
    {
        openNew();
        focusField(ClientInfoForm::AgeField);
        const int beeps = FieldEntry::beepCount();
        // A letter other than N is refused as it is typed. The field stays empty, and the refusal
        // comes with one beep.
        typeText(QStringLiteral("x"));
        QCOMPARE(edit(ClientInfoForm::AgeField)->text(), QString());
        QCOMPARE(FieldEntry::beepCount(), beeps + 1);
        QCOMPARE(shownMessages(),
                 QStringList{refusal("Enter age in years or N for Not Available. Press Enter to continue.")});

        // Pasted text meets the same rule.
        QApplication::clipboard()->setText(QStringLiteral("4x"));
        // Ctrl+V pastes "4x", and the paste is refused as a whole: the field stays empty and only
        // one message is shown.
        pressKey(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit(ClientInfoForm::AgeField)->text(), QString());
        QCOMPARE(shownMessages().size(), 1);

        // A lower-case n is stored as "N", and Enter then moves the focus on to the sex list.
        typeText(QStringLiteral("n"));
        pressEnter();
        QCOMPARE(edit(ClientInfoForm::AgeField)->text(), QStringLiteral("N"));
        QCOMPARE(focused(), m_form->field(ClientInfoForm::GenderField));
    }

    void education_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("shown");
        // Education takes 1 through 99 or N. Zero, negatives and non-numbers are refused and
        // cleared, a leading blank is dropped (" 7" becomes "7"), and n is made upper-case.
        QTest::newRow("0 refused and cleared") << "0" << false << "";
        QTest::newRow("12") << "12" << true << "12";
        QTest::newRow("99") << "99" << true << "99";
        QTest::newRow("N") << "N" << true << "N";
        QTest::newRow("lower-case n") << "n" << true << "N";
        QTest::newRow("negative") << "-1" << false << "";
        QTest::newRow("no number") << "ab" << false << "";
        QTest::newRow("blank before") << " 7" << true << "7";
    }
    void education()
    {
        QFETCH(QString, typed);
        QFETCH(bool, passes);
        QFETCH(QString, shown);
        openNew();
        focusField(ClientInfoForm::EducationField);
        typeText(typed);
        pressEnter();
        QCOMPARE(edit(ClientInfoForm::EducationField)->text(), shown);
        const QStringList messages = shownMessages();
        if (passes) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(focused(), m_form->field(ClientInfoForm::MaritalField));
        } else {
            QCOMPARE(messages,
                     QStringList{refusal("Enter number of years of education or N for not available. "
                                         "Press Enter to continue.")});
            QCOMPARE(focused(), m_form->field(ClientInfoForm::EducationField));
        }
    }

    void dateOfBirth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<bool>("beeps");
        QTest::addColumn<QString>("kept");
        // The date of birth must be a real calendar date from 01/01/1890 through 12/31/2000
        // inclusive. Short input such as "1/1/1970" is refused but kept, with no beep, while a
        // full-length bad date is cleared with a beep.
        QTest::newRow("no 30 February") << "02/30/1970" << false << true << "";
        QTest::newRow("29 February of a leap year") << "02/29/1996" << true << false << "02/29/1996";
        QTest::newRow("29 February of 1999") << "02/29/1999" << false << true << "";
        QTest::newRow("31 April") << "04/31/1980" << false << true << "";
        QTest::newRow("month 13") << "13/01/1970" << false << true << "";
        QTest::newRow("last day allowed") << "12/31/2000" << true << false << "12/31/2000";
        QTest::newRow("after 2000") << "01/01/2001" << false << true << "";
        QTest::newRow("before 1890") << "12/31/1889" << false << true << "";
        QTest::newRow("first day allowed") << "01/01/1890" << true << false << "01/01/1890";
        QTest::newRow("short: kept, no beep") << "1/1/1970" << false << false << "1/1/1970";
        QTest::newRow("not a date") << "ab/cd/efgh" << false << true << "";
        QTest::newRow("not available") << "n" << true << false << "N";
    }
    void dateOfBirth()
    {
        QFETCH(QString, typed);
        QFETCH(bool, passes);
        QFETCH(bool, beeps);
        QFETCH(QString, kept);
        // GoodDate is expected to be true only for passing rows that are 10 characters long. For
        // example, "n" passes the form (it is stored as "N") but has size 1, so GoodDate("n") must
        // be false.
        QCOMPARE(ClientInfoForm::GoodDate(typed), passes && typed.size() == 10);

        openNew();
        focusField(ClientInfoForm::DateOfBirthField);
        const int beepsBefore = FieldEntry::beepCount();
        typeText(typed);
        pressEnter();
        QCOMPARE(edit(ClientInfoForm::DateOfBirthField)->text(), kept);
        // The beep count must rise by exactly one for the refused full-length rows and stay
        // unchanged for short or passing input.
        QCOMPARE(FieldEntry::beepCount() - beepsBefore, beeps ? 1 : 0);
        if (passes) {
            QVERIFY(shownMessages().isEmpty());
            // A passing date of birth moves the focus to Information OK, since it is the last
            // field.
            QCOMPARE(focused(), button(ClientInfoForm::InformationOk));
        } else {
            QCOMPARE(shownMessages(),
                     QStringList{refusal("Enter Date of Birth month, day, year as MM/DD/YYYY or N "
                                         "for Not Available. Press Enter to continue.")});
            QCOMPARE(focused(), m_form->field(ClientInfoForm::DateOfBirthField));
        }
    }

    void listKeys_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("beeps");
        // Each digit picks the entry at that code, and a later key replaces an earlier one ("12"
        // gives Female). A digit beyond the list, or a letter other than n, empties the list and
        // beeps. N/A is reached with n or 0 depending on the list.
        QTest::newRow("sex 1") << int(ClientInfoForm::GenderField) << "1"
                               << "Male" << false;
        QTest::newRow("sex 2") << int(ClientInfoForm::GenderField) << "2"
                               << "Female" << false;
        QTest::newRow("sex n") << int(ClientInfoForm::GenderField) << "n"
                               << "N/A" << false;
        QTest::newRow("sex 1 then 2") << int(ClientInfoForm::GenderField) << "12"
                                      << "Female" << false;
        QTest::newRow("sex 7 empties") << int(ClientInfoForm::GenderField) << "7"
                                       << "" << true;
        QTest::newRow("sex letter empties") << int(ClientInfoForm::GenderField) << "1m"
                                            << "" << true;
        QTest::newRow("race 5") << int(ClientInfoForm::RaceField) << "5"
                                << "Native American" << false;
        QTest::newRow("race 0") << int(ClientInfoForm::RaceField) << "0"
                                << "N/A" << false;
        QTest::newRow("race 7 empties") << int(ClientInfoForm::RaceField) << "7"
                                        << "" << true;
        QTest::newRow("marital 4") << int(ClientInfoForm::MaritalField) << "4"
                                   << "Separated" << false;
        QTest::newRow("marital N") << int(ClientInfoForm::MaritalField) << "N"
                                   << "N/A" << false;
        QTest::newRow("marital 6 empties") << int(ClientInfoForm::MaritalField) << "6"
                                           << "" << true;
    }
    void listKeys()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, beeps);
        openNew();
        focusField(field);
        const int beepsBefore = FieldEntry::beepCount();
        typeText(typed);
        QCoreApplication::processEvents();
        // An emptied list has index -1. Otherwise the current index must be exactly the entry
        // whose text is shown.
        QCOMPARE(list(field)->currentText(), shown);
        QCOMPARE(list(field)->currentIndex(), shown.isEmpty() ? -1 : list(field)->findText(shown));
        QCOMPARE(FieldEntry::beepCount() > beepsBefore, beeps);
        // List keys only beep; unlike the text fields, they never show a message.
        QVERIFY(shownMessages().isEmpty());
    }

    // Text that reaches a list other than by its keys (pasted, or picked) is matched by key letters.
    void listText_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Inserted text selects the entry its letters single out. "s" fits both Separated and
        // Single, and "N" in the ethnicity list fits Native American and N/A, so those stay as
        // typed.
        QTest::newRow("se") << int(ClientInfoForm::MaritalField) << "se"
                            << "Separated";
        QTest::newRow("si") << int(ClientInfoForm::MaritalField) << "si"
                            << "Single";
        QTest::newRow("married") << int(ClientInfoForm::MaritalField) << "married"
                                 << "Married";
        QTest::newRow("s alone") << int(ClientInfoForm::MaritalField) << "s"
                                 << "s";
        QTest::newRow("na") << int(ClientInfoForm::RaceField) << "na"
                            << "Native American";
        QTest::newRow("n/") << int(ClientInfoForm::RaceField) << "n/"
                            << "N/A";
        QTest::newRow("lone N in race") << int(ClientInfoForm::RaceField) << "N"
                                        << "N";
        QTest::newRow("h") << int(ClientInfoForm::RaceField) << "h"
                           << "Hispanic";
        QTest::newRow("female") << int(ClientInfoForm::GenderField) << "fem"
                                << "Female";
    }
    void listText()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        openNew();
        focusField(field);
        list(field)->lineEdit()->insert(text);
        QCoreApplication::processEvents();
        QCOMPARE(list(field)->currentText(), shown);
        // A row is matched when the list now shows an entry's text rather than the inserted text.
        const bool matched = shown != text;
        // No entry matches: the drop-down list opens so the supervisor can pick with the arrow keys.
        QCOMPARE(list(field)->view()->isVisible(), !matched);
        // The drop-down is closed so that the following Enter reaches the list's own field.
        closePopups();
        if (!matched) {
            pressEnter(); // a text that names no entry is refused: the code stored is the entry's position
            // Enter on text that names no entry gives exactly one refusal and keeps the focus on
            // that list.
            QCOMPARE(shownMessages().size(), 1);
            QCOMPARE(focused(), m_form->field(field));
        }
    }

    void leavingAnUnmatchedListOpensTheNextList()
    {
        openNew();
        focusField(ClientInfoForm::GenderField);
        // "x" names no sex entry, so the sex list's drop-down opens.
        list(ClientInfoForm::GenderField)->lineEdit()->insert(QStringLiteral("x"));
        QCoreApplication::processEvents();
        QVERIFY(list(ClientInfoForm::GenderField)->view()->isVisible());
        closePopups();
        // Leaving a list that holds an unmatched text opens the next list's drop-down and closes
        // its own.
        pressKey(Qt::Key_Tab); // to the ethnicity list, which opens to be picked from
        QVERIFY(list(ClientInfoForm::RaceField)->view()->isVisible());
        QVERIFY(!list(ClientInfoForm::GenderField)->view()->isVisible());
    }

    void captionsAndListsSpeakToAssistiveTechnology()
    {
        openNew();
        QAccessibleInterface* name =
            QAccessible::queryAccessibleInterface(m_form->field(ClientInfoForm::NameField));
        QVERIFY(name);
        QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Name:"));
        for (int i = 0; i < ClientInfoForm::FieldCount; ++i)
            QCOMPARE(caption(i)->buddy(), m_form->field(i));

        focusField(ClientInfoForm::GenderField);
        typeText(QStringLiteral("1"));
        QAccessibleInterface* sex = QAccessible::queryAccessibleInterface(list(ClientInfoForm::GenderField));
        QCOMPARE(sex->text(QAccessible::Value), QStringLiteral("Male"));
        // The sex list has to name "Sex:" among its Label relations. Any one matching relation is
        // enough.
        bool labelled = false;
        for (const auto& [other, relation] : sex->relations(QAccessible::Label))
            labelled = labelled || other->text(QAccessible::Name) == QStringLiteral("Sex:");
        QVERIFY(labelled);
    }

    void addModeFillsTheNewClientOnly()
    {
        open(false, false, {completeClient(QStringLiteral("Ann")), completeClient(QStringLiteral("Bob"))});
        const QByteArray fileBefore = m_fixture->clientFile();
        typeNewClient();
        // Tab skips the date-of-birth check, so the field is left empty, and Enter then presses
        // the focused Information OK.
        pressKey(Qt::Key_Tab); // the date of birth stays empty
        pressEnter();          // on "Information OK"

        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_client.isNew());
        const kvd::ClientRecord& slot = m_client.record;
        QCOMPARE(slot.trimmed(Field::Name), QStringLiteral("Lee Parker"));
        // Stored values are padded to fixed widths: "B-77" takes 11 characters and age takes 3.
        // The empty date of birth becomes 10 blanks, and the answers become AnswerCount zeros.
        QCOMPARE(slot.get(Field::IDNumber), QStringLiteral("B-77       "));
        QCOMPARE(slot.get(Field::Age), QStringLiteral("41 "));
        QCOMPARE(slot.get(Field::GENDER), QStringLiteral("1"));
        QCOMPARE(slot.get(Field::Race), QStringLiteral("2"));
        QCOMPARE(slot.get(Field::Education), QStringLiteral("14"));
        QCOMPARE(slot.get(Field::MaritalStatus), QStringLiteral("3"));
        QCOMPARE(slot.get(Field::DateOfBirth), QString(10, u' '));
        QCOMPARE(slot.get(Field::TodayDate), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        QCOMPARE(slot.get(Field::Answers), QString(kvd::ClientRecord::AnswerCount, u'0'));
        QCOMPARE(slot.get(Field::DeleteFlag), QStringLiteral("0"));
        // Add mode only fills m_client: the store keeps its two clients and the file its bytes.
        QCOMPARE(m_fixture->store().count(), 2);
        QCOMPARE(m_fixture->clientFile(), fileBefore);
    }

    void informationOkLooksForEmptyFieldsInItsOrder()
    {
        openNew();
        focusField(ClientInfoForm::NameField);
        for (const char* value : {"Lee", "B-77", "41"}) {
            typeText(QLatin1String(value));
            pressEnter();
        }
        const struct
        {
            int expected;
            const char* fill;
        } order[] = {{ClientInfoForm::MaritalField, "2"},
                     {ClientInfoForm::RaceField, "1"},
                     {ClientInfoForm::GenderField, "2"},
                     {ClientInfoForm::EducationField, "9"}};
        // Each informationOk() call with empty fields focuses the first empty one in the form's
        // own order (marital, ethnicity, sex, education, which is not the tab order) and shows one
        // message. Filling that field moves the next call on to the following empty field.
        for (const auto& step : order) {
            m_form->informationOk();
            QCOMPARE(focused(), m_form->field(step.expected));
            QCOMPARE(shownMessages().size(), 1);
            closePopups();
            typeText(QLatin1String(step.fill));
        }
        m_form->informationOk();
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        // Education "9" is stored padded to two characters as "9 ".
        QCOMPARE(m_client.record.get(Field::Education), QStringLiteral("9 "));
    }

    void scanModeKeepsTheFilledValuesInTheNewClient()
    {
        QVERIFY(m_fixture->load({completeClient(QStringLiteral("Ann"))}));
        m_form = std::make_unique<ClientInfoForm>(m_fixture->store(), m_client, kvd::EntryMode::ScanReview,
                                                  QDate::currentDate());
        // Values are filled before the window is shown. A date of birth of "7/4/1980" is stored on
        // acceptance as "07/04/1980".
        m_form->fillFields(completeClient(QStringLiteral("Scanned Sam"),
                                          {{Field::DateOfBirth, QStringLiteral("7/4/1980")}}));
        QVERIFY(showActive(m_form.get()));
        // Scan review opens on Information OK with the filled values shown, so a single Enter
        // accepts them.
        QCOMPARE(focused(), button(ClientInfoForm::InformationOk));
        QCOMPARE(list(ClientInfoForm::RaceField)->currentText(), QStringLiteral("Hispanic"));
        const QByteArray fileBefore = m_fixture->clientFile();
        pressEnter();
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QVERIFY(m_client.isNew());
        QCOMPARE(m_client.record.trimmed(Field::Name), QStringLiteral("Scanned Sam"));
        QCOMPARE(m_client.record.get(Field::DateOfBirth), QStringLiteral("07/04/1980"));
        // As in add mode, accepting a scanned client writes nothing: the store count and the file
        // are unchanged.
        QCOMPARE(m_fixture->store().count(), 1);
        QCOMPARE(m_fixture->clientFile(), fileBefore);
    }

    void cancelStoresNothing_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("scan");
        // Edit opens on client 2. Add and scan review ignore the client number and start new.
        QTest::newRow("add") << false << false;
        QTest::newRow("edit") << true << false;
        QTest::newRow("scan") << false << true;
    }
    void cancelStoresNothing()
    {
        QFETCH(bool, edit);
        QFETCH(bool, scan);
        open(edit, scan, {completeClient(QStringLiteral("Ann")), completeClient(QStringLiteral("Bob"))}, 2);
        const QByteArray fileBefore = m_fixture->clientFile();
        const QByteArray slotBefore = m_fixture->store().client(2).bytes();
        focusField(ClientInfoForm::AgeField);
        typeText(QStringLiteral("55"));
        pressKey(Qt::Key_Tab);
        // The age is changed first, so the test shows that Enter on a focused Cancel rejects the
        // form and discards the change.
        button(ClientInfoForm::CancelInput)->setFocus();
        pressEnter();
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_fixture->clientFile(), fileBefore);
        QCOMPARE(m_fixture->store().client(2).bytes(), slotBefore);
    }

    void editSavesOnlyThatRecord()
    {
        const QList<kvd::ClientRecord> clients = {completeClient(QStringLiteral("Ann")),
                                                  completeClient(QStringLiteral("Bob")),
                                                  completeClient(QStringLiteral("Cy"))};
        open(true, false, clients, 2);
        // Edit opens on Information OK, with client 2's stored values shown in the fields and
        // lists.
        QCOMPARE(focused(), button(ClientInfoForm::InformationOk));
        QCOMPARE(edit(ClientInfoForm::NameField)->text(), QStringLiteral("Bob"));
        QCOMPARE(list(ClientInfoForm::GenderField)->currentText(), QStringLiteral("Female"));
        const QByteArray before = m_fixture->clientFile();

        focusField(ClientInfoForm::EducationField);
        typeText(QStringLiteral("08"));
        pressEnter();
        // Changing education and leaving it with Enter counts as one edit. informationOk() then
        // writes the record.
        QCOMPARE(m_form->editCount(), 1);
        m_form->informationOk();
        QCOMPARE(m_form->result(), int(QDialog::Accepted));

        // Records are fixed-size and placed back to back, so client 2 starts at byte
        // ClientRecord::Size. Only its education ("08" stored as "8 ") and its edit count ('1')
        // may differ from the file as it was before.
        QByteArray expected = before;
        const int record2 = kvd::ClientRecord::Size;
        const auto& education = kvd::ClientRecord::layout(Field::Education);
        expected.replace(record2 + education.position, 2, "8 ");
        expected[record2 + kvd::ClientRecord::layout(Field::timeseditted).position] = '1';
        QCOMPARE(m_fixture->clientFile(), expected);
    }

    void editCounting_data()
    {
        QTest::addColumn<QString>("startCount");
        // limitAfter is 1-based. For example, the third age change from count 0 hits the limit,
        // and so does the first change from count 2.
        QTest::addColumn<QStringList>("ages"); // each typed into the age field, which is then left
        QTest::addColumn<int>("limitAfter");   // the edit that reached the limit; 0 = none
        QTest::addColumn<QString>("storedAge");
        QTest::addColumn<QString>("storedCount");
        // A change back to the original value still counts as an edit (31, then 30, gives 2), but
        // leaving the field unchanged counts nothing.
        QTest::newRow("30 to 31 and back: two edits")
            << "0" << QStringList{QStringLiteral("31"), QStringLiteral("30")} << 0 << "30 "
            << "2";
        QTest::newRow("third edit from 0")
            << "0" << QStringList{QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("33")} << 3
            << "33 "
            << "3";
        QTest::newRow("one edit from 2") << "2" << QStringList{QStringLiteral("45")} << 1 << "45 "
                                         << "3";
        QTest::newRow("leaving unchanged counts nothing")
            << "2" << QStringList{QStringLiteral("30"), QStringLiteral("30")} << 0 << "30 "
            << "2";
    }
    void editCounting()
    {
        QFETCH(QString, startCount);
        QFETCH(QStringList, ages);
        QFETCH(int, limitAfter);
        QFETCH(QString, storedAge);
        QFETCH(QString, storedCount);
        open(true, false, {completeClient(QStringLiteral("Ann"), {{Field::timeseditted, startCount}})});
        for (int i = 0; i < ages.size(); ++i) {
            focusField(ClientInfoForm::AgeField);
            typeText(ages[i]);
            pressKey(Qt::Key_Tab);
            const QStringList messages = shownMessages();
            // Reaching 3 edits shows the limit message, disables every field, moves the focus to
            // Information OK and replaces the help line.
            if (i + 1 == limitAfter) {
                QCOMPARE(messages,
                         QStringList{QStringLiteral("Edit Limit Reached|This client's information has "
                                                    "been edited\n3 times already. Further editing of "
                                                    "this\ninformation is no longer permitted.")});
                QVERIFY(!fieldsEnabled());
                QCOMPARE(focused(), button(ClientInfoForm::InformationOk));
                QCOMPARE(helpLine(m_form.get()),
                         QStringLiteral("Exceeded limits of editing. No further editing is permitted."));
            } else {
                QVERIFY(messages.isEmpty());
                QVERIFY(fieldsEnabled());
            }
        }
        m_form->informationOk();
        // The file holds one client, so its bytes read back as that single record.
        const kvd::ClientRecord saved = kvd::ClientRecord::fromBytes(m_fixture->clientFile());
        QCOMPARE(saved.get(Field::Age), storedAge);
        QCOMPARE(saved.get(Field::timeseditted), storedCount);

        // The saved record now carries count 3, so opening it again locks the fields at once with
        // one message.
        if (limitAfter) { // the next opening is locked at once
            m_form.reset();
            open(true, false, {saved});
            QVERIFY(!fieldsEnabled());
            QCOMPARE(shownMessages().size(), 1);
        }
    }

    void deletedNameLocksTheFields()
    {
        // Scrambled name, and an inmate number left empty: locked fields are stored as they are.
        open(true, false,
             {completeClient(kvd::EncryptText(QStringLiteral("Ann Lee"), false),
                             {{Field::DeleteFlag, QStringLiteral("1")}, {Field::IDNumber, QString()}})});
        QCOMPARE(shownMessages(),
                 QStringList{QStringLiteral("Name Deleted|This inmate's name has been deleted.\n"
                                            "Editing this information is no longer permitted.")});
        QVERIFY(!fieldsEnabled());
        QVERIFY(m_form->nameDeleted());
        QCOMPARE(focused(), button(ClientInfoForm::InformationOk));
        QCOMPARE(helpLine(m_form.get()),
                 QStringLiteral("This inmate's name has been deleted. Editing is not permitted."));
        const QByteArray before = m_fixture->clientFile();
        pressEnter();
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QVERIFY(shownMessages().isEmpty());
        QCOMPARE(m_fixture->clientFile(), before);
    }

    void newClientIgnoresAnEarlierNameDeletion()
    {
        // The only stored client carries the deleted flag, yet a new client opens unlocked, on the
        // name field, with no message.
        QVERIFY(m_fixture->load(
            {completeClient(QStringLiteral("Ann"), {{Field::DeleteFlag, QStringLiteral("1")}})}));
        m_form = std::make_unique<ClientInfoForm>(m_fixture->store(), m_client, kvd::EntryMode::Add,
                                                  QDate::currentDate());
        QVERIFY(showActive(m_form.get()));
        QVERIFY(shownMessages().isEmpty());
        QVERIFY(fieldsEnabled());
        QCOMPARE(focused(), m_form->field(ClientInfoForm::NameField));
    }

    void charactersTheFileCannotHoldAreRefused()
    {
        openNew();
        // Characters past 127 are sent as text events. Here "ë" is taken and "Ł" is refused,
        // leaving "Zoë ukasz", and the single message quotes the refused character.
        typeText(QStringLiteral("Zoë Łukasz"));
        QCOMPARE(edit(ClientInfoForm::NameField)->text(), QStringLiteral("Zoë ukasz"));
        const QStringList messages = shownMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("\"Ł\"")), qPrintable(messages.first()));

        // Pasted text is taken back as a whole.
        focusField(ClientInfoForm::IDNumberField);
        typeText(QStringLiteral("B-"));
        // A paste holding even one refused character is taken back as a whole, so "B-" stays as it
        // was typed.
        QApplication::clipboard()->setText(QStringLiteral("7→8"));
        pressKey(Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(edit(ClientInfoForm::IDNumberField)->text(), QStringLiteral("B-"));
        QCOMPARE(shownMessages().size(), 1);
    }

    void aFailedSaveIsReportedAndKeepsTheWindow()
    {
        open(true, false, {completeClient(QStringLiteral("Ann"))});
        const QByteArray slotBefore = m_fixture->store().client(1).bytes();
        // With the client file removed, the save fails. informationOk() then reports "Client Not
        // Saved", keeps the window open and not accepted, and leaves both the store slot and
        // m_client as they were.
        QVERIFY(QFile::remove(m_fixture->program.clientFile()));
        focusField(ClientInfoForm::AgeField);
        typeText(QStringLiteral("31"));
        pressEnter();
        m_form->informationOk();
        const QStringList messages = shownMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("Client Not Saved|")));
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        QCOMPARE(m_fixture->store().client(1).bytes(), slotBefore);
        QCOMPARE(m_client.record.bytes(), slotBefore);
    }

    void runsModallyForItsCaller()
    {
        QVERIFY(m_fixture->load({completeClient(QStringLiteral("Ann"))}));
        ClientInfoForm form(m_fixture->store(), m_client, kvd::EntryMode::Add, QDate::currentDate());
        // The script runs once exec() shows the form as a modal window. It types name through
        // marital status, then Tab and Enter on Information OK end exec() with Accepted.
        whenModalShown([](QWidget* modal) {
            QVERIFY(modal);
            QCoreApplication::processEvents();
            for (const char* value : {"Kim", "N", "N", "0", "0", "N", "0"}) {
                typeText(QLatin1String(value));
                pressEnter();
            }
            // Enter on the empty date of birth is refused as too short, so Tab is still needed to
            // reach Information OK.
            pressEnter(); // empty date of birth: Enter refuses it (too short)
            pressKey(Qt::Key_Tab);
            pressEnter();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QCOMPARE(m_client.record.trimmed(Field::Name), QStringLiteral("Kim"));
        // The N typed for education is stored padded as "N ".
        QCOMPARE(m_client.record.get(Field::Education), QStringLiteral("N "));
    }
};

QTEST_MAIN(TestClientInfoForm)
#include "tst_clientinfoform.moc"
