#include "instance/takeover.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QList>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringList>
#include <QThread>

#include <algorithm>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "instance/lock_record.h"
#include "instance/process_facts.h"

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
// it where that is a copy of this program from `folder`, run by this user;
// 0, with `client` closed, where nothing answers or something else listens
// there (another user's server, or a program of this user's own), which is
// never sent anything.
qint64 connectToCopy(QLocalSocket& client, const QString& name, const QString& folder, int waitMs)
{
    client.abort();
    client.connectToServer(name, QIODevice::ReadWrite);
    if (!client.waitForConnected(std::max(waitMs, 1)))
        return 0;
    const Peer peer = peerOf(client);
    if (peer.uid != qint64(::geteuid()) || peer.pid <= 0
        || originOf(peer.pid, folder) != Origin::ThisProgram) {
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

// One "exit" on the first of `names` where a copy from `folder` answers and,
// where `holder` is given, only to that process; true when it was sent.
bool sendExit(QLocalSocket& client, const QStringList& names, const QString& folder, int waitMs,
    qint64 holder = -1)
{
    for (const QString& name : names) {
        const qint64 pid = connectToCopy(client, name, folder, waitMs);
        if (pid == 0)
            continue;
        if (holder > 0 && pid != holder) {
            // Not yet the copy that holds the folder: "exit" is for that copy
            // alone.
            client.abort();
            continue;
        }
        sayExit(client, waitMs);
        return true;
    }
    return false;
}

// The holder's system quit request, for a holder no socket of this start
// reaches (its folder under /tmp was taken by another user, or it listens in
// a runtime folder this start's session does not see). Sent only to a process
// of this user that runs this program from this folder and started before the
// lock was written: the copy that holds the lock.
bool sendQuitRequest(const LockRecord& holder, const QString& folder)
{
    if (ownerOf(holder.pid) != qint64(::geteuid())
        || originOf(holder.pid, folder) != Origin::ThisProgram
        || startedAfter(holder.pid, holder.written))
        return false;
    return ::kill(pid_t(holder.pid), SIGTERM) == 0;
}

// Asks the copy that holds the folder to quit: "exit" where one of `names`
// reaches it, else its system quit request; both take its quit path.
bool askHolderToQuit(QLocalSocket& client, const QStringList& names, const LockRecord& holder,
    const QString& folder, int waitMs)
{
    if (sendExit(client, names, folder, waitMs, holder.pid)) {
        qDebug() << "asked the copy running from" << folder << "to quit";
        return true;
    }
    if (sendQuitRequest(holder, folder)) {
        qDebug() << "asked the copy running from" << folder
                 << "to quit by its system quit request: no socket reaches it";
        return true;
    }
    return false;
}

// This process now holds the lock. A copy of this folder still listening on
// its names lost its lock file (removed by hand, or the folder unpacked
// anew): it is asked to quit like a holder. This start reads nothing before
// every copy it asked has ended, since each saves into this folder as it
// quits.
Takeover endUnlockedCopies(QLocalSocket& client, const QStringList& names, const QString& folder,
    QList<qint64> asked, int waitMs)
{
    for (const QString& name : names) {
        const qint64 pid = connectToCopy(client, name, folder, waitMs);
        if (pid == 0 || pid == ::getpid() || asked.contains(pid)) {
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

bool askRunningInstanceToExit(
    QLocalSocket& client, const QString& name, const QString& folder, int goneWaitMs)
{
    if (!sendExit(client, { name }, folder, kWaitMs))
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
    const QString path = lock.fileName();
    // Every copy this start asked to quit.
    QList<qint64> asked;
    auto ready = [&] {
        const Takeover after = endUnlockedCopies(client, names, folder, asked, waitMs);
        if (after != Takeover::Ready)
            lock.unlock();
        return after;
    };
    auto withoutLock = [&] {
        // This process could not save here anyway, or nothing can be locked
        // here; only the names tell of a running copy.
        for (const QString& name : names)
            askRunningInstanceToExit(client, name, folder);
        return Takeover::ReadyWithoutLock;
    };
    auto othersLock = [&] {
        qDebug() << "the lock file" << path << "belongs to another user";
        return Takeover::OtherUsersLock;
    };
    // Held for the whole run: only an owner that is gone makes it stale, never
    // its age.
    lock.setStaleLockTime(0);

    // The holder being waited for, whether it was asked, and its wait: every
    // copy that takes the folder over gets the whole wait to start, answer
    // and quit.
    LockRecord waitedFor;
    bool holderAsked = false;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Qt reads what lies at the path whenever it cannot make the lock, and
        // a pipe there would block that read for ever: what is no file goes
        // first.
        const LockRecord seen = readLockRecord(path);
        if (seen.file == LockRecord::File::Other) {
            const Removal removal = removeJudgedLock(path, seen);
            if (removal == Removal::Removed) {
                qDebug() << "removed what lay at" << path << ", which is no lock file";
                continue;
            }
            if (removal == Removal::Denied || deadline.hasExpired()) {
                qDebug() << "no lock for" << folder << ": what lies at" << path
                         << "is no file and stays";
                return withoutLock();
            }
            QThread::msleep(50);
            continue;
        }
        if (lock.tryLock(0))
            return ready();
        if (lock.error() != QLockFile::LockFailedError || !QFileInfo(folder).isWritable())
            return withoutLock();
        // Another user's file this user may not even read cannot be judged.
        if (seen.file == LockRecord::File::Unreadable && seen.owner != ::geteuid())
            return othersLock();
        // A record not yet whole (its writer has only just made the file) or
        // gone is never judged: the next round reads it again.
        if (seen.isWhole()) {
            if (!(seen == waitedFor)) {
                waitedFor = seen;
                holderAsked = false;
                deadline.setRemainingTime(waitMs);
            }
            switch (judge(seen, folder)) {
            case Holder::Stale:
                switch (removeJudgedLock(path, seen)) {
                case Removal::Removed:
                    qDebug() << "took over the lock of process" << seen.pid
                             << ", which is no copy running from" << folder;
                    continue;
                case Removal::Denied:
                    if (seen.owner != ::geteuid())
                        return othersLock();
                    break;
                case Removal::Kept:
                    break;
                }
                break;
            case Holder::OtherUser:
                qDebug() << "the copy running from" << folder << "belongs to another user";
                return othersLock();
            case Holder::Newer:
                qDebug() << "a newer start holds" << folder << "; this one yields";
                return Takeover::NewerStart;
            case Holder::Ours:
                if (!holderAsked
                    && askHolderToQuit(
                        client, names, seen, folder, int(deadline.remainingTime()))) {
                    holderAsked = true;
                    asked << seen.pid;
                }
                break;
            case Holder::Remote:
                break;
            }
        }
        if (deadline.hasExpired()) {
            if (holderAsked) {
                qDebug() << "the copy running from" << folder << "is still closing";
                return Takeover::StillClosing;
            }
            // Nothing answered for the whole wait. A holder that is gone no
            // longer keeps the lock file locked, wherever it ran.
            qDebug() << "nothing let go of" << folder << "within the wait";
            const Removal removal = removeJudgedLock(path, seen);
            if (lock.tryLock(0))
                return ready();
            if (removal == Removal::Denied && seen.owner != ::geteuid())
                return othersLock();
            qDebug() << "the copy running from" << folder << "could not be asked to quit";
            return Takeover::NotAsked;
        }
        QThread::msleep(50);
    }
}

} // namespace single_instance
