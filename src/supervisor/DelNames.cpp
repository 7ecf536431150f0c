/*
 * Wipes clients' names for Delete Names. deleteClientNames scrambles the staged sheets first, then
 * each client record in store order, and finally removes the files that hold names. DelNames wraps
 * this with a confirmation and one message for each kind of failure. Scrambling replaces
 * characters with random capital letters rather than clearing them, and DeleteFlag "1" marks a
 * record whose name is already gone.
 */
#include "supervisor/DelNames.h"

#include "records/ClientStore.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QRandomGenerator>

#include <algorithm>

namespace kvd {

namespace {

const QString Title = QStringLiteral("Delete Names");

} // namespace

// Each character but the space is drawn anew, independent of the old one: "Ann Lee" may become
// "QKD XWB", seven characters with the space in place.
QString scrambleText(const QString& text, QRandomGenerator& random)
{
    QString result = text;
    for (QChar& c : result) {
        if (c != u' ')
            c = DeletedNameLetters.at(random.bounded(qsizetype(DeletedNameLetters.size())));
    }
    return result;
}

// An empty number counts as deleted, since all_of holds on an empty range; "AB 12" does not, as
// digits are not in DeletedNameLetters.
bool isDeletedNumber(const QString& number)
{
    return std::all_of(number.begin(), number.end(),
                       [](QChar c) { return c == u' ' || DeletedNameLetters.contains(c); });
}

NameDeletion deleteClientNames(ClientStore& store, const NamePlaces& places, bool alsoIdNumbers)
{
    NameDeletion deletion;
    QRandomGenerator& random = *QRandomGenerator::system();
    // Staged sheets go first, while the records still hold their names for the comparison of
    // storing notes; a staging error is kept and the records are changed anyway.
    if (places.scannedDb && places.scannedDb->isOpen())
        deletion.stagingError = scrambleStagedClients(*places.scannedDb, store, alsoIdNumbers, random);
    for (int i = 1; i <= store.count(); ++i) {
        ClientRecord record = store.client(i);
        // A record already flagged keeps its name as it is; with alsoIdNumbers it is still taken
        // when its number holds anything but letters and spaces.
        const bool named = record.deleteFlag() != 1;
        const bool numbered = alsoIdNumbers && !isDeletedNumber(record.get(Field::IDNumber));
        if (!named && !numbered)
            continue;
        if (named)
            record.set(Field::Name, scrambleText(record.get(Field::Name), random));
        if (numbered)
            record.set(Field::IDNumber, scrambleText(record.get(Field::IDNumber), random));
        record.set(Field::DeleteFlag, QStringLiteral("1"));
        // The first record that cannot be written ends the loop; the ones before it are written
        // and counted, and it and those after stay unchanged.
        if (const StorageError error = store.writeClient(i, record); !error.ok()) {
            deletion.failedRecord = i;
            deletion.error = error;
            break;
        }
        ++deletion.deleted;
    }
    // Files are removed even after a record failed.
    deletion.leftFiles = removeNameFiles(places);
    return deletion;
}

void DelNames(QWidget* parent, ClientStore& store, const NamePlaces& places, bool alsoIdNumbers)
{
    const QString warning = QStringLiteral("You are about to delete the Inmate Name and Number from "
                                           "all tests on this diskette. This should not be done "
                                           "until you have printed all reports and are finished "
                                           "with this diskette and ready to return it.\n\n"
                                           "The saved report copies and the scanned answer sheet "
                                           "images are removed too, and answer sheets still waiting "
                                           "for their review lose their names.\n\n"
                                           "Are you SURE you want to delete Inmate Names and Numbers ?");
    // Any answer but Yes deletes nothing.
    if (MessageBox::show(parent, QStringLiteral("WARNING!"), warning, MessageBox::Critical,
                         MessageBox::Yes | MessageBox::No) != MessageBox::Yes)
        return;

    ShowBusy();
    const NameDeletion deletion = deleteClientNames(store, places, alsoIdNumbers);
    ShowIdle();

    // Each failure gets its own message, so one run can show up to three; the closing message
    // comes only when none occurred.
    if (deletion.failedRecord != 0) {
        const StorageError& error = deletion.error;
        MessageBox::show(
            parent, Title,
            QStringLiteral(
                "The client file could not be written, so not every name was deleted.\n\nError %1: "
                "%2\n%3\n\nClient %4 and the clients after it were left as they were. Run Delete Names "
                "again once the data disk can be written.")
                .arg(error.code())
                .arg(error.description(), error.detail)
                .arg(deletion.failedRecord),
            MessageBox::Critical);
    }
    if (!deletion.stagingError.ok()) {
        MessageBox::show(parent, Title,
                         QStringLiteral("The answer sheets waiting for their review could not be changed, so "
                                        "they keep their names.\n\nError %1: %2\n\nRun Delete Names again "
                                        "once the data disk can be written.")
                             .arg(deletion.stagingError.code())
                             .arg(deletion.stagingError.detail),
                         MessageBox::Critical);
    }
    if (!deletion.leftFiles.isEmpty()) {
        MessageBox::show(parent, Title,
                         QStringLiteral("These files still hold client names and could not be removed:\n"
                                        "%1\n\nRemove them by hand.")
                             .arg(deletion.leftFiles.join(u'\n')),
                         MessageBox::Exclamation);
    }
    if (deletion.failedRecord == 0 && deletion.stagingError.ok() && deletion.leftFiles.isEmpty())
        MessageBox::show(parent, QString(), QStringLiteral("Process complete. Press Enter to continue."),
                         MessageBox::NoIcon);
}

} // namespace kvd
