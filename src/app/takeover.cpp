#include "app/takeover.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QList>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringList>
#include <QThread>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

#include "app/lock_record.h"
#include "app/process_facts.h"

namespace single_instance {

namespace {

// True while something accepts connections on the name.
bool isAnswering(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name, QIODevice::ReadWrite);
    const bool up = probe.waitForConnected(1000);
    probe.abort();
    return up;
}

// Connects `client` to the server on `name` and returns the process behind
// it (-1 where the system does not say); 0, with `client` closed, where
// nothing answers or the server is not this user's.
qint64 connectToOwnServer(QLocalSocket& client, const QString& name, int waitMs)
{
    client.abort();
    client.connectToServer(name, QIODevice::ReadWrite);
    if (!client.waitForConnected(std::max(waitMs, 1)))
        return 0;
    const Peer peer = peerOf(client);
    if (peer.uid != qint64(::geteuid())) {
        client.abort();
        return 0;
    }
    return peer.pid;
}

void sayExit(QLocalSocket& client, int waitMs)
{
    client.write("exit");
    client.waitForBytesWritten(std::max(waitMs, 1));
    client.disconnectFromServer();
}

// One "exit" on the first of `names` where a server of this user answers
// and, where `holder` is given, only to that process; true when it was sent.
bool sendExit(QLocalSocket& client, const QStringList& names, int waitMs, qint64 holder = -1)
{
    for (const QString& name : names) {
        const qint64 pid = connectToOwnServer(client, name, waitMs);
        if (pid == 0)
            continue;
        if (holder > 0 && pid != holder) {
            // Not yet the copy that holds the folder, or something else of
            // this user on the name: "exit" is for that copy alone.
            client.abort();
            continue;
        }
        sayExit(client, waitMs);
        return true;
    }
    return false;
}

// This process now holds the lock. A copy of this folder still listening on
// its names lost its lock file (removed by hand, or the folder unpacked
// anew): it is asked to quit like a holder, and this start reads nothing
// before it has ended, since it saves into this folder as it quits.
Takeover endUnlockedCopies(
    QLocalSocket& client, const QStringList& names, const QString& folder, int waitMs)
{
    QList<qint64> asked;
    for (const QString& name : names) {
        const qint64 pid = connectToOwnServer(client, name, waitMs);
        if (pid <= 0 || pid == ::getpid() || asked.contains(pid)
            || originOf(pid, folder) != Origin::ThisFolder) {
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
        qDebug() << "asked the copy running from" << folder << "without its lock file to quit";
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

bool askRunningInstanceToExit(QLocalSocket& client, const QString& name, int goneWaitMs)
{
    if (!sendExit(client, { name }, kWaitMs))
        return false;

    // The old instance still saves its settings and presets in its quit hook;
    // reading them before it is done would load half-old state. It closes its
    // server only after that hook, so wait for the name to stop answering.
    QDeadlineTimer deadline(goneWaitMs);
    while (!deadline.hasExpired() && isAnswering(name))
        QThread::msleep(50);
    if (deadline.hasExpired())
        qDebug() << "the running instance did not quit in time";
    return true;
}

Takeover takeOver(QLockFile& lock, QLocalSocket& client, const QString& folder, int waitMs)
{
    const QStringList names = serverNamesFor(folder);
    auto ready = [&] {
        const Takeover after = endUnlockedCopies(client, names, folder, waitMs);
        if (after != Takeover::Ready)
            lock.unlock();
        return after;
    };
    // Held for the whole run: only an owner that is gone makes it stale, never
    // its age.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return ready();
    if (lock.error() != QLockFile::LockFailedError || !QFileInfo(folder).isWritable()) {
        // This process could not save here anyway; only the names tell of a
        // running copy.
        for (const QString& name : names)
            askRunningInstanceToExit(client, name);
        return Takeover::ReadyWithoutLock;
    }

    // The holder being waited for, whether it was asked, and its wait: every
    // copy that takes the folder over gets the whole wait to start, answer
    // and quit.
    LockRecord holder;
    bool asked = false;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lock.tryLock(0))
            return ready();
        const LockRecord seen = readLockRecord(lock.fileName());
        // A record not yet whole (its writer has only just made the file) or
        // gone is never judged: the next round reads it again.
        if (seen.isWhole()) {
            if (!(seen == holder)) {
                holder = seen;
                asked = false;
                deadline.setRemainingTime(waitMs);
            }
            switch (judge(seen, folder)) {
            case Holder::Stale:
                if (removeJudgedLock(lock.fileName(), seen)) {
                    qDebug() << "took over the lock of process" << seen.pid
                             << ", which is no copy running from" << folder;
                    continue;
                }
                break;
            case Holder::OtherUser:
                qDebug() << "the copy running from" << folder << "belongs to another user";
                return Takeover::NotAsked;
            case Holder::Newer:
                qDebug() << "a newer start holds" << folder << "; this one yields";
                return Takeover::NewerStart;
            case Holder::Ours:
                // A copy still starting listens only once its window is up:
                // it is asked again until it answers.
                if (!asked && sendExit(client, names, int(deadline.remainingTime()), seen.pid)) {
                    asked = true;
                    qDebug() << "asked the copy running from" << folder << "to quit";
                }
                break;
            case Holder::Remote:
                break;
            }
        }
        if (deadline.hasExpired()) {
            if (asked) {
                qDebug() << "the copy running from" << folder << "is still closing";
                return Takeover::StillClosing;
            }
            // Nothing answered for the whole wait. A holder that is gone no
            // longer keeps the lock file locked, wherever it ran.
            removeJudgedLock(lock.fileName(), seen);
            if (lock.tryLock(0))
                return ready();
            qDebug() << "the copy running from" << folder << "could not be asked to quit";
            return Takeover::NotAsked;
        }
        QThread::msleep(50);
    }
}

} // namespace single_instance
