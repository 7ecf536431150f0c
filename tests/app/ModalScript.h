#pragma once

// Plays the user's part in a chain of modal windows: each step runs once against the next modal window that
// appears, in order. A window counts once, even when a later window of the chain is built at the same
// address. A modal window that appears when no step is left is closed (rejected) and named in unexpected(),
// so a wrong chain fails the test instead of hanging it.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QObject>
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

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property(SeenMark).toBool())
            return;
        modal->setProperty(SeenMark, true);
        if (m_steps.isEmpty()) {
            m_unexpected.append(modal->objectName());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        m_seen.append(modal->objectName());
        const Step step = m_steps.takeFirst();
        step(modal);
    }

    static constexpr const char* SeenMark = "kvdtestModalSeen";
    QTimer m_timer;
    QList<Step> m_steps;
    QStringList m_seen;
    QStringList m_unexpected;
};

} // namespace kvdtest
