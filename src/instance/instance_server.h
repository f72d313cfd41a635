#pragma once

// The running copy's side of the newest-start-wins rule: it listens on its
// folder's names for "exit", and accepts "Activate" from any outside sender
// to bring its window forward.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "instance/socket_folders.h"

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace single_instance {

// Listens on the name for "exit" and "Activate", one message per connection.
class Server : public QObject
{
    Q_OBJECT

public:
    explicit Server(QWidget* window, QObject* parent = nullptr);

    // Listens on `name` too, taking it over where it is in use, but never
    // from another copy of this program that answers there. Only the user
    // who runs the program may connect. False, with a debug line, where it
    // cannot.
    bool listen(const QString& name);
    // The server on the first name.
    QLocalServer* server() const { return m_servers.value(0); }

    // How long a connection may stay silent before it is dropped.
    void setReadTimeoutForTesting(int ms) { m_readTimeoutMs = ms; }

private:
    void onNewConnection(QLocalServer* server);
    void handleMessage(QLocalSocket* socket);

    QList<QLocalServer*> m_servers;
    QPointer<QWidget> m_window;
    int m_readTimeoutMs = kWaitMs;
};

} // namespace single_instance
