#pragma once

#include "entry/EntryMode.h"
#include "records/ClientStore.h"

#include <QDate>
#include <QRect>

#include <functional>

class QWidget;

namespace kvd {

// The chain of windows that takes one client's data: client information, then court history, then the step
// that collects the answers (the on-screen test, the response grid, or none yet), each only after the one
// before was confirmed. A new client (add and scan-review mode) is a draft the windows carry until the
// answers step appends it to the client file; a chain left early drops it and writes nothing. An edited
// client is written by each window as it is confirmed.
class ClientEntryWorkflow
{
public:
    // The answers step: collects the client's answers and saves the client with them to the client file
    // (ClientStore::saveClient; a window that cannot write it keeps its data and tells the supervisor). True
    // when the client has been written.
    using AnswersStep = std::function<bool(QWidget* parent, EnteredClient& client)>;

    enum class Outcome {
        Stored,                // every window confirmed and the client written
        CancelledInformation,  // "Cancel Input" in the client information
        CancelledCourtHistory, // "Cancel Input" in the court history
        AnswersNotStored       // the answers step ended without writing the client (or there is none yet)
    };

    // today dates a new client. Edit mode works on client number (1..count()) of the store; the other modes
    // on a new client.
    ClientEntryWorkflow(ClientStore& store, EntryMode mode, const QDate& today, int number = 0);

    // Scan-review mode: the values read from the answer sheet, shown in the windows for the supervisor to
    // check.
    void setScannedValues(const ClientRecord& values);
    // The part of the screen the windows go in (beside the scanned sheet); the whole screen when not set.
    void setRoom(const QRect& room) { m_room = room; }

    Outcome run(QWidget* parent, const AnswersStep& answers);
    // The client as the windows left it; its number once it is in the client file.
    const EnteredClient& client() const { return m_client; }

private:
    ClientStore& m_store;
    EnteredClient m_client;
    EntryMode m_mode;
    QDate m_today;
    const ClientRecord* m_scanned = nullptr;
    QRect m_room;
};

} // namespace kvd
