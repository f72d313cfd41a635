#include "instance/takeover.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QList>
#include <QLocalSocket>
#include <QStringList>
#include <QThread>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

#include "instance/folder_lock.h"
#include "instance/process_facts.h"

namespace single_instance {

namespace {

// Connects `client` to the server on `name` and returns the process behind
// it, by a handle taken at once, where that is another copy of this program
// run by this user; no process, with `client` closed, where nothing answers
// or something else listens there (another user's server, a program of this
// user's own), which is never sent anything. A copy that is stopped still
// connects: the system queues the connection and names its listener.
Process connectToCopy(QLocalSocket& client, const QString& name, int waitMs)
{
    client.abort();
    client.connectToServer(name, QIODevice::ReadWrite);
    if (!client.waitForConnected(std::max(waitMs, 1)))
        return {};
    const Peer peer = peerOf(client);
    if (peer.uid == qint64(::geteuid()) && peer.pid > 0 && peer.pid != ::getpid()) {
        const Process copy = Process::named(peer.pid);
        if (copy.runsThisProgram())
            return copy;
    }
    client.abort();
    return {};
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
// session does not see. The request goes by the handle taken as the kernel
// named the holder: one that has ended since is sent nothing, and neither is
// a process given its number.
bool askHolderToQuit(
    QLocalSocket& client, const QStringList& names, const Process& holder, const QString& folder)
{
    for (const QString& name : names) {
        if (connectToCopy(client, name, kWaitMs) == holder) {
            sayExit(client, kWaitMs);
            qDebug() << "asked the copy running from" << folder << "to quit";
            return true;
        }
        client.abort();
    }
    if (!holder.requestQuit())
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
Takeover endListeningCopies(QLocalSocket& client, const QStringList& names, QList<Process> asked,
    const QString& folder, int waitMs)
{
    for (const QString& name : names) {
        const Process copy = connectToCopy(client, name, waitMs);
        if (!copy.isValid() || asked.contains(copy)) {
            client.abort();
            continue;
        }
        if (copy.startedLater()) {
            client.abort();
            qDebug() << "a newer copy listens for" << folder << "; this one yields";
            return Takeover::NewerStart;
        }
        sayExit(client, waitMs);
        asked << copy;
        qDebug() << "asked the copy running from" << folder << "without the lock to quit";
    }
    const QDeadlineTimer deadline(waitMs);
    for (const Process& copy : asked) {
        if (!copy.waitForEnd(deadline)) {
            qDebug() << "the copy running from" << folder << "is still closing";
            return Takeover::StillClosing;
        }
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
    QList<Process> asked;
    // The holder being waited for (none while the kernel names none) and
    // whether it was asked: every copy that takes the folder over gets the
    // whole wait to start, answer and quit.
    Process holder;
    bool holderAsked = false;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        const FolderLock::Look look = lock.tryLock();
        switch (look.state) {
        case FolderLock::State::Taken: {
            if (look.standIn)
                qDebug() << "no lock can be taken in" << folder
                         << "; this user's copies take turns at a lock beside its socket";
            const Takeover after = endListeningCopies(client, names, asked, folder, waitMs);
            if (after != Takeover::Ready)
                lock.unlock();
            return after == Takeover::Ready && look.standIn ? Takeover::ReadyWithoutLock : after;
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
        // A holder that /proc hides from this user is another user's.
        if (holder.isValid() && (look.hidden || look.user != ::geteuid())) {
            qDebug() << "the copy running from" << folder << "belongs to another user";
            return Takeover::OtherUsersLock;
        }
        if (holder.isValid() && !holderAsked && holder.runsThisProgram()) {
            if (holder.startedLater()) {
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
