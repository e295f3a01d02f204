#pragma once

#include "common/platform/ActivationRequest.h"

#include <QObject>
#include <QString>

#include <map>

class QSocketNotifier;

// How a second copy of the program asks the running one to restore and raise its window: a
// local (AF_UNIX) socket named like the instance lock, beside the lock files. The copy that
// holds the lock listens; a copy refused by the lock calls Activate and ends.
class ActivationChannel : public QObject {
    Q_OBJECT
public:
    explicit ActivationChannel(QObject* parent = nullptr);
    ~ActivationChannel() override;

    // Listens on the socket of `name`, replacing a socket file left by a copy that died (the
    // caller holds the lock, so no live copy listens there). Only this user may connect, and
    // a connection from another user's process is closed unanswered.
    bool Listen(const QString& name);
    // Connects to the copy listening on `name`, sends the request (ActivationRequest.h) and
    // waits for "ok\n". False when nobody listens (at once), the listener is another user's
    // process, the other copy goes away, or no answer comes within `timeoutMs`. The other copy listens from its start but answers only once its window's
    // event loop runs, which a big page can hold off for seconds: the default waits long.
    static constexpr int kAnswerWaitMs = 60000;
    static bool Activate(const QString& name, const ActivationRequest& request = {}, int timeoutMs = kAnswerWaitMs);
    // The socket path of `name`: <lock folder>/<name>.sock, or, when that path is too long for
    // a local socket, a hash of the name in place of the name; empty without a lock folder.
    static QString SocketPath(const QString& name);

signals:
    // A second copy asked; its launch's tokens are in `request`.
    void activationRequested(const ActivationRequest& request);

private:
    struct Peer {
        QSocketNotifier* notifier = nullptr;
        ActivationRequestReader reader;
    };

    void Close();
    void OnNewConnection();
    void OnReadable(int fd);
    void Drop(int fd);

    int m_fd = -1;
    QByteArray m_path;  // the socket file, while listening
    QSocketNotifier* m_notifier = nullptr;
    std::map<int, Peer> m_peers;
};
