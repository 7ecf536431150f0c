/*
 * Builds and runs the client information window: eight fields described by one table, five typed
 * into line edits and three chosen from editable lists, each registered with the window's field
 * entry with its help line, key filter, check and leave step. In edit mode the client's stored
 * values are shown, and every field that is left is counted against an edit allowance. The window
 * locks its fields once the name is deleted or the allowance is spent, and "Information OK" writes
 * the client through storeAndSave. In add and scan-review mode "Information OK" replaces the
 * caller's client with a new draft record dated today and copies the fields into it.
 */
#include "entry/ClientInfoForm.h"

#include "core/ProgramTitle.h"
#include "records/ClientRecord.h"
#include "records/ClientStore.h"
#include "records/CourtValues.h"
#include "ui/EntryForms.h"
#include "ui/FieldEntry.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kvd {

namespace {

// One row of the field table: the widget's object name, the caption beside it, the identifier
// LostFocusProcess is called with, the record field it is stored in, and its help line.
struct FieldInfo
{
    const char* objectName;
    const char* caption;
    const char* identifier;
    Field recordField;
    const char* help;
};

// The eight fields in their order, with their help lines and the messages of a refused entry.
constexpr std::array<FieldInfo, ClientInfoForm::FieldCount> fieldInfo = {{
    {"txtName", "Name:", "Name", Field::Name,
     "Type inmate's name (up to 25 characters) or N for not available, then press Enter."},
    {"txtIDNumber", "Inmate Number:", "IDNumber", Field::IDNumber,
     "Type inmate number or N for not available, then press Enter."},
    {"txtAge", "Age:", "Age", Field::Age,
     "Enter age (number of years) or N for not available, then press Enter."},
    {"cmbGender", "Sex:", "Gender", Field::GENDER,
     "Use up or down arrow keys to select gender or N/A for not available, then press Enter."},
    {"cmbRace", "Ethnicity (race):", "Race", Field::Race,
     "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press Enter."},
    {"txtEducation", "Education:", "Education", Field::Education,
     "Enter highest grade completed (number of years of education) or N for not available, then press "
     "Enter."},
    {"cmbMarital", "Marital Status:", "Marital", Field::MaritalStatus,
     "Use up or down arrow keys to select marital status or N/A for not available, then press Enter."},
    {"txtDateOfBirth", "Date of Birth:", "DOB", Field::DateOfBirth,
     "Type date of birth in the form MM/DD/YYYY or N for not available, then press Enter."},
}};

// The cast relies on ClientField listing the fields in the same order as FieldIndex, so AgeField
// gives the age.
ClientField clientField(int index)
{
    return static_cast<ClientField>(index);
}

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// Any index other than sex and ethnicity gives the marital list, so callers pass only list
// indexes.
ChoiceList listOf(int index)
{
    switch (index) {
    case ClientInfoForm::GenderField:
        return ChoiceList::Gender;
    case ClientInfoForm::RaceField:
        return ChoiceList::Race;
    default:
        return ChoiceList::Marital;
    }
}

// Only the ASCII digits 0 to 9 count; other digit characters are refused.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isList(int index)
{
    return index == ClientInfoForm::GenderField || index == ClientInfoForm::RaceField ||
           index == ClientInfoForm::MaritalField;
}

// The order in which "Information OK" looks for a field left empty; the date of birth may stay empty.
const QList<int> emptySearchOrder = {ClientInfoForm::NameField,     ClientInfoForm::IDNumberField,
                                     ClientInfoForm::AgeField,      ClientInfoForm::MaritalField,
                                     ClientInfoForm::RaceField,     ClientInfoForm::GenderField,
                                     ClientInfoForm::EducationField};

} // namespace

// The fields are built and the layout finished before RecordToScreen, which needs the widgets in
// place. okHelp goes in as a callback rather than a fixed text, so it is worked out from the lock
// state when it is asked for.
ClientInfoForm::ClientInfoForm(ClientStore& store, EnteredClient& client, EntryMode mode, const QDate& today,
                               QWidget* parent)
    : EntryWindow(parent, QStringLiteral("frmClientInfo"), QStringLiteral("Client Information"),
                  QStringLiteral("frClient"), QString(ProgramTitle)),
      m_store(store), m_client(client), m_mode(mode), m_today(today)
{
    buildFields();
    finishLayout([this] { return okHelp(); });

    if (m_mode == EntryMode::Edit)
        RecordToScreen();
}

