#include "scanning/ScanReview.h"

#include "entry/ClientEntryWorkflow.h"
#include "paperentry/ResponseGridForm.h"
#include "records/ClientStore.h"
#include "records/CourtValues.h"
#include "records/Database.h"
#include "scanning/ScannedSheetWindow.h"
#include "sheet/ScannedClient.h"
#include "sheet/SheetStaging.h"
#include "ui/EntryForms.h"
#include "ui/MessageBox.h"

#include <QDir>

#include <array>
#include <memory>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

const QString StagingTable = u"ClientTable"_s;

// The run-time error box of the scanning components: the routine's number follows the description.
void showError(QWidget* parent, const DbError& error, int routine)
{
    MessageBox::show(parent, QString(), u"Error %1:%2 %3"_s.arg(error.code()).arg(error.detail).arg(routine),
                     MessageBox::NoIcon, MessageBox::Ok);
}

bool askYesNo(QWidget* parent, const QString& title, const QStringList& lines)
{
    return MessageBox::show(parent, title, lines.join(u'\n'), MessageBox::Question,
                            MessageBox::Yes | MessageBox::No) == MessageBox::Yes;
}

class DataReview
{
public:
    DataReview(QWidget* parent, const ScanReviewSetup& setup) : m_parent(parent), m_setup(setup) {}

    void run();
    int lastStored() const { return m_lastStored; }

private:
    enum Outcome { ClientFileFull = 0, Abandoned = 1, Completed = 2 };

    // Goes on after a missing current row; any other failure is shown and ends the review.
    bool check(const DbError& error);
    StagedRow currentRow();
    void settleStoringNotes();
    bool anyKeptRow();
    void setOnRow(const QList<std::pair<QString, QVariant>>& values);
    Outcome ReviewOneClient(const StagedRow& row);
    bool takeAnswers(QWidget* parent, EnteredClient& client, const ClientRecord& scanned, bool reportAsked);
    bool noteStoring(int recordNumber, const ClientRecord& values);
    void actOnAbandoned(const QString& name, bool& cancelRest);
    void PrintFlaggedReports();
    void removeFinishedRows();
    std::unique_ptr<ScannedSheetWindow> showSheet(const QString& name, int clientNumber);
    QRect m_entryRoom; // where the entry windows of the client under review go

    QWidget* m_parent;
    const ScanReviewSetup& m_setup;
    Recordset m_rows;
    std::array<bool, ClientStore::MaxClients + 1> m_reportPrintFlags{}; // clients 1..50
    int m_lastStored = 0;
    bool m_failed = false;
    bool m_layoutRead = false;
    QString m_layoutProblem;
    ScanItemTable m_layout;
};

bool DataReview::check(const DbError& error)
{
    if (m_failed)
        return false;
    if (error.ok() || error.kind == DbError::NoCurrentRow)
        return true;
    showError(m_parent, error, 3);
    m_failed = true;
    return false;
}

// The rows whose client a review was writing into the client file when the program stopped, before it could
// mark them finished: a client the client file holds as noted is stored, and its row is finished now; a
// note the client file does not bear out is dropped, and its row is reviewed as any other.
void DataReview::settleStoringNotes()
{
    for (m_rows.moveFirst(); !m_rows.atEnd() && !m_failed; m_rows.moveNext()) {
        const StagedRow row = currentRow();
        if (m_failed || row.storingRecord.isNull() || row.finished)
            continue;
        if (storedAsNoted(m_setup.store, row.storingRecord, row.storingClient))
            setOnRow(StagedRow::markFinished());
        else
            setOnRow(StagedRow::dropStoringNote());
    }
    check(m_rows.fault());
}

bool DataReview::anyKeptRow()
{
    for (m_rows.moveFirst(); !m_rows.atEnd() && !m_failed; m_rows.moveNext()) {
        const StagedRow row = currentRow();
        if (!m_failed && !row.finished && row.kept)
            return true;
    }
    check(m_rows.fault());
    return false;
}

void DataReview::setOnRow(const QList<std::pair<QString, QVariant>>& values)
{
    if (!check(m_rows.edit()))
        return;
    for (const auto& [column, value] : values)
        m_rows.setValue(column, value);
    check(m_rows.update());
}

