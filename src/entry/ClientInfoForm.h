#pragma once

#include "core/EntryRules.h"

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kvd {

class ClientRecord;
class FieldEntry;
class HelpLine;
class MenuChoices;

// The client information window: name, inmate number, age, sex, ethnicity, education, marital status and
// date of birth of the client in slot CurrentRecord of the client store.
//
// The mode is read from session().flags when the window is built: add mode (EditMode and ScanMode false),
// edit mode (EditMode: an existing client, at most three edits in its lifetime) or scan mode (ScanMode: a
// client read from an answer sheet, whose values the caller puts in with fillFields before showing it).
// "Information OK" sets session().flags.StepCompleted and stores the fields in the slot: in add and scan
// mode the next free slot (RecordCount + 1), begun afresh and only in memory; in edit mode the chosen
// client, which is also written to the client file. "Cancel Input" clears StepCompleted and stores nothing.
//
// Usage: kvd::ClientInfoForm form(parent); form.exec(); then read session().flags.StepCompleted.
class ClientInfoForm : public QDialog
{
    Q_OBJECT
public:
    // The fields in their entry order; the index is also that of the caption "lblInfo_<index>".
    enum FieldIndex {
        NameField,
        IDNumberField,
        AgeField,
        GenderField,
        RaceField,
        EducationField,
        MaritalField,
        DateOfBirthField,
        FieldCount
    };
    enum ButtonIndex { InformationOk = 0, CancelInput = 1 };

    explicit ClientInfoForm(QWidget* parent = nullptr);
    ~ClientInfoForm() override;

    // Shows slot CurrentRecord (edit mode): the values, NameDeleted, the edit count, the lock.
    void RecordToScreen();
    // Copies the eight fields into slot CurrentRecord.
    void RecordToDB();
    // The edit-count step of a field being left, by its identifier ("Name", "IDNumber", "Age", "Gender",
    // "Race", "Education", "Marital", "DOB"); only in edit mode.
    void LostFocusProcess(const QString& identifier);
    // Disables the eight fields; the two buttons stay usable.
    void LockOutEdit();
    void EditLimitMessage();
    static bool GoodDate(const QString& text) { return kvd::GoodDate(text); }

    // Puts the values of a client into the fields, as they are shown for editing (scan mode).
    void fillFields(const ClientRecord& values);

    bool editMode() const { return m_editMode; }
    bool scanMode() const { return m_scanMode; }
    int editCount() const { return m_editCount; }
    QWidget* field(int index) const;
    static QString identifier(int index);

    // The button actions, as the buttons run them.
    void informationOk();
    void cancelInput();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // closing the window is "Cancel Input"

private:
    void buildFields(QWidget* frame);
    QWidget* addTextField(QWidget* frame, const QString& name, int maxLength);
    QWidget* addListField(QWidget* frame, const QString& name, int index);
    void activate();
    void announceLock();
    QString okHelp() const;
    QString currentValue(int index) const;
    void rememberAcceptedValues();

    bool checkField(int index);
    bool checkText(int index, const QString& message);
    bool checkAge();
    bool checkList(int index);
    bool checkEducation();
    bool checkDateOfBirth();
    void normaliseList(int index);
    void refuseListKey(int index);
    bool searchEmptyField();
    bool saveEditedClient();

    bool m_editMode = false;
    bool m_scanMode = false;
    bool m_activated = false;
    bool m_normalising = false;
    int m_editCount = 0;
    std::array<QString, FieldCount> m_lastAccepted;
    FieldEntry* m_entry = nullptr;
    MenuChoices* m_menu = nullptr;
    HelpLine* m_msgPanel = nullptr;
};

} // namespace kvd