// No list normalisation runs while the fields are being taken down.
ClientInfoForm::~ClientInfoForm()
{
    m_normalising = true;
}

void ClientInfoForm::buildFields()
{
    QFrame* frame = this->frame();
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    // Field i takes row i of the grid, with its caption in column 0 and its input in column 1, and
    // it follows the field before it in the tab order.
    for (int i = 0; i < FieldCount; ++i) {
        const QString name = text(fieldInfo[i].objectName);
        QWidget* input = isList(i) ? addListField(name, i)
                                   : addTextField(name, ClientRecord::layout(fieldInfo[i].recordField).width);
        auto* caption = new QLabel(text(fieldInfo[i].caption), frame);
        caption->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        grid->addWidget(caption, i, 0, Qt::AlignRight);
        grid->addWidget(input, i, 1);
        if (i > 0)
            setTabOrder(field(i - 1), input);

        // rules.check runs checkClientField on the field's current text and hands the outcome to
        // entry()->apply for the same index.
        FieldEntry::FieldRules rules;
        rules.widget = input;
        rules.caption = caption;
        rules.help = text(fieldInfo[i].help);
        rules.check = [this, i] {
            return entry()->apply(i, checkClientField(clientField(i), entry()->text(i)));
        };
        if (i == AgeField) {
            // The age takes digits, n, N and the character with code 8. Any other key shows the
            // message that checkClientField gives for an empty age.
            rules.acceptsKey = [](QChar c) {
                return isDigit(c) || c == u'n' || c == u'N' || c.unicode() == 8;
            };
            rules.refusedKey = [this] {
                entry()->refuse(AgeField, checkClientField(ClientField::Age, QString()).message);
            };
        } else if (isList(i)) {
            // A list accepts a digit only up to its highest position. With three entries highest
            // is 2, so 0 to 2 pass, and 3 is refused, which clears the list and beeps.
            const int highest = int(listEntries(listOf(i)).size()) - 1;
            rules.acceptsKey = [highest](QChar c) {
                return (isDigit(c) && c.unicode() - u'0' <= highest) || c == u'n' || c == u'N';
            };
            rules.refusedKey = [this, i] { refuseListKey(i); };
        }
        // A list being left is first matched to an entry, so the edit count compares the settled
        // position rather than half-typed text.
        rules.leave = [this, i] {
            if (isList(i))
                normaliseList(i);
            LostFocusProcess(identifier(i));
        };
        entry()->addField(rules);
    }
}

QWidget* ClientInfoForm::addTextField(const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(frame());
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    // The box is as wide as maxLength W's, capped at 20: a width of 25 gets room for 20 W's, a
    // width of 3 for 3.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * std::min(maxLength, 20));
    return edit;
}

// An editable drop-down list whose text is matched to an entry on every change.
QWidget* ClientInfoForm::addListField(const QString& name, int index)
{
    auto* box = new QComboBox(frame());
    box->setObjectName(name);
    box->setEditable(true);
    // NoInsert and no completer keep the list to its fixed entries and leave every match of typed
    // text to normaliseList. Index -1 starts the list with nothing chosen.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(listEntries(listOf(index)));
    box->setCurrentIndex(-1);
    // Every change of the typed text, including changes made by code, runs normaliseList for this
    // list.
    connect(box, &QComboBox::editTextChanged, this, [this, index] { normaliseList(index); });
    return box;
}

QWidget* ClientInfoForm::field(int index) const
{
    if (index < 0 || index >= FieldCount)
        return nullptr;
    // The widget is found by its object name among the window's children; an index outside
    // 0..FieldCount-1 gives null.
    return findChild<QWidget*>(text(fieldInfo[index].objectName));
}

QString ClientInfoForm::identifier(int index)
{
    return index >= 0 && index < FieldCount ? text(fieldInfo[index].identifier) : QString();
}

// The value that edit counting compares: a text box's text, a list's position as a decimal digit.
QString ClientInfoForm::currentValue(int index) const
{
    // For a list, the edit allowance compares positions rather than the text that was typed.
    if (isList(index))
        return QString::number(listPosition(listOf(index), entry()->text(index)));
    return entry()->text(index);
}

QStringList ClientInfoForm::acceptedValues() const
{
    QStringList values;
    for (int i = 0; i < FieldCount; ++i)
        values.append(currentValue(i));
    return values;
}

