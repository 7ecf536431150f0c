#pragma once

#include "core/EntryRules.h"
#include "entry/EntryMode.h"
#include "ui/EntryWindow.h"

#include <QDate>
#include <QString>

#include <array>

namespace kvd {

class ClientRecord;
class ClientStore;
struct EnteredClient;

// The client information window: name, inmate number, age, sex, ethnicity, education, marital status and
// date of birth of the client it is given.
//
// Add mode and scan-review mode make that client a new one on "Information OK", dated today, in memory only
// (a draft the later windows carry on); in scan-review mode the caller puts the sheet's values in with
// fillFields before showing the window. Edit mode shows the chosen client (at most three edits in its
// lifetime) and writes it to the client file on "Information OK". exec() returns Accepted after
// "Information OK"; "Cancel Input" stores nothing.
class ClientInfoForm : public EntryWindow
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

    // today dates a new client (add and scan-review mode).
    ClientInfoForm(ClientStore& store, EnteredClient& client, EntryMode mode, const QDate& today,
                   QWidget* parent = nullptr);
    ~ClientInfoForm() override;

    // Shows the client (edit mode): the values, whether the name was deleted, the edit count, the lock.
    void RecordToScreen();
    // Copies the eight fields into record.
    void RecordToDB(ClientRecord& record) const;
    // The edit-count step of a field being left, by its identifier ("Name", "IDNumber", "Age", "Gender",
    // "Race", "Education", "Marital", "DOB"); only in edit mode.
    void LostFocusProcess(const QString& identifier);
    // Disables the eight fields; the two buttons stay usable.
    void LockOutEdit();
    void EditLimitMessage();
    static bool GoodDate(const QString& text) { return kvd::GoodDate(text); }

    // Puts the values of a client into the fields, as they are shown for editing (scan mode).
    void fillFields(const ClientRecord& values);

    bool editMode() const { return m_mode == EntryMode::Edit; }
    bool scanMode() const { return m_mode == EntryMode::ScanReview; }
    int editCount() const { return m_edits.count(); }
    bool nameDeleted() const { return m_nameDeleted; }
    QWidget* field(int index) const;
    static QString identifier(int index);

    void informationOk() override;
    void cancelInput() override;

protected:
    void activate() override;

private:
    void buildFields();
    QWidget* addTextField(const QString& name, int maxLength);
    QWidget* addListField(const QString& name, int index);
    void announceLock();
    QString okHelp() const;
    QString currentValue(int index) const;
    QStringList acceptedValues() const;
    bool isEmpty(int index) const;
    void normaliseList(int index);
    void refuseListKey(int index);

    ClientStore& m_store;
    EnteredClient& m_client;
    EntryMode m_mode;
    QDate m_today;
    bool m_nameDeleted = false;
    bool m_normalising = false;
    EditAllowance m_edits{0, {}}; // the fields as last accepted, and the edits counted
};

} // namespace kvd
