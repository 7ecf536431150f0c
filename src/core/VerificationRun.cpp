/*
 * Keeps every question's keyed response in m_keyed, indexed by question number, while m_list and
 * m_position walk the current pass. endPass compares the first pass with the stored answers and
 * narrows m_list to the differing questions for one correction pass.
 */
#include "core/VerificationRun.h"

#include "records/AnswerSections.h"
#include "records/ClientRecord.h"

namespace kvd {

VerificationRun::VerificationRun(const QString& stored)
    : m_stored(stored), m_keyed(ClientRecord::AnswerCount, u'0')
{
    for (int question = 1; question <= ClientRecord::AnswerCount; ++question)
        m_list.append(question);
}

bool VerificationRun::takes(int question, QChar digit)
{
    return digit >= u'0' && digit <= QChar(u'0' + SectionOptions[std::size_t(sectionOfItem(question))]);
}

bool VerificationRun::key(QChar digit)
{
    m_keyed[question() - 1] = digit;
    // At the last question the position stays where it is, so the caller can end the pass while
    // question() still names that question.
    if (m_position == m_list.size())
        return true;
    ++m_position;
    return false;
}

bool VerificationRun::back()
{
    if (m_position <= 1)
        return false;
    --m_position;
    return true;
}

VerificationRun::PassEnd VerificationRun::endPass()
{
    if (m_correcting) {
        // The third keying of the differing questions is taken as it is.
        m_answers = m_keyed;
        return PassEnd::Corrected;
    }
    QList<int> differing;
    const QString trimmed = m_stored.trimmed();
    for (int question : std::as_const(m_list)) {
        // A stored text shorter than the question number gives an empty string here, which differs
        // from any keyed digit.
        if (trimmed.mid(question - 1, 1) != m_keyed.at(question - 1))
            differing.append(question);
    }
    if (differing.isEmpty()) {
        m_answers = m_stored;
        return PassEnd::NoCorrections;
    }
    m_correcting = true;
    m_list = differing;
    m_position = 1;
    return PassEnd::CorrectionsNeeded;
}

} // namespace kvd