void ClientInfoForm::fillFields(const ClientRecord& values)
{
    for (int i = 0; i < FieldCount; ++i) {
        const QString stored = values.get(fieldInfo[i].recordField).trimmed();
        if (isList(i)) {
            auto* box = static_cast<QComboBox*>(field(i));
            // A stored list code is read as a number; a code outside the list's entries leaves the
            // list with nothing chosen.
            const int position = int(numericValue(stored));
            box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
        } else {
            entry()->setText(i, stored);
        }
    }
    // The filled values become the accepted ones, so putting them in counts as no edit.
    m_edits.setValues(acceptedValues());
}

void ClientInfoForm::RecordToScreen()
{
    const ClientRecord& record = m_client.record;
    fillFields(record);
    // Only a delete flag of 1 marks the name deleted.
    m_nameDeleted = record.deleteFlag() == 1;
    // The allowance starts from the stored edit count and the values just shown. A client already
    // at its limit, or with a deleted name, opens with its fields locked.
    m_edits = EditAllowance(record.timesEdited(), acceptedValues());
    if (m_nameDeleted || m_edits.exhausted())
        LockOutEdit();
}

void ClientInfoForm::RecordToDB(ClientRecord& record) const
{
    record.set(Field::Name, entry()->text(NameField));
    record.set(Field::IDNumber, entry()->text(IDNumberField));
    // The age is stored upper-cased, so a typed n is kept as N.
    record.set(Field::Age, entry()->text(AgeField).toUpper());
    for (int i : {GenderField, RaceField, MaritalField}) {
        // A list without a chosen entry (only possible while the fields are locked) keeps its stored code.
        const int position = listPosition(listOf(i), entry()->text(i));
        if (position >= 0)
            record.set(fieldInfo[i].recordField, QString::number(position));
    }
    // The education text is put in its stored form by formatEducation.
    record.set(Field::Education, formatEducation(entry()->text(EducationField)));
    record.set(Field::DateOfBirth, entry()->text(DateOfBirthField));
}

void ClientInfoForm::LostFocusProcess(const QString& identifierText)
{
    // Add and scan-review mode count no edits.
    if (!editMode())
        return;
    // The identifier is mapped back to its field index; an identifier that names no field is
    // ignored.
    int index = -1;
    for (int i = 0; i < FieldCount; ++i) {
        if (identifier(i) == identifierText)
            index = i;
    }
    if (index < 0)
        return;
    // The allowance compares the value with the one last accepted for this field, and it is told
    // whether the field can still be edited. When this edit uses up the allowance, the limit
    // message is shown and the fields are locked.
    if (m_edits.leave(index, currentValue(index), field(index)->isEnabled()) ==
        EditAllowance::Leaving::LimitReached) {
        EditLimitMessage();
        LockOutEdit();
    }
}

void ClientInfoForm::LockOutEdit()
{
    // Whether a field holds the focus is read before the fields are disabled, because disabling
    // them moves the focus. The focus then goes to "Information OK", so Enter confirms.
    const bool focusInField = entry()->indexOf(QApplication::focusWidget()) >= 0;
    entry()->setFieldsEnabled(false);
    if (focusInField || isVisible())
        button(InformationOk)->setFocus(Qt::OtherFocusReason);
}

void ClientInfoForm::EditLimitMessage()
{
    MessageBox::show(this, QStringLiteral("Edit Limit Reached"),
                     QStringLiteral("This client's information has been edited\n"
                                    "3 times already. Further editing of this\n"
                                    "information is no longer permitted."),
                     MessageBox::Information);
}

QString ClientInfoForm::okHelp() const
{
    // A deleted name is reported before the edit limit, and only in edit mode.
    if (editMode() && m_nameDeleted)
        return QStringLiteral("This inmate's name has been deleted. Editing is not permitted.");
    if (!m_edits.exhausted())
        return QStringLiteral("If information is correct press Enter or press Tab to change an entry.");
    return QStringLiteral("Exceeded limits of editing. No further editing is permitted.");
}

// The first showing: the focus where the mode begins, and (once the window is up) the reason a client opens
// locked.
void ClientInfoForm::activate()
{
    // Add mode starts at the name. Edit and scan-review mode start on "Information OK", so the
    // shown values can be confirmed with Enter.
    QWidget* first = m_mode == EntryMode::Add ? field(NameField) : button(InformationOk);
    first->setFocus(Qt::OtherFocusReason);
    // Queued, so the message appears once the window is on screen rather than before it shows.
    if (editMode())
        QMetaObject::invokeMethod(this, &ClientInfoForm::announceLock, Qt::QueuedConnection);
}

