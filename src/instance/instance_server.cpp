#include "instance/instance_server.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include "instance/process_facts.h"
#include "instance/takeover.h"

namespace single_instance {

Server::Server(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
}

bool Server::listen(const QString& name)
{
    // A name another copy still answers is left to it: listening there puts
    // this server's socket in its place, and that copy would be beyond every
    // later start's reach.
    QLocalSocket probe;
    if (connectToCopy(probe, name).isValid()) {
        probe.abort();
        qDebug() << "single-instance server not started on" << name
                 << ": another copy answers there";
        return false;
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(
        server, &QLocalServer::newConnection, server, [this, server] { onNewConnection(server); },
        Qt::DirectConnection);
    bool listening = server->listen(name);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name);
        listening = server->listen(name);
    }
    if (!listening) {
        qDebug() << "single-instance server not started:" << server->errorString();
        delete server;
        return false;
    }
    m_servers << server;
    return true;
}

void Server::onNewConnection(QLocalServer* server)
{
    QLocalSocket* socket = server->nextPendingConnection();
    if (!socket)
        return;
    // One message per connection, read when it arrives; the GUI thread never
    // waits for it. A client that stays silent is dropped after the timeout.
    auto* silence = new QTimer(socket);
    silence->setSingleShot(true);
    // Context `this`: the server's destruction closes its sockets, and those
    // late signals must not reach a half-destroyed handler.
    connect(silence, &QTimer::timeout, this, [this, socket] { handleMessage(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { handleMessage(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { handleMessage(socket); });
    silence->start(m_readTimeoutMs);
    if (socket->bytesAvailable() > 0)
        handleMessage(socket);
}

void Server::handleMessage(QLocalSocket* socket)
{
    if (socket->property("handled").toBool())
        return;
    socket->setProperty("handled", true);
    const QString text = QString::fromUtf8(socket->readAll());
    // Every message leaves a line, so the log tells one that was ignored from
    // one that never arrived.
    qDebug() << "single-instance message" << text.left(64);
    if (text == QLatin1String("Activate")) {
        if (m_window) {
            m_window->showNormal();
            m_window->activateWindow();
        }
    } else if (text == QLatin1String("exit")) {
        QCoreApplication::exit(0);
    }
    socket->disconnectFromServer();
    socket->deleteLater();
}

} // namespace single_instance
