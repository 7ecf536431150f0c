#pragma once

#include "entry/EntryMode.h"
#include "ui/EntryWindow.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace kvd {

class ClientRecord;
class ClientStore;
struct EnteredClient;

// The court history window: thirteen numbers (arrests, probation and parole, time in custody, months left
// to serve) of the client it is given, entered after the client information of the same client.
//
// Edit mode shows the stored values and writes the client file on "Information OK"; add and scan-review mode
// keep the values in the new client only (scan-review values are put in by the caller with fillFields).
// "Cancel Input" in add or scan-review mode leaves the new client to be dropped; in edit mode it writes the
// client back as it stands. exec() returns Accepted after "Information OK".
//
// The record holds two characters for the months left to serve, so the window takes 0 to 99 months (or N,
// or a stored LS for a life sentence) and refuses more with a message; it never cuts a number.
class CourtHistoryForm : public EntryWindow
{
    Q_OBJECT
public:
    CourtHistoryForm(ClientStore& store, EnteredClient& client, EntryMode mode, QWidget* parent = nullptr);

    // Shows the thirteen stored values of the client (edit mode).
    void GetCourtData();
    // Copies the thirteen fields into record.
    void RecordToDB(ClientRecord& record) const;
    // Shows the stored court-history values of a client (as GetCourtData does for the client worked on).
    void fillFields(const ClientRecord& values);

    // Field 1..13 in entry order (caption "lblCourtInfo_<number - 1>"); null outside that range.
    QLineEdit* field(int number) const;

    void informationOk() override;
    void cancelInput() override;

protected:
    void activate() override;

private:
    void buildFields();

    ClientStore& m_store;
    EnteredClient& m_client;
    EntryMode m_mode;
    QLabel* m_clientName = nullptr;
};

} // namespace kvd