// The row under the cursor. A table that lacks a column the review reads fails as reading that column does.
StagedRow DataReview::currentRow()
{
    QList<std::pair<QString, QVariant>> columns;
    for (const QString& column : m_rows.columns()) {
        DbError error;
        columns.append({column, m_rows.value(column, &error)});
        check(error);
    }
    if (const QString missing = StagedRow::missingColumn(columns); !missing.isEmpty()) {
        DbError error;
        m_rows.value(missing, &error);
        check(error);
    }
    return StagedRow::fromColumns(columns);
}

void DataReview::run()
{
    m_reportPrintFlags.fill(false);
    if (!check(addReviewColumns(m_setup.scannedDb)) ||
        !check(m_setup.scannedDb.openRecordset(StagingTable, m_rows)))
        return;
    m_rows.moveFirst();
    if (m_rows.atEnd()) {
        MessageBox::show(m_parent, u"No Clients"_s, u"There are currently no clients to review."_s,
                         MessageBox::Information);
        return;
    }
    settleStoringNotes();
    const bool kept = anyKeptRow();
    const bool all = kept && askYesNo(m_parent, u"Review Previous Data"_s,
                                      {u"Do you want to review ALL clients not yet reviewed?"_s,
                                       u"Click YES to review all clients."_s,
                                       u"Click NO to review only newly scanned clients."_s});
    for (m_rows.moveFirst(); !m_rows.atEnd() && !m_failed; m_rows.moveNext()) {
        // A finished row is met here only when the review that finished it was cut off before removing it
        // (the program stopped), or its client was found stored as noted: its client is in the client file
        // already and must not be stored twice.
        const StagedRow row = currentRow();
        if (m_failed)
            break;
        if (row.finished || (!all && row.kept))
            continue;
        const QString name = row.name;
        const Outcome outcome = ReviewOneClient(row);
        if (m_failed || outcome == ClientFileFull)
            break;
        if (outcome == Completed) {
            setOnRow(StagedRow::markFinished());
            continue;
        }
        bool cancelRest = false;
        actOnAbandoned(name, cancelRest);
        if (cancelRest)
            break;
    }
    check(m_rows.fault());
    if (m_failed)
        return;
    PrintFlaggedReports();
    removeFinishedRows();
}

void DataReview::actOnAbandoned(const QString& name, bool& cancelRest)
{
    const bool remove =
        askYesNo(m_parent, name + u" Data Review Cancelled"_s,
                 {u"Data review for client "_s + name + u" was cancelled."_s,
                  u"Do you wish to DELETE this scanned client data?"_s,
                  u"(You will have to re-scan this client's answer sheet"_s, u"if you delete.)"_s});
    setOnRow(remove ? StagedRow::markFinished() : StagedRow::markKept());
    if (m_failed)
        return;
    cancelRest = askYesNo(m_parent, u"Cancel Data Review?"_s,
                          {u"Do you wish to CANCEL review for all remaining un-reviewed clients?"_s,
                           u"Data for the remaining un-reviewed clients will not be deleted."_s, QString()});
}

DataReview::Outcome DataReview::ReviewOneClient(const StagedRow& row)
{
    ClientStore& store = m_setup.store;
    if (store.IsClientFileFull()) {
        MessageBox::show(m_parent, u"Review Stopped - Data Disk Full"_s,
                         QStringList{u"This data disk is full."_s,
                                     u"To continue reviewing remaining scanned tests,"_s,
                                     u"exit the program, insert a new data disk, start the program,"_s,
                                     u"choose Add New Client and Review Scanned Answer Sheets."_s,
                                     u"Returning to the Main Menu."_s}
                             .join(u'\n'),
                         MessageBox::Information);
        return ClientFileFull;
    }
    const ClientRecord scanned = row.client();
    const int clientNumber = row.clientNumber;
    const bool reportAsked = row.reportAsked;
    const std::unique_ptr<ScannedSheetWindow> sheet = showSheet(scanned.trimmed(Field::Name), clientNumber);

    ClientEntryWorkflow workflow(store, EntryMode::ScanReview, m_setup.today);
    workflow.setScannedValues(scanned);
    // The entry windows stand beside the sheet, so both can be read at once.
    m_entryRoom = sheet->roomBeside();
    workflow.setRoom(m_entryRoom);
    const auto outcome = workflow.run(m_parent, [&](QWidget* parent, EnteredClient& client) {
        return takeAnswers(parent, client, scanned, reportAsked);
    });
    sheet->close();
    return outcome == ClientEntryWorkflow::Outcome::Stored ? Completed : Abandoned;
}

