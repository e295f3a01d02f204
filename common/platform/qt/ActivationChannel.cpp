#include "common/platform/qt/ActivationChannel.h"

#include "common/platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>

namespace {

constexpr char kRequest[] = "activate\n";
constexpr char kAnswer[] = "ok\n";
constexpr qint64 kMaxLine = 64;
// sun_path holds 108 bytes with the terminating NUL.
constexpr qsizetype kMaxSocketPath = 107;

}  // namespace

ActivationChannel::ActivationChannel(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setObjectName(QStringLiteral("activationServer"));
    connect(m_server, &QLocalServer::newConnection, this, &ActivationChannel::OnNewConnection);
}

QString ActivationChannel::SocketPath(const QString& name) {
    const QString folder = QString::fromStdString(InstanceLock::LockFolder());
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".sock");
    if (path.toUtf8().size() <= kMaxSocketPath) return path;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".sock");
}

bool ActivationChannel::Listen(const QString& name) {
    m_server->close();
    mkdir(InstanceLock::LockFolder().c_str(), 0700);
    const QString path = SocketPath(name);
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(path);
}

bool ActivationChannel::Activate(const QString& name, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(SocketPath(name));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
    socket.write(kRequest);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.bytesAvailable() > kMaxLine) return false;
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
    }
    return socket.readLine(kMaxLine) == kAnswer;
}

void ActivationChannel::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

void ActivationChannel::OnReadyRead(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLine) socket->abort();
        return;
    }
    if (socket->readLine(kMaxLine + 1) != kRequest) {
        socket->abort();
        return;
    }
    // Answer before the window work, so the other copy can end at once.
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit activationRequested();
}