void ClientInfoForm::announceLock()
{
    // A deleted name takes precedence over a spent allowance. The focus is set again after the
    // message box, which took it, has closed.
    if (m_nameDeleted) {
        MessageBox::show(this, QStringLiteral("Name Deleted"),
                         QStringLiteral("This inmate's name has been deleted.\n"
                                        "Editing this information is no longer permitted."),
                         MessageBox::Information);
        LockOutEdit();
        button(InformationOk)->setFocus(Qt::OtherFocusReason);
    } else if (m_edits.exhausted()) {
        EditLimitMessage();
        LockOutEdit();
    }
}

// --- the selection lists ---

// The text of a list stands for an entry: show that entry. When it stands for none, open the drop-down
// list of the list box that has the focus (this one while typing, the next one when it is being left).
void ClientInfoForm::normaliseList(int index)
{
    // Setting the index or the edit text below emits editTextChanged, which calls this method
    // again; the flag stops that second pass.
    if (m_normalising)
        return;
    auto* box = static_cast<QComboBox*>(field(index));
    const ChoiceList list = listOf(index);
    // matchListEntry finds the entry the typed text stands for, and a match is then shown in the
    // list's own wording.
    const int position = matchListEntry(list, box->currentText());
    if (position >= 0) {
        const QString entry = listEntries(list).at(position);
        if (box->currentIndex() != position || box->currentText() != entry) {
            m_normalising = true;
            box->setCurrentIndex(position);
            if (box->currentText() != entry)
                box->setEditText(entry);
            m_normalising = false;
        }
        if (box->hasFocus())
            box->lineEdit()->selectAll(); // the next key replaces the entry
        return;
    }
    // No match: nothing opens while the window is hidden, for instance while values are filled in
    // before it is shown.
    if (!isVisible())
        return;
    // The popup opens on whichever of this window's list boxes has the focus. When a list is being
    // left, that is the next field; a focus outside the fields opens nothing.
    auto* focused = qobject_cast<QComboBox*>(QApplication::focusWidget());
    if (!focused || entry()->indexOf(focused) < 0)
        return;
    // Queued, so the focus change finishes first. Focus and enabled state are checked again when
    // it runs, because the fields may have been locked in between.
    QMetaObject::invokeMethod(
        focused,
        [focused] {
            if (focused->hasFocus() && focused->isEnabled())
                focused->showPopup();
        },
        Qt::QueuedConnection);
}

void ClientInfoForm::refuseListKey(int index)
{
    auto* box = static_cast<QComboBox*>(field(index));
    // A refused key clears the list entirely instead of leaving part of the text.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    FieldEntry::beep();
}

// --- the buttons ---

bool ClientInfoForm::isEmpty(int index) const
{
    // A list counts as empty when its text matches no entry, even if something was typed.
    return isList(index) ? listPosition(listOf(index), entry()->text(index)) < 0
                         : entry()->text(index).isEmpty();
}

void ClientInfoForm::informationOk()
{
    // Locked fields cannot take the focus, so an empty one is stored as it is.
    if (entry()->fieldsEnabled() &&
        !checkBeforeStoring(emptySearchOrder, [this](int i) { return isEmpty(i); }))
        return;
    // A date of birth is put in its stored form before it is copied, and only when one was given.
    const QString birth = entry()->text(DateOfBirthField);
    if (!birth.isEmpty())
        entry()->setText(DateOfBirthField, formatDateOfBirth(birth));
    if (editMode()) {
        // storeAndSave writes the fields and the edit count together. If the write fails, the
        // window stays open with its values so that the supervisor can try again or cancel.
        const bool saved = storeAndSave(
            m_store, m_client,
            [this](ClientRecord& record) {
                RecordToDB(record);
                record.set(Field::timeseditted, QString::number(m_edits.count()));
            },
            QStringLiteral(
                "Check the data disk, then choose \"Information OK\" again, or \"Cancel Input\" to "
                "leave the client as it was."));
        if (!saved)
            return;
    } else {
        // A new client is a draft until it reaches the client file with its answers.
        m_client = EnteredClient{newClientRecord(m_today), 0};
        // m_client refers to the caller's client, so the caller sees the new draft, with number 0
        // and the copied fields, after exec().
        RecordToDB(m_client.record);
    }
    done(Accepted);
}

void ClientInfoForm::cancelInput()
{
    // Nothing is written, and the caller's client is left as it was.
    done(Rejected);
}

} // namespace kvd
