#include "entry/ClientInfoForm.h"

#include "core/Session.h"
#include "records/ClientRecord.h"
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

constexpr int EditLimit = 3;

struct FieldInfo
{
    const char* objectName;
    const char* caption;
    const char* identifier;
    Field recordField;
    const char* help;
    const char* refusal;
};

// The eight fields in their order, with their help lines and the messages of a refused entry.
constexpr std::array<FieldInfo, ClientInfoForm::FieldCount> fieldInfo = {{
    {"txtName", "Name:", "Name", Field::Name,
     "Type inmate's name (up to 25 characters) or N for not available, then press Enter.",
     "Enter inmate's name. Press Enter to continue."},
    {"txtIDNumber", "Inmate Number:", "IDNumber", Field::IDNumber,
     "Type inmate number or N for not available, then press Enter.",
     "Enter inmate Number or N for Not Available. Press Enter to continue."},
    {"txtAge", "Age:", "Age", Field::Age,
     "Enter age (number of years) or N for not available, then press Enter.",
     "Enter age in years or N for Not Available. Press Enter to continue."},
    {"cmbGender", "Sex:", "Gender", Field::GENDER,
     "Use up or down arrow keys to select gender or N/A for not available, then press Enter.",
     "Press down arrow to select gender or N/A for not available. Press Enter to continue."},
    {"cmbRace", "Ethnicity (race):", "Race", Field::Race,
     "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press Enter.",
     "Press down arrow to select ethnicity or N/A for not available. Press Enter to continue."},
    {"txtEducation", "Education:", "Education", Field::Education,
     "Enter highest grade completed (number of years of education) or N for not available, then press Enter.",
     "Enter number of years of education or N for not available. Press Enter to continue."},
    {"cmbMarital", "Marital Status:", "Marital", Field::MaritalStatus,
     "Use up or down arrow keys to select marital status or N/A for not available, then press Enter.",
     "Press down arrow key to select marital status or N/A for not available. Press Enter to continue."},
    {"txtDateOfBirth", "Date of Birth:", "DOB", Field::DateOfBirth,
     "Type date of birth in the form MM/DD/YYYY or N for not available, then press Enter.",
     "Enter Date of Birth month, day, year as MM/DD/YYYY or N for Not Available. Press Enter to continue."},
}};

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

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
constexpr std::array<int, 7> emptySearchOrder = {ClientInfoForm::NameField,     ClientInfoForm::IDNumberField,
                                                 ClientInfoForm::AgeField,      ClientInfoForm::MaritalField,
                                                 ClientInfoForm::RaceField,     ClientInfoForm::GenderField,
                                                 ClientInfoForm::EducationField};

} // namespace

ClientInfoForm::ClientInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClientInfo"));
    setWindowTitle(QStringLiteral("Client Information"));
    const WorkflowFlags& flags = session().flags;
    m_editMode = flags.EditMode;
    m_scanMode = flags.ScanMode;

    m_msgPanel = createMsgPanel(this);
    m_entry = new FieldEntry(this, m_msgPanel, applicationTitle());
    m_menu = new MenuChoices(this, nullptr, CancelInput);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frClient"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    buildFields(frame);

    QPushButton* ok = m_menu->addChoice(InformationOk, QStringLiteral("Information OK"), QString(), this);
    QPushButton* cancel =
        m_menu->addChoice(CancelInput, QStringLiteral("Cancel Input"),
                          QStringLiteral("Cancel information input and return to Main Menu."), this);
    m_entry->setAfterLast(ok);
    m_entry->setHelp(ok, [this] { return okHelp(); });
    m_entry->setHelp(cancel,
                     [] { return QStringLiteral("Cancel information input and return to Main Menu."); });
    connect(m_menu, &MenuChoices::chosen, this, [this](int index) {
        if (index == InformationOk)
            informationOk();
        else if (index == CancelInput)
            cancelInput();
    });
    setTabOrder(field(DateOfBirthField), ok);
    setTabOrder(ok, cancel);

    layOutEntryWindow(this, frame, {m_menu->panel(InformationOk), m_menu->panel(CancelInput)}, m_msgPanel);
    CenterWindow(this);

    if (m_editMode)
        RecordToScreen();
    else if (m_scanMode)
        session().store.CurrentRecord = session().store.RecordCount + 1;
    else
        m_editCount = 0;
}

