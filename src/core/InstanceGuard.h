#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace kvd {

// Keeps a second copy of the program from running on the same program folder.
class InstanceGuard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // True when this is the first copy; it then listens for later copies. False when another copy holds the
    // program folder, or when that cannot be checked (problem() then says why).
    virtual bool becomePrimary() = 0;
    // For a later copy: asks the first copy to bring its window to the front; true when it answered.
    virtual bool askPrimaryToShow() = 0;

    // Why the last becomePrimary() could not check for another copy; empty when it could.
    virtual QString problem() const { return {}; }

Q_SIGNALS:
    // The first copy was asked by a later one to show its window.
    void showRequested();
};

// A lock file and a local socket, both named after the program folder, in the user's private runtime folder
// (XDG_RUNTIME_DIR, else a folder of the user's own in the temporary folder); a folder that others may write
// to is never used. The lock of a copy that crashed is taken over. Requests longer than a short line are
// dropped.
class LocalInstanceGuard : public InstanceGuard
{
    Q_OBJECT

public:
    explicit LocalInstanceGuard(const QString& programFolder, QObject* parent = nullptr);
    ~LocalInstanceGuard() override;

    bool becomePrimary() override;
    bool askPrimaryToShow() override;
    QString problem() const override { return m_problem; }

    QString lockFilePath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

private:
    void answer();

    QString m_problem;
    QString m_runtimeFolder;
    QString m_lockPath;
    QString m_serverName;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace kvd
