// The on-screen tests that were broken off, offered again: "Add New Client" and the main window after
// start-up go through AddClientWorkflow::offerStoppedSittings.

#include "app/AddClientWorkflow.h"

#include "core/ProgramState.h"
#include "core/SittingJournal.h"
#include "presentation/OnScreenTest.h"
#include "ui/MessageBox.h"
#include "ui/SecretCode.h"

#include <QFileInfo>

namespace kvd {

namespace {

const QString Title = QStringLiteral("On-Screen Test Not Finished");

// Fills in the client's name, the statement number the test stopped at and the stop date in the
// MM/dd/yyyy form.
QString offerText(const SittingProgress& progress)
{
    return QStringLiteral("The on-screen test of %1 stopped at statement %2 on %3. Continue it?\n\n"
                          "Continue: the client goes on at that statement, with every answer given so far.\n"
                          "Discard: the answers given so far are removed; the client is not stored.\n"
                          "Later: ask again next time.")
        .arg(progress.clientName(), QString::number(progress.item),
             progress.stopped.date().toString(QStringLiteral("MM/dd/yyyy")));
}

// setAside returns the journal's new path, or an empty string with the reason in error; the box
// tells which happened.
void reportDamaged(QWidget* parent, const SittingJournal& journal, const QString& problem)
{
    QString error;
    const QString aside = journal.setAside(&error);
    const QString name = QFileInfo(journal.path()).fileName();
    const QString fate =
        aside.isEmpty() ? QStringLiteral("It could not be set aside (%1) and stays where it is.").arg(error)
                        : QStringLiteral("It has been set aside as %1.").arg(QFileInfo(aside).fileName());
    MessageBox::show(
        parent, QStringLiteral("Test Journal Damaged"),
        QStringLiteral("The journal of an on-screen test that was broken off, %1, cannot be read: "
                       "%2.\n\n%3 No client has been stored from it.")
            .arg(name, problem, fate),
        MessageBox::Exclamation);
}

} // namespace

bool AddClientWorkflow::offerStoppedSittings(QWidget* parent)
{
    // Journals are offered one at a time. Next moves on, Later stops offering the rest, and
    // Continued stops because a resumed test has run.
    for (const SittingJournal& journal : SittingJournal::inFolder(m_state.programFolder)) {
        switch (offerStoppedSitting(parent, journal)) {
        case Offer::Next:
            break;
        case Offer::Later:
            return false;
        case Offer::Continued:
            return true;
        }
    }
    // Also false when there are no journals or every one was passed over.
    return false;
}

AddClientWorkflow::Offer AddClientWorkflow::offerStoppedSitting(QWidget* parent,
                                                                const SittingJournal& journal)
{
    QString problem;
    const std::optional<SittingProgress> progress = journal.read(&problem);
    // A journal that cannot be read is set aside and reported, then the next one is tried.
    if (!progress) {
        reportDamaged(parent, journal, problem);
        return Offer::Next;
    }
    // A complete journal whose client is already in the store is removed without asking.
    if (alreadyStored(*progress)) {
        journal.remove(&problem);
        return Offer::Next;
    }
    enum { Continue, Discard, Later };
    const int choice = MessageBox::choose(
        parent, Title, offerText(*progress), MessageBox::Question,
        {QStringLiteral("&Continue"), QStringLiteral("&Discard"), QStringLiteral("&Later")}, Continue, Later);
    if (choice == Discard) {
        // Discarding needs the secret code; a wrong or cancelled code keeps the journal and stops
        // the offers.
        if (!AskSecretCode(m_state.secretCode, parent))
            return Offer::Later;
        QString error;
        // A failed removal is reported but still moves on, so the journal will be offered again on
        // a later run.
        if (!journal.remove(&error)) {
            MessageBox::show(parent, Title,
                             QStringLiteral("%1 could not be removed: %2.")
                                 .arg(QFileInfo(journal.path()).fileName(), error),
                             MessageBox::Exclamation);
        }
        return Offer::Next;
    }
    // Any answer other than Continue counts as Later, and continuing also needs the secret code.
    if (choice != Continue || !AskSecretCode(m_state.secretCode, parent))
        return Offer::Later;
    resumeSitting(parent, journal, *progress);
    return Offer::Continued;
}

// The program stopped after the client was stored and before its journal was removed: the client file holds
// the client with every answer of the journal.
bool AddClientWorkflow::alreadyStored(const SittingProgress& progress) const
{
    // Only a complete sitting can have been stored. The copy of the client gets the journal's
    // answers, so the comparison covers every field.
    if (!progress.complete())
        return false;
    ClientRecord stored = progress.client;
    stored.set(Field::Answers, progress.answers);
    // Client numbers run from 1 to count().
    for (int number = 1; number <= m_state.store.count(); ++number) {
        if (m_state.store.client(number) == stored)
            return true;
    }
    return false;
}

void AddClientWorkflow::resumeSitting(QWidget* parent, const SittingJournal& journal,
                                      const SittingProgress& progress)
{
    // A full client file stops the resume before the test starts; the journal is kept and offered
    // again.
    if (m_state.store.IsClientFileFull()) {
        MessageBox::show(
            parent, Title,
            QStringLiteral("This data disk already holds %1 clients, the most it can hold, so the "
                           "test of %2 cannot be stored on it.\n\nInsert another data disk and choose Select "
                           "Drive from the Options menu; the test is kept until then.")
                .arg(ClientStore::MaxClients)
                .arg(progress.clientName()),
            MessageBox::Exclamation);
        return;
    }
    OnScreenTest test(testSetup());
    // When preparation fails, nothing is stored and the journal stays.
    if (!test.prepare(parent, progress.language))
        return;
    MessageBox::show(parent, QString(), readyPrompt(test.language()), MessageBox::NoIcon);
    // The number starts at 0; resume fills in the number the client was stored under, which is
    // kept in m_storedClient.
    EnteredClient client{progress.client, 0};
    if (!test.resume(parent, client, journal, progress))
        return;
    m_storedClient = client.number;
    awaitSecretCode(parent);
}

} // namespace kvd