// The field conventions go first, so that no leave step runs while the fields are being taken down.
ClientInfoForm::~ClientInfoForm()
{
    m_normalising = true; // nor any list normalisation
    delete m_entry;
    m_entry = nullptr;
}

void ClientInfoForm::buildFields(QWidget* frame)
{
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < FieldCount; ++i) {
        const QString name = text(fieldInfo[i].objectName);
        QWidget* input =
            isList(i) ? addListField(frame, name, i)
                      : addTextField(frame, name, ClientRecord::layout(fieldInfo[i].recordField).width);
        auto* caption = new QLabel(text(fieldInfo[i].caption), frame);
        caption->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        grid->addWidget(caption, i, 0, Qt::AlignRight);
        grid->addWidget(input, i, 1);
        if (i > 0)
            setTabOrder(field(i - 1), input);

        FieldEntry::FieldRules rules;
        rules.widget = input;
        rules.caption = caption;
        rules.help = text(fieldInfo[i].help);
        rules.check = [this, i] { return checkField(i); };
        if (i == AgeField) {
            rules.acceptsKey = [](QChar c) {
                return isDigit(c) || c == u'n' || c == u'N' || c.unicode() == 8;
            };
            rules.refusedKey = [this] { m_entry->refuse(AgeField, text(fieldInfo[AgeField].refusal)); };
        } else if (isList(i)) {
            const int highest = int(listEntries(listOf(i)).size()) - 1;
            rules.acceptsKey = [highest](QChar c) {
                return (isDigit(c) && c.unicode() - u'0' <= highest) || c == u'n' || c == u'N';
            };
            rules.refusedKey = [this, i] { refuseListKey(i); };
        }
        rules.leave = [this, i] {
            if (isList(i))
                normaliseList(i);
            LostFocusProcess(identifier(i));
        };
        m_entry->addField(rules);
    }
}

QWidget* ClientInfoForm::addTextField(QWidget* frame, const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * std::min(maxLength, 20));
    return edit;
}

// An editable drop-down list whose text is matched to an entry on every change.
QWidget* ClientInfoForm::addListField(QWidget* frame, const QString& name, int index)
{
    auto* box = new QComboBox(frame);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(listEntries(listOf(index)));
    box->setCurrentIndex(-1);
    connect(box, &QComboBox::editTextChanged, this, [this, index] { normaliseList(index); });
    return box;
}

QWidget* ClientInfoForm::field(int index) const
{
    if (index < 0 || index >= FieldCount)
        return nullptr;
    return findChild<QWidget*>(text(fieldInfo[index].objectName));
}

QString ClientInfoForm::identifier(int index)
{
    return index >= 0 && index < FieldCount ? text(fieldInfo[index].identifier) : QString();
}

// The value that edit counting compares: a text box's text, a list's position as a decimal digit.
QString ClientInfoForm::currentValue(int index) const
{
    if (isList(index))
        return QString::number(listPosition(listOf(index), m_entry->text(index)));
    return m_entry->text(index);
}

void ClientInfoForm::rememberAcceptedValues()
{
    for (int i = 0; i < FieldCount; ++i)
        m_lastAccepted[i] = currentValue(i);
}

void ClientInfoForm::fillFields(const ClientRecord& values)
{
    for (int i = 0; i < FieldCount; ++i) {
        const QString stored = values.get(fieldInfo[i].recordField).trimmed();
        if (isList(i)) {
            auto* box = static_cast<QComboBox*>(field(i));
            const int position = int(numericValue(stored));
            box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
        } else {
            m_entry->setText(i, stored);
        }
    }
    rememberAcceptedValues();
}

void ClientInfoForm::RecordToScreen()
{
    const ClientRecord& record = session().store.current();
    fillFields(record);
    session().flags.NameDeleted = record.deleteFlag();
    m_editCount = std::min(record.timesEdited(), EditLimit);
    if (session().flags.NameDeleted == 1 || m_editCount >= EditLimit)
        LockOutEdit();
}

