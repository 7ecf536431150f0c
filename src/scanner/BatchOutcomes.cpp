/*
 * Keeps one Outcome per client of a scan batch, stored at index client - 1, all Waiting at the
 * start. read, scanFailed and refused overwrite a client's outcome, and a later call for the same
 * client wins. end turns every outcome still Waiting into NotReached. notReadLines and summaryText
 * report each outcome that is neither Read nor Waiting, in batch order.
 */
#include "BatchOutcomes.h"

#include <utility>

namespace kvd {

using namespace Qt::StringLiterals;

namespace {

QString withoutFinalStop(QString text)
{
    // Trailing stops are removed so the reason can sit inside parentheses. "Anchor Box not found."
    // becomes "(Anchor Box not found)", not "(Anchor Box not found.)".
    while (text.endsWith(u'.'))
        text.chop(1);
    return text.trimmed();
}

} // namespace

// m_names is declared before m_outcomes, so its size is read after the move. Each client then
// starts as a default Outcome, that is Waiting.
BatchOutcomes::BatchOutcomes(QStringList names) : m_names(std::move(names)), m_outcomes(m_names.size()) {}

void BatchOutcomes::set(int client, Outcome outcome)
{
    // Client numbers outside 1 to the number of names are ignored.
    if (client >= 1 && client <= m_outcomes.size())
        m_outcomes[client - 1] = std::move(outcome);
}

void BatchOutcomes::read(int client)
{
    set(client, {Kind::Read, {}, false});
}

void BatchOutcomes::scanFailed(int client, const QString& why, bool stoppedHere)
{
    set(client, {Kind::ScanFailed, why, stoppedHere});
}

void BatchOutcomes::refused(int client, const QString& why, bool stoppedHere)
{
    set(client, {Kind::Refused, why, stoppedHere});
}

void BatchOutcomes::end(End why)
{
    const QString reason =
        why == End::SourceEmpty ? u"no answer sheet was left to scan"_s : u"scanning was stopped"_s;
    // Only Waiting outcomes change, so clients already read, failed or refused keep their outcome.
    for (Outcome& outcome : m_outcomes) {
        if (outcome.kind == Kind::Waiting)
            outcome = {Kind::NotReached, reason, false};
    }
}

QString BatchOutcomes::line(int index) const
{
    const Outcome& outcome = m_outcomes.at(index);
    const QString client = u"Client %1, %2: "_s.arg(index + 1).arg(m_names.at(index));
    const QString why = u" ("_s + withoutFinalStop(outcome.why) + u')';
    const QString end = outcome.stoppedHere ? u"; scanning stopped here."_s : u"."_s;
    switch (outcome.kind) {
    case Kind::ScanFailed:
        // The wording depends on stoppedHere. Example: "Client 3, <name>: not scanned (paper jam);
        // scanning stopped here."
        return client + (outcome.stoppedHere ? u"not scanned"_s : u"skipped after a scan failure"_s) + why +
               end;
    case Kind::Refused:
        return client + u"refused by the reader"_s + why + end;
    case Kind::NotReached:
        // NotReached uses its reason as written, with no parentheses and no stop stripping.
        return client + u"not reached, as "_s + outcome.why + u'.';
    case Kind::Waiting:
    case Kind::Read:
        break;
    }
    return {};
}

QStringList BatchOutcomes::notReadLines() const
{
    QStringList lines;
    for (int i = 0; i < m_outcomes.size(); ++i) {
        // Waiting outcomes are left out, so clients never handled are listed only after end has
        // marked them NotReached.
        if (m_outcomes.at(i).kind != Kind::Read && m_outcomes.at(i).kind != Kind::Waiting)
            lines.append(line(i));
    }
    return lines;
}

QString BatchOutcomes::summaryText() const
{
    const QStringList lines = notReadLines();
    if (lines.isEmpty())
        return {};
    // One line gets singular wording and several lines plural.
    if (lines.size() == 1)
        return u"The answer sheet of this client was not read:\n\n"_s + lines.first() +
               u"\n\nThe client is not in the review; scan the sheet in a later batch."_s;
    return u"The answer sheets of these clients were not read:\n\n"_s + lines.join(u'\n') +
           u"\n\nThese clients are not in the review; scan their sheets in a later batch."_s;
}

} // namespace kvd
