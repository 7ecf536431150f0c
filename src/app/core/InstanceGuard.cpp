/*
 * Lets one copy run per program folder. A lock file in the runtime folder decides which copy is
 * primary, and the primary listens on a local socket named from the same folder key. A later copy
 * that cannot lock connects, sends "show\n" and waits for "shown\n". The primary answers each such
 * line and emits showRequested. Both names come from a hash of the folder's canonical path, so two
 * spellings of one folder share the same lock.
 */
#include "InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace kvd {
namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr int AnswerTimeoutMs = 3000;
const QByteArray ShowRequest = QByteArrayLiteral("show\n");
const QByteArray ShowAnswer = QByteArrayLiteral("shown\n");

// Uses the canonical path, or the cleaned absolute path when the folder cannot be resolved. The
// first 16 hex characters of the SHA-256 keep the name short.
QString folderKey(const QString& programFolder)
{
    const QFileInfo info(programFolder);
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("kvd-") + QString::fromLatin1(hash.toHex().left(16));
}

QString runtimeFolder()
{
    // Uses XDG_RUNTIME_DIR when it names an existing folder, otherwise the system temp folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

} // namespace

LocalInstanceGuard::LocalInstanceGuard(const QString& programFolder, QObject* parent)
    : InstanceGuard(parent),
      m_lockPath(QDir(runtimeFolder()).filePath(folderKey(programFolder) + QStringLiteral(".lock"))),
      m_serverName(QDir(runtimeFolder()).filePath(folderKey(programFolder) + QStringLiteral(".sock"))),
      m_lock(m_lockPath)
{
    // The first copy runs for hours: its lock must never count as stale by age, only when its process is
    // gone.
    m_lock.setStaleLockTime(0);
}

LocalInstanceGuard::~LocalInstanceGuard()
{
    if (m_server)
        m_server->close();
}

bool LocalInstanceGuard::becomePrimary()
{
    if (m_server)
        return true;
    // tryLock(0) does not wait, so a lock held by a live copy gives false at once.
    if (!m_lock.tryLock(0))
        return false;
    // Holding the lock, any socket left behind is from a copy that crashed.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    // Only the same user can connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LocalInstanceGuard::answer);
    // Without the socket a later copy cannot reach this one, but the lock still keeps it out.
    m_server->listen(m_serverName);
    return true;
}

bool LocalInstanceGuard::askPrimaryToShow()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    // Each wait has a limit, so a primary that hangs makes this return false rather than block.
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(ShowRequest);
    if (!socket.waitForBytesWritten(ConnectTimeoutMs))
        return false;
    // Waits until a whole line has arrived; each chunk may take up to AnswerTimeoutMs.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
    }
    return socket.readLine() == ShowAnswer;
}

void LocalInstanceGuard::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only a complete first line is judged. Any other line gets no answer, and the
            // connection is closed either way.
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == ShowRequest) {
                socket->write(ShowAnswer);
                // Flushed before the signal, so the answer leaves before the window is raised.
                socket->flush();
                Q_EMIT showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace kvd