void ClientInfoForm::RecordToDB()
{
    ClientRecord& record = session().store.current();
    record.set(Field::Name, m_entry->text(NameField));
    record.set(Field::IDNumber, m_entry->text(IDNumberField));
    record.set(Field::Age, m_entry->text(AgeField).toUpper());
    for (int i : {GenderField, RaceField, MaritalField}) {
        // A list without a chosen entry (only possible while the fields are locked) keeps its stored code.
        const int position = listPosition(listOf(i), m_entry->text(i));
        if (position >= 0)
            record.set(fieldInfo[i].recordField, QString::number(position));
    }
    record.set(Field::Education, formatEducation(m_entry->text(EducationField)));
    record.set(Field::DateOfBirth, m_entry->text(DateOfBirthField));
}

void ClientInfoForm::LostFocusProcess(const QString& identifierText)
{
    if (!m_editMode)
        return;
    int index = -1;
    for (int i = 0; i < FieldCount; ++i) {
        if (identifier(i) == identifierText)
            index = i;
    }
    if (index < 0)
        return;
    const QString value = currentValue(index);
    if (value == m_lastAccepted[index])
        return;
    ++m_editCount;
    if (m_editCount >= EditLimit && field(index)->isEnabled()) {
        EditLimitMessage();
        LockOutEdit();
        m_editCount = EditLimit;
    } else {
        m_lastAccepted[index] = value;
    }
}

void ClientInfoForm::LockOutEdit()
{
    const bool focusInField = m_entry->indexOf(QApplication::focusWidget()) >= 0;
    m_entry->setFieldsEnabled(false);
    if (focusInField || isVisible())
        m_menu->button(InformationOk)->setFocus(Qt::OtherFocusReason);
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
    if (m_editMode && session().flags.NameDeleted == 1)
        return QStringLiteral("This inmate's name has been deleted. Editing is not permitted.");
    if (m_editCount < EditLimit)
        return QStringLiteral("If information is correct press Enter or press Tab to change an entry.");
    return QStringLiteral("Exceeded limits of editing. No further editing is permitted.");
}

void ClientInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    activate();
}

// The first showing: buttons plain, the focus where the mode begins, and (once the window is up) the
// reason a client opens locked.
void ClientInfoForm::activate()
{
    m_menu->reset();
    QWidget* first = m_editMode || m_scanMode ? m_menu->button(InformationOk) : field(NameField);
    first->setFocus(Qt::OtherFocusReason);
    if (m_editMode)
        QMetaObject::invokeMethod(this, &ClientInfoForm::announceLock, Qt::QueuedConnection);
}

void ClientInfoForm::announceLock()
{
    if (session().flags.NameDeleted == 1) {
        MessageBox::show(this, QStringLiteral("Name Deleted"),
                         QStringLiteral("This inmate's name has been deleted.\n"
                                        "Editing this information is no longer permitted."),
                         MessageBox::Information);
        LockOutEdit();
        m_menu->button(InformationOk)->setFocus(Qt::OtherFocusReason);
    } else if (m_editCount >= EditLimit) {
        EditLimitMessage();
        LockOutEdit();
    }
}