// The answers step: the sheet's answers go into the new client and the response grid shows them for
// checking; its Save writes the client, once the row notes what is being written. The stored client is
// flagged for its report when the row asks for one.
bool DataReview::takeAnswers(QWidget* parent, EnteredClient& client, const ClientRecord& scanned,
                             bool reportAsked)
{
    client.record.set(Field::Answers, scanned.get(Field::Answers));
    ResponseGridForm grid(m_setup.store, client, EntryMode::ScanReview, m_setup.questionDb, parent);
    grid.fitWithin(m_entryRoom);
    grid.setBeforeWrite(
        [this](int recordNumber, const ClientRecord& values) { return noteStoring(recordNumber, values); });
    if (grid.exec() != QDialog::Accepted)
        return false;
    if (reportAsked && client.number >= 1 && client.number <= ClientStore::MaxClients)
        m_reportPrintFlags[size_t(client.number)] = true;
    m_lastStored = client.number;
    return true;
}

// The client file and the staging table lie on different disks and cannot change in one step: the row first
// notes the record about to be written, so that a review after a stop between the write and the marking of
// the row finds the client stored (see settleStoringNotes). A note that cannot be written ends the review.
bool DataReview::noteStoring(int recordNumber, const ClientRecord& values)
{
    setOnRow(StagedRow::noteStoring(recordNumber, values));
    return !m_failed;
}

std::unique_ptr<ScannedSheetWindow> DataReview::showSheet(const QString& name, int clientNumber)
{
    if (!m_layoutRead) {
        m_layoutRead = true;
        if (const DbError read = ScanItemTable::load(m_setup.questionDb, m_layout); !read.ok())
            m_layoutProblem =
                u"The items to check cannot be found: the answer sheet layout cannot be read (Error %1: %2)."_s
                    .arg(read.code())
                    .arg(read.detail);
    }
    // Without the layout the sheet is still located, for its name area.
    const QDir folder(m_setup.programFolder);
    SheetCheck check = checkSheetImage(folder.filePath(preparedImageName(clientNumber)),
                                       m_layoutProblem.isEmpty() ? m_layout : ScanItemTable());
    const NameArea nameArea = sheetNameArea(folder.filePath(rawImageName(clientNumber)), check);
    if (!m_layoutProblem.isEmpty()) {
        check.items.clear();
        check.problem = m_layoutProblem;
    }
    auto window = std::make_unique<ScannedSheetWindow>(name, check, nameArea, m_parent);
    // Room is left for an entry window (and its frame) beside the sheet.
    window->showBeside(EntryWindowWidth + 16);
    return window;
}

void DataReview::PrintFlaggedReports()
{
    QList<int> slots;
    for (int slot = 1; slot <= m_setup.store.count(); ++slot) {
        if (m_reportPrintFlags[size_t(slot)])
            slots.append(slot);
    }
    if (!slots.isEmpty() && m_setup.printSlots)
        m_setup.printSlots(slots);
}

void DataReview::removeFinishedRows()
{
    for (m_rows.moveFirst(); !m_rows.atEnd() && !m_failed; m_rows.moveNext()) {
        const StagedRow row = currentRow();
        if (!m_failed && row.finished)
            check(m_rows.deleteCurrent());
    }
    check(m_rows.fault());
}

} // namespace

bool ClearScannedClients(QWidget* parent, Database& scannedDb)
{
    const DbError error = scannedDb.deleteAllRows(StagingTable);
    if (error.ok() || error.kind == DbError::NoCurrentRow)
        return true;
    showError(parent, error, 5);
    return false;
}

int ReviewScannedClients(QWidget* parent, const ScanReviewSetup& setup)
{
    DataReview review(parent, setup);
    review.run();
    return review.lastStored();
}

} // namespace kvd
