#pragma once

#include <QList>
#include <QString>

namespace kvd {

// The verification of a client's keyed answers, without its window: the supervisor keys the answer sheet a
// second time, question by question; where a response differs from the stored answer, the differing
// questions are keyed a third time, and those responses are taken as they are.
//
// A pass walks its questions in order: key() records the response of the current question and moves on,
// back() returns to the question before. When the last question of a pass is keyed the caller ends the pass
// (endPass()), which says what follows and which answers are to be written.
class VerificationRun
{
public:
    // stored: the client's answers as the client file holds them (161 characters, question 1 first).
    explicit VerificationRun(const QString& stored);

    // The responses a question takes: "0" (no answer) to "2" in the true-or-false section 1, to "4" later.
    static bool takes(int question, QChar digit);

    QList<int> questions() const { return m_list; } // of the pass under way, in keying order
    bool correcting() const { return m_correcting; }
    int position() const { return m_position; } // 1-based into questions()
    int question() const { return m_list.at(m_position - 1); }
    // The question keyed before the current one in this pass; 0 at the first.
    int previousQuestion() const { return m_position > 1 ? m_list.at(m_position - 2) : 0; }
    QChar keyed(int question) const { return m_keyed.at(question - 1); }

    // Records digit (which the current question takes) as its response; true when that was the last
    // question of the pass.
    bool key(QChar digit);
    // Back to the question before; false (nothing changes) at the first question of the pass.
    bool back();

    enum class PassEnd {
        NoCorrections,     // every response matched: the stored answers are written again unchanged
        CorrectionsNeeded, // a correction pass over the differing questions has begun
        Corrected          // the correction pass is done: the keyed responses are written
    };
    // After the last question of a pass.
    PassEnd endPass();
    // What is written after NoCorrections or Corrected.
    QString answers() const { return m_answers; }
    // The write failed: the pass stands at its last question with everything keyed, so that keying it again
    // ends the pass once more.
    void returnToLastQuestion() { m_position = int(m_list.size()); }

private:
    QString m_stored;
    QString m_keyed;
    QString m_answers;
    QList<int> m_list;
    int m_position = 1;
    bool m_correcting = false;
};

} // namespace kvd
