/*
 * Runs the entry of one client as three steps in order: the information form, the court-history
 * form and the caller's answers step. It stops at the first step that is cancelled or fails. In
 * edit mode the client is loaded from the store at construction; in scan review, the scanned
 * values fill both forms first.
 */
#include "entry/ClientEntryWorkflow.h"

#include "entry/ClientInfoForm.h"
#include "entry/CourtHistoryForm.h"
#include "records/ClientStore.h"
#include "ui/WindowHelpers.h"

namespace kvd {

ClientEntryWorkflow::ClientEntryWorkflow(ClientStore& store, EntryMode mode, const QDate& today, int number)
    : m_store(store), m_mode(mode), m_today(today)
{
    if (mode == EntryMode::Edit)
        m_client = EnteredClient{store.client(number), number};
}

void ClientEntryWorkflow::setScannedValues(const ClientRecord& values)
{
    // Only the address is kept, so the values must outlive run().
    m_scanned = &values;
}

ClientEntryWorkflow::Outcome ClientEntryWorkflow::run(QWidget* parent, const AnswersStep& answers)
{
    const bool showScanned = m_mode == EntryMode::ScanReview && m_scanned;
    {
        // Each form lives in its own block, so it is destroyed before the next step opens.
        ClientInfoForm info(m_store, m_client, m_mode, m_today, parent);
        if (showScanned)
            info.fillFields(*m_scanned);
        PlaceWithin(&info, m_room);
        if (info.exec() != QDialog::Accepted)
            return Outcome::CancelledInformation;
    }
    {
        CourtHistoryForm court(m_store, m_client, m_mode, parent);
        if (showScanned)
            court.fillFields(*m_scanned);
        PlaceWithin(&court, m_room);
        if (court.exec() != QDialog::Accepted)
            return Outcome::CancelledCourtHistory;
    }
    if (!answers || !answers(parent, m_client))
        return Outcome::AnswersNotStored;
    return Outcome::Stored;
}

} // namespace kvd
