#include "instance/takeover.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QList>
#include <QLocalSocket>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

#include "instance/folder_lock.h"
#include "instance/process_facts.h"

namespace single_instance {

namespace {

// Connects `client` to the server on `name`; the process behind it, or no
// process (-1) where nothing answers.
Peer connectTo(QLocalSocket& client, const QString& name, int waitMs)
{
    client.abort();
    client.connectToServer(name, QIODevice::ReadWrite);
    if (!client.waitForConnected(std::max(waitMs, 1)))
        return {};
    return peerOf(client);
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

// The first listener on `names` of this user, other than those in `asked`,
// that runs beyond this process's sight too: outside its pid namespace,
// where the system gives its number as 0; `client` stays connected to it.
// Nothing of it can be read here but the handle the system gives for the
// other end of a socket; that it listens on the folder's name in this user's
// private folder while the kernel holds the lock for a process this start
// cannot see is what tells of the copy. No signal can reach a process this
// start cannot name. A name where a process this start sees answers is
// dropped from `names`: no other listens there, and a copy that is stopped
// is not sent a connection each time it is looked at. Where the system
// gives no handle, every unseen listener is one and the same.
std::optional<Process> unseenListener(
    QLocalSocket& client, QStringList& names, const QList<Process>& asked)
{
    for (auto name = names.begin(); name != names.end();) {
        const Peer peer = connectTo(client, *name, kWaitMs);
        if (peer.uid == qint64(::geteuid()) && peer.pid == 0) {
            const Process listener = peerProcess(client);
            if (!asked.contains(listener))
                return listener;
        }
        client.abort();
        name = peer.pid > 0 ? names.erase(name) : name + 1;
    }
    return std::nullopt;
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

Process connectToCopy(QLocalSocket& client, const QString& name, int waitMs)
{
    const Peer peer = connectTo(client, name, waitMs);
    if (peer.uid == qint64(::geteuid()) && peer.pid > 0 && peer.pid != ::getpid()) {
        const Process copy = peerProcess(client);
        if (copy.runsThisProgram())
            return copy;
    }
    client.abort();
    return {};
}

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

Process peerProcess(const QLocalSocket& socket)
{
    // Linux 6.5 gives a handle on the other end of a socket.
    constexpr int kPeerHandle = 77; // SO_PEERPIDFD
    const Peer peer = peerOf(socket);
    int handle = -1;
    socklen_t size = sizeof handle;
    if (socket.socketDescriptor() >= 0
        && ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, kPeerHandle, &handle, &size)
            == 0)
        return Process::adopted(handle, std::max<qint64>(peer.pid, 0));
    return Process::named(peer.pid);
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
    // When a holder the kernel does not name is next looked for on the
    // sockets (it listens only once its window is up), where, and the unseen
    // copies asked so far, the last of them the one waited for.
    QDeadlineTimer nextUnseenAsk(0);
    QStringList unseenNames = names;
    QList<Process> unseenAsked;
    for (;;) {
        const FolderLock::Look look = lock.tryLock();
        switch (look.state) {
        case FolderLock::State::Taken: {
            if (look.standIn)
                qDebug() << "no lock can be taken in" << folder
                         << "; this user's copies take turns at" << lock.standInFileName();
            const Takeover after = endListeningCopies(client, names, asked, folder, waitMs);
            if (after != Takeover::Ready)
                lock.unlock();
            return after == Takeover::Ready && look.standIn ? Takeover::ReadyWithoutLock : after;
        }
        case FolderLock::State::NoLock:
            qDebug() << "no lock can be taken for" << folder
                     << "; this copy does not run unguarded";
            return Takeover::NoLock;
        case FolderLock::State::OtherUsersFile:
            qDebug() << "the lock file" << lock.lookedAt() << "belongs to another user";
            return Takeover::OtherUsersLock;
        case FolderLock::State::Held:
        case FolderLock::State::Looking: // nothing new: looked at again
            break;
        }
        if (look.state == FolderLock::State::Held && look.holder != holder) {
            holder = look.holder;
            holderAsked = false;
            deadline.setRemainingTime(waitMs);
            unseenNames = names;
        }
        // A holder that /proc hides from this user is another user's.
        if (look.hidden) {
            qDebug() << "a process the system hides holds" << folder;
            return Takeover::HiddenHolder;
        }
        if (look.state == FolderLock::State::Held && holder.isValid()
            && look.holderUser != ::geteuid()) {
            qDebug() << "a process of another user holds the lock file of" << folder;
            return look.fileOwner != uid_t(-1) && look.fileOwner != ::geteuid()
                ? Takeover::OtherUsersLock
                : Takeover::OtherUsersHolder;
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
        if (look.state == FolderLock::State::Held && !holder.isValid()) {
            // The unseen copy asked last has ended while the lock is still
            // held: another took the folder over since, and it has the whole
            // wait to start and be asked in its turn. Until then no other
            // can have taken it, and the sockets are left alone.
            if (holderAsked && !unseenAsked.isEmpty() && unseenAsked.last().isValid()
                && unseenAsked.last().hasEnded()) {
                holderAsked = false;
                deadline.setRemainingTime(waitMs);
            }
            if (!holderAsked && nextUnseenAsk.hasExpired()) {
                nextUnseenAsk.setRemainingTime(1000);
                const std::optional<Process> unseen
                    = unseenListener(client, unseenNames, unseenAsked);
                if (unseen && unseen->startedLater()) {
                    client.abort();
                    qDebug() << "a newer start holds" << folder << "; this one yields";
                    return Takeover::NewerStart;
                }
                if (unseen) {
                    sayExit(client, kWaitMs);
                    qDebug() << "asked the copy running from" << folder
                             << "outside this start's pid namespace to quit";
                    unseenAsked << *unseen;
                    holderAsked = true;
                    deadline.setRemainingTime(waitMs);
                }
            }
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
