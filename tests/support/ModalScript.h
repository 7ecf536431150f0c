#pragma once

// Plays the user's part in a chain of modal windows: each step runs once against the next modal window that
// appears, in order. A window counts once, even when a later window of the chain is built at the same
// address. A modal window that appears when no step is left is closed (rejected) and named in unexpected(),
// so a wrong chain fails the test instead of hanging it. A progress window (QProgressDialog) asks nothing of
// the user and is passed over.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QProgressDialog>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace kvdtest {

class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget* modal)>;

    ModalScript()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start();
        QTimer::singleShot(TimeLimitMs, this, [this] { m_timedOut = true; });
    }

    ModalScript& then(Step step)
    {
        m_steps.append(std::move(step));
        return *this;
    }

    bool finished() const { return m_steps.isEmpty(); }
    int remaining() const { return int(m_steps.size()); }
    // The object names of the windows the steps ran against, in order.
    QStringList seen() const { return m_seen; }
    QStringList unexpected() const { return m_unexpected; }
    bool timedOut() const { return m_timedOut; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_timedOut) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        if (!modal || !modal->isVisible() || modal->property(SeenMark).toBool() ||
            qobject_cast<QProgressDialog*>(modal))
            return;
        modal->setProperty(SeenMark, true);
        if (m_steps.isEmpty()) {
            m_unexpected.append(modal->objectName());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        m_seen.append(modal->objectName());
        // Not run from the polling timer itself: a step that opens the next modal window runs a nested event
        // loop, in which a timer whose slot is still running never fires again.
        QTimer::singleShot(0, modal, [step = m_steps.takeFirst(), modal] { step(modal); });
    }

    static constexpr const char* SeenMark = "kvdtestModalSeen";
    static constexpr int TimeLimitMs = 20000;
    QTimer m_timer;
    QList<Step> m_steps;
    QStringList m_seen;
    QStringList m_unexpected;
    bool m_timedOut = false;
};

} // namespace kvdtest