void ClientInfoForm::keyPressEvent(QKeyEvent* event)
{
    // The window closes only through its two buttons (or the window frame, which cancels).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ClientInfoForm::reject()
{
    cancelInput();
}

// --- checks on Enter ---

bool ClientInfoForm::checkField(int index)
{
    switch (index) {
    case NameField:
    case IDNumberField:
        return checkText(index, text(fieldInfo[index].refusal));
    case AgeField:
        return checkAge();
    case EducationField:
        return checkEducation();
    case DateOfBirthField:
        return checkDateOfBirth();
    default:
        return checkList(index);
    }
}

// Any text but an empty one; a lone n is the "N" of not available.
bool ClientInfoForm::checkText(int index, const QString& message)
{
    const QString value = m_entry->text(index);
    if (value.isEmpty()) {
        m_entry->refuse(index, message);
        return false;
    }
    if (isNotAvailable(value))
        m_entry->setText(index, QStringLiteral("N"));
    return true;
}

bool ClientInfoForm::checkAge()
{
    return checkText(AgeField, text(fieldInfo[AgeField].refusal));
}

// The code stored is the entry's position, so the text must name an entry of the list.
bool ClientInfoForm::checkList(int index)
{
    if (listPosition(listOf(index), m_entry->text(index)) >= 0)
        return true;
    m_entry->refuse(index, text(fieldInfo[index].refusal));
    return false;
}

bool ClientInfoForm::checkEducation()
{
    const QString value = m_entry->text(EducationField).trimmed();
    m_entry->setText(EducationField, value);
    if (isNotAvailable(value)) {
        m_entry->setText(EducationField, QStringLiteral("N"));
        return true;
    }
    const double years = numericValue(value);
    if (years > 0 && years <= 99)
        return true;
    m_entry->refuse(EducationField, text(fieldInfo[EducationField].refusal), {.beep = true, .clear = true});
    return false;
}

bool ClientInfoForm::checkDateOfBirth()
{
    const QString value = m_entry->text(DateOfBirthField).trimmed();
    m_entry->setText(DateOfBirthField, value);
    if (isNotAvailable(value)) {
        m_entry->setText(DateOfBirthField, QStringLiteral("N"));
        return true;
    }
    const QString message = text(fieldInfo[DateOfBirthField].refusal);
    if (value.size() < 10) {
        m_entry->refuse(DateOfBirthField, message, {.beep = false, .clear = false});
        return false;
    }
    if (!GoodDate(value)) {
        m_entry->refuse(DateOfBirthField, message, {.beep = true, .clear = true});
        return false;
    }
    return true;
}

// --- the selection lists ---

// The text of a list stands for an entry: show that entry. When it stands for none, open the drop-down
// list of the list box that has the focus (this one while typing, the next one when it is being left).
void ClientInfoForm::normaliseList(int index)
{
    if (m_normalising)
        return;
    auto* box = static_cast<QComboBox*>(field(index));
    const ChoiceList list = listOf(index);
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
    if (!isVisible())
        return;
    auto* focused = qobject_cast<QComboBox*>(QApplication::focusWidget());
    if (!focused || m_entry->indexOf(focused) < 0)
        return;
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
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    FieldEntry::beep();
}

// --- the buttons ---

// The first field left empty (or holding what the client file cannot store) gets its Enter check, which
// shows its message, and the focus. False when one was found.
bool ClientInfoForm::searchEmptyField()
{
    for (int index : emptySearchOrder) {
        const bool empty = isList(index) ? listPosition(listOf(index), m_entry->text(index)) < 0
                                         : m_entry->text(index).isEmpty();
        if (empty) {
            m_entry->runCheck(index);
            field(index)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    for (int index = 0; index < FieldCount; ++index) {
        if (!m_entry->checkStorable(index))
            return false;
    }
    return true;
}

void ClientInfoForm::informationOk()
{
    // Locked fields cannot take the focus, so an empty one is stored as it is.
    if (m_entry->fieldsEnabled() && !searchEmptyField())
        return;
    session().flags.StepCompleted = true;
    const QString birth = m_entry->text(DateOfBirthField);
    if (!birth.isEmpty())
        m_entry->setText(DateOfBirthField, formatDateOfBirth(birth));
    if (m_editMode) {
        if (!saveEditedClient()) {
            session().flags.StepCompleted = false;
            return;
        }
    } else {
        // A new client begins in the next free slot; it reaches the client file with its answers.
        session().store.beginNewClient(QDate::currentDate());
        RecordToDB();
    }
    done(Accepted);
}

// Stores the fields and the edit count in the client's slot and writes it to the client file. When the
// file cannot be written the slot is put back as it was, the supervisor is told, and the window stays.
bool ClientInfoForm::saveEditedClient()
{
    ClientStore& store = session().store;
    const ClientRecord before = store.current();
    RecordToDB();
    store.current().set(Field::timeseditted, QString::number(std::min(m_editCount, EditLimit)));
    const StorageError error = store.SaveCurrentClient();
    if (error.ok())
        return true;
    store.current() = before;
    reportSaveFailure(this, error,
                      QStringLiteral("Check the data disk, then choose \"Information OK\" again, or \"Cancel "
                                     "Input\" to leave the client as it was."));
    return false;
}

void ClientInfoForm::cancelInput()
{
    session().flags.StepCompleted = false;
    done(Rejected);
}

} // namespace kvd
