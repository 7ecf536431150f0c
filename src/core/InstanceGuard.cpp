#include "InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace kvd {
namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr int AnswerTimeoutMs = 3000;
constexpr qint64 MaxRequestSize = 256;
const QByteArray ShowRequest = QByteArrayLiteral("show\n");
const QByteArray ShowAnswer = QByteArrayLiteral("shown\n");

QString folderKey(const QString& programFolder)
{
    const QFileInfo info(programFolder);
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("kvd-") + QString::fromLatin1(hash.toHex().left(16));
}

bool isPrivateFolder(const QString& folder)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's runtime folder, made when missing, provided nobody else owns it or may write to it. Without one
// (no XDG_RUNTIME_DIR, and the shared fallback taken by someone else), a folder of the program's own in the
// user's cache folder. Otherwise an empty text, and problem says why.
QString privateRuntimeFolder(QString& problem)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString own = QDir(cache).filePath(QStringLiteral("kvd-runtime"));
        QDir().mkpath(cache);
        ::mkdir(QFile::encodeName(own).constData(), 0700);
        if (isPrivateFolder(own))
            return own;
    }
    problem = runtime.isEmpty()
                  ? QStringLiteral("No private runtime folder could be found or made for this user "
                                   "(set XDG_RUNTIME_DIR to a folder only this user can write to).")
                  : QStringLiteral("The runtime folder %1 is not private to this user, and no private folder "
                                   "could be made in the user's cache folder.")
                        .arg(QDir::toNativeSeparators(runtime));
    return {};
}

} // namespace

LocalInstanceGuard::LocalInstanceGuard(const QString& programFolder, QObject* parent)
    : InstanceGuard(parent), m_runtimeFolder(privateRuntimeFolder(m_problem)),
      m_lockPath(m_runtimeFolder.isEmpty()
                     ? QString()
                     : QDir(m_runtimeFolder).filePath(folderKey(programFolder) + QStringLiteral(".lock"))),
      m_serverName(m_runtimeFolder.isEmpty()
                       ? QString()
                       : QDir(m_runtimeFolder).filePath(folderKey(programFolder) + QStringLiteral(".sock"))),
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
    if (m_runtimeFolder.isEmpty())
        return false;
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            m_problem = QStringLiteral("The lock file %1 could not be made.")
                            .arg(QDir::toNativeSeparators(m_lockPath));
        return false;
    }
    // Holding the lock, any socket left behind is from a copy that crashed.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LocalInstanceGuard::answer);
    // Without the socket a later copy cannot reach this one, but the lock still keeps it out.
    m_server->listen(m_serverName);
    return true;
}

bool LocalInstanceGuard::askPrimaryToShow()
{
    if (m_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(ShowRequest);
    if (!socket.waitForBytesWritten(ConnectTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
    }
    return socket.readLine() == ShowAnswer;
}

void LocalInstanceGuard::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(MaxRequestSize);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= MaxRequestSize)
                    socket->abort(); // not a request of ours
                return;
            }
            if (socket->readLine(MaxRequestSize) == ShowRequest) {
                socket->write(ShowAnswer);
                socket->flush();
                Q_EMIT showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace kvd
