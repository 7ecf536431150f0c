#include "entry/ClientEntryWorkflow.h"

#include "entry/ClientInfoForm.h"
#include "entry/CourtHistoryForm.h"
#include "records/ClientStore.h"
#include "ui/WindowHelpers.h"

namespace kvd {

ClientEntryWorkflow::ClientEntryWorkflow(ClientStore& store, EntryMode mode, const QDate& today)
    : m_store(store), m_mode(mode), m_today(today)
{
}

void ClientEntryWorkflow::setScannedValues(const ClientRecord& values)
{
    m_scanned = &values;
}

ClientEntryWorkflow::Outcome ClientEntryWorkflow::run(QWidget* parent, const AnswersStep& answers)
{
    const bool showScanned = m_mode == EntryMode::ScanReview && m_scanned;
    {
        ClientInfoForm info(m_store, m_mode, m_today, parent);
        if (showScanned)
            info.fillFields(*m_scanned);
        PlaceWithin(&info, m_room);
        if (info.exec() != QDialog::Accepted)
            return Outcome::CancelledInformation;
    }
    {
        CourtHistoryForm court(m_store, m_mode, parent);
        if (showScanned)
            court.fillFields(*m_scanned);
        PlaceWithin(&court, m_room);
        if (court.exec() != QDialog::Accepted)
            return Outcome::CancelledCourtHistory;
    }
    if (!answers || !answers(parent)) {
        if (m_mode != EntryMode::Edit)
            dropNewClient();
        return Outcome::AnswersNotStored;
    }
    if (m_mode != EntryMode::Edit)
        m_store.CommitNewClient();
    return Outcome::Stored;
}

// Leaves the new client unstored, as cancelling a chained window does: its work slot is blanked.
void ClientEntryWorkflow::dropNewClient()
{
    if (m_store.CurrentRecord == m_store.RecordCount + 1)
        m_store.ClearCurrentClient();
    m_store.CurrentRecord = 1;
}

} // namespace kvd
