#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "core/VerificationRun.h"
#include "records/ClientStore.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvd {

class ClientStore;
class HelpLine;

// "Test Data Input Verification": the supervisor keys the answer sheet of client number (of the client file)
// a second time, question by question. When every response matches the stored answers the record is written
// unchanged; otherwise the differing questions are keyed a third time and those responses become the
// client's answers. Section 1 takes the digits 0 to 2, the later sections 0 to 4; Backspace returns to the
// question before. The window returns Accepted once the record has been written and Rejected after
// "Cancel", which leaves the stored answers as they were. A record that cannot be written is reported and
// the window stays at the last question with everything keyed, so the supervisor can key it again to retry.
class VerifyForm : public QDialog
{
    Q_OBJECT
public:
    VerifyForm(ClientStore& store, int number, QWidget* parent = nullptr);

    bool correctionMode() const { return m_run.correcting(); }
    // The questions of the pass under way, in keying order.
    QList<int> questionList() const { return m_run.questions(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    bool handleKey(QKeyEvent* key);
    void goBack();
    void showPosition();
    void endOfPass();
    bool writeRecord(const QString& answers);

    ClientStore& m_store;
    EnteredClient m_client;
    VerificationRun m_run;
    bool m_activated = false;

    QLabel* m_lblCurQuestion = nullptr;
    QLineEdit* m_txtCurQuestion = nullptr;
    QLabel* m_lblPrevQuestion = nullptr;
    QLineEdit* m_txtPrevQuestion = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    HelpLine* m_pnlMessage = nullptr;
};

} // namespace kvd
