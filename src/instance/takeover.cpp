#include "instance/takeover.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QList>
#include <QLocalSocket>
#include <QStringList>
#include <QThread>

#include <algorithm>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "instance/folder_lock.h"
#include "instance/process_facts.h"

namespace single_instance {

namespace {

// Connects `client` to the server on `name` and returns the process behind
// it where that is another copy of this program run by this user; 0, with
// `client` closed, where nothing answers or something else listens there
// (another user's server, a program of this user's own), which is never
// sent anything. A copy that is stopped still connects: the system queues
// the connection and names its listener.
qint64 connectToCopy(QLocalSocket& client, const QString& name, int waitMs)
{
    client.abort();
    client.connectToServer(name, QIODevice::ReadWrite);
    if (!client.waitForConnected(std::max(waitMs, 1)))
        return 0;
    const Peer peer = peerOf(client);
    if (peer.uid == qint64(::geteuid()) && peer.pid > 0 && peer.pid != ::getpid()
        && runsThisProgram(peer.pid))
        return peer.pid;
    client.abort();
    return 0;
}

void sayExit(QLocalSocket& client, int waitMs)
{
    client.write("exit");
    client.waitForBytesWritten(std::max(waitMs, 1));
    client.disconnectFromServer();
}

// "exit" where one of `names` reaches the holder, else its system quit
// request: no socket of this start reaches a holder whose folder under /tmp
// another user took, or that listens in a runtime folder this start's
// session does not see.
bool askHolderToQuit(
    QLocalSocket& client, const QStringList& names, qint64 holder, const QString& folder)
{
    for (const QString& name : names) {
        if (connectToCopy(client, name, kWaitMs) == holder) {
            sayExit(client, kWaitMs);
            qDebug() << "asked the copy running from" << folder << "to quit";
            return true;
        }
        client.abort();
    }
    if (::kill(pid_t(holder), SIGTERM) != 0)
        return false;
    qDebug() << "asked the copy running from" << folder
             << "to quit by its system quit request: no socket reaches it";
    return true;
}

// Every copy still listening on `names` other than those `asked` already
// (one whose lock file was removed, or one in a folder that takes no lock)
// is asked to quit like a holder, and all that were asked are waited for:
// each saves into the folder as it quits. One that does not answer (stopped,
// or busy) is still there and is waited for all the same.
Takeover endListeningCopies(QLocalSocket& client, const QStringList& names, QList<qint64> asked,
    const QString& folder, int waitMs)
{
    for (const QString& name : names) {
        const qint64 pid = connectToCopy(client, name, waitMs);
        if (pid == 0 || asked.contains(pid)) {
            client.abort();
            continue;
        }
        if (startedLater(pid)) {
            client.abort();
            qDebug() << "a newer copy listens for" << folder << "; this one yields";
            return Takeover::NewerStart;
        }
        sayExit(client, waitMs);
        asked << pid;
        qDebug() << "asked the copy running from" << folder << "without the lock to quit";
    }
    QDeadlineTimer deadline(waitMs);
    while (!std::all_of(asked.cbegin(), asked.cend(), hasEnded)) {
        if (deadline.hasExpired()) {
            qDebug() << "the copy running from" << folder << "is still closing";
            return Takeover::StillClosing;
        }
        QThread::msleep(50);
    }
    return Takeover::Ready;
}

} // namespace

Peer peerOf(const QLocalSocket& socket)
{
    Peer peer;
    struct ucred credentials
    {
    };
    socklen_t size = sizeof credentials;
    if (socket.socketDescriptor() >= 0
        && ::getsockopt(
               int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size)
            == 0) {
        peer.pid = credentials.pid;
        peer.uid = credentials.uid;
    }
    return peer;
}

Takeover takeOver(FolderLock& lock, QLocalSocket& client, const QString& folder, int waitMs)
{
    const QStringList names = serverNamesFor(folder);
    // Every copy this start asked to quit.
    QList<qint64> asked;
    // The holder being waited for and whether it was asked: every copy that
    // takes the folder over gets the whole wait to start, answer and quit.
    qint64 holder = -1;
    bool holderAsked = false;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        const FolderLock::Look look = lock.tryLock();
        switch (look.state) {
        case FolderLock::State::Taken: {
            const Takeover after = endListeningCopies(client, names, asked, folder, waitMs);
            if (after != Takeover::Ready)
                lock.unlock();
            return after;
        }
        case FolderLock::State::NoLock: {
            qDebug() << "no lock can be taken in" << folder << "; only its sockets tell of copies";
            const Takeover after = endListeningCopies(client, names, asked, folder, waitMs);
            return after == Takeover::Ready ? Takeover::ReadyWithoutLock : after;
        }
        case FolderLock::State::OtherUsersFile:
            qDebug() << "the lock file" << lock.fileName() << "belongs to another user";
            return Takeover::OtherUsersLock;
        case FolderLock::State::Held:
            break;
        }
        if (look.holder != holder) {
            holder = look.holder;
            holderAsked = false;
            deadline.setRemainingTime(waitMs);
        }
        if (holder > 0 && look.user != ::geteuid()) {
            qDebug() << "the copy running from" << folder << "belongs to another user";
            return Takeover::OtherUsersLock;
        }
        if (holder > 0 && !holderAsked && runsThisProgram(holder)) {
            if (startedLater(holder)) {
                qDebug() << "a newer start holds" << folder << "; this one yields";
                return Takeover::NewerStart;
            }
            holderAsked = askHolderToQuit(client, names, holder, folder);
            if (holderAsked)
                asked << holder;
        }
        if (deadline.hasExpired()) {
            if (holderAsked) {
                qDebug() << "the copy running from" << folder << "is still closing";
                return Takeover::StillClosing;
            }
            qDebug() << "nothing let go of" << folder << "within the wait";
            return Takeover::NotAsked;
        }
        QThread::msleep(50);
    }
}

} // namespace single_instance
