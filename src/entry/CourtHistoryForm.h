#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace kvd {

class ClientRecord;
class FieldEntry;
class HelpLine;
class MenuChoices;

// The court history window: thirteen numbers (arrests, probation and parole, time in custody, months left
// to serve) of the client in slot CurrentRecord, entered after the client information of the same client.
//
// The mode is read from session().flags when the window is built. Edit mode shows the stored values and
// writes the client file on "Information OK"; add and scan mode keep the values in memory only (scan mode
// values are put in by the caller with fillFields). "Cancel Input" in add or scan mode drops the client
// begun in the slot; in edit mode it writes the slot back as it stands. Either button sets
// session().flags.StepCompleted (true for OK).
//
// The record holds two characters for the months left to serve, so the window takes 0 to 99 months (or N,
// or a stored LS for a life sentence) and refuses more with a message; it never cuts a number.
class CourtHistoryForm : public QDialog
{
    Q_OBJECT
public:
    enum ButtonIndex { InformationOk = 0, CancelInput = 1 };

    explicit CourtHistoryForm(QWidget* parent = nullptr);
    ~CourtHistoryForm() override;

    // Shows the thirteen stored values of slot CurrentRecord (edit mode).
    void GetCourtData();
    // Copies the thirteen fields into slot CurrentRecord.
    void RecordToDB();
    // Shows the stored court-history values of a client (as GetCourtData does for the slot).
    void fillFields(const ClientRecord& values);

    // Field 1..13 in entry order (caption "lblCourtInfo_<number - 1>"); null outside that range.
    QLineEdit* field(int number) const;

    void informationOk();
    void cancelInput();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // closing the window is "Cancel Input"

private:
    void buildFields(QWidget* frame);
    void activate();
    bool checkField(int number);
    bool searchEmptyField();

    bool m_editMode = false;
    bool m_scanMode = false;
    bool m_activated = false;
    FieldEntry* m_entry = nullptr;
    MenuChoices* m_menu = nullptr;
    HelpLine* m_msgPanel = nullptr;
    QLabel* m_clientName = nullptr;
};

} // namespace kvd
