#include "app/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "widgets/message_box.h"
#include "widgets/modal_seam.h"

namespace single_instance {

namespace {

QString privateTmpFolder() { return QStringLiteral("/tmp/QuorvelVesk-%1").arg(::geteuid()); }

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

QByteArray readAll(int fd)
{
    QByteArray all;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, n);
    return all;
}

// The process that wrote the lock, as the lock records it: its id, program
// and host, a line each, then the machine's and the boot's ids.
struct Holder
{
    QByteArray record; // the file's whole text, as read
    qint64 pid = 0; // 0 where the record is missing, empty or not yet whole
    QString host;
    uid_t owner = 0; // the lock file's
    bool operator==(const Holder& other) const { return record == other.record; }
};

// Reads record and owner from one opening, so both are of the same file.
Holder readHolder(const QString& path)
{
    Holder holder;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return holder;
    struct stat file;
    const bool stated = ::fstat(fd, &file) == 0;
    holder.record = readAll(fd);
    ::close(fd);
    // A start makes the file first and writes its record after: only a record
    // whose host line is ended is whole.
    const QList<QByteArray> lines = holder.record.split('\n');
    bool isNumber = false;
    const qint64 pid = lines.first().toLongLong(&isNumber);
    if (!stated || lines.size() < 4 || !isNumber || pid <= 0)
        return holder;
    holder.pid = pid;
    holder.host = QString::fromUtf8(lines.at(2));
    holder.owner = file.st_uid;
    return holder;
}

// Test seam: see kStaleLockDelayVariable.
void pauseBeforeRemoval()
{
    const int ms = qEnvironmentVariableIntValue(kStaleLockDelayVariable);
    if (ms > 0)
        QThread::msleep(ms);
}

// Removes the lock file only while it still holds `judged` and no live
// process keeps it locked. Starts racing over one stale lock take turns under
// the side lock Qt's own stale removal takes: otherwise one that judged the
// old file could remove the lock another start has just made in its place.
bool removeJudgedLock(const QString& path, const QByteArray& judged)
{
    QLockFile turn(path + QStringLiteral(".rmlock"));
    if (!turn.tryLock(0))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (readAll(fd) != judged)
        return false;
    pauseBeforeRemoval();
    // A holder keeps both kinds of lock on its file for its whole run, the
    // second for network file systems.
    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fcntl(fd, F_SETLK, &whole) != 0)
        return false;
    return ::unlink(native.constData()) == 0;
}

enum class Kind {
    Stale, // gone, or a process that cannot have written the lock
    Ours, // this program from this folder, run by this user, started before this one
    Newer, // the same, started after this one
    OtherUser, // a live holder of another user: it cannot be asked
    Remote, // on another host: nothing here can tell
};

// When the process started, in clock ticks since boot; 0 where unknown.
quint64 startTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces; the fields after it
    // start with the state, and the start time is the 20th of them.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

// Whether a live `pid` started after this process did.
bool startedLater(qint64 pid)
{
    const quint64 mine = startTicks(::getpid());
    const quint64 theirs = startTicks(pid);
    if (mine == 0 || theirs == 0)
        return false;
    // Two starts within one clock tick: the later one has the higher id.
    return theirs > mine || (theirs == mine && pid > ::getpid());
}

// Gone, or a zombie its parent has not reaped yet.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const QByteArray state = line.mid(line.lastIndexOf(')') + 2, 1);
    return state.isEmpty() || state == "Z" || state == "X";
}

enum class Origin {
    ThisFolder, // its program file lies in the folder
    Elsewhere, // another folder's program, or gone
    Unknown, // another user's process, whose program only that user may read
};

Origin originOf(qint64 pid, const QString& folder)
{
    const QByteArray exeLink = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[4096];
    const ssize_t length = ::readlink(exeLink.constData(), target, sizeof target - 1);
    if (length < 0)
        return errno == ENOENT || errno == ESRCH ? Origin::Elsewhere : Origin::Unknown;
    QByteArray exe(target, length);
    // A program file replaced (by an update) while it runs.
    static const QByteArray deleted = " (deleted)";
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    const QString exeFolder = QFileInfo(QFile::decodeName(exe)).path();
    return exeFolder == QFileInfo(folder).canonicalFilePath() ? Origin::ThisFolder
                                                              : Origin::Elsewhere;
}

Kind kindOf(const Holder& holder, const QString& folder)
{
    if (!holder.host.isEmpty() && holder.host != QSysInfo::machineHostName())
        return Kind::Remote;
    if (holder.pid <= 0 || holder.pid == ::getpid())
        return Kind::Stale;
    switch (originOf(holder.pid, folder)) {
    case Origin::Elsewhere:
        return Kind::Stale;
    case Origin::Unknown: {
        // Only a process of the lock file's owner can have written it; one
        // of that user may be a copy from this folder.
        struct stat process;
        const QByteArray dir = "/proc/" + QByteArray::number(holder.pid);
        if (::stat(dir.constData(), &process) != 0 || process.st_uid != holder.owner)
            return Kind::Stale;
        break;
    }
    case Origin::ThisFolder:
        break;
    }
    if (holder.owner != ::geteuid())
        return Kind::OtherUser;
    return startedLater(holder.pid) ? Kind::Newer : Kind::Ours;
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

bool makePrivateFolder(const QString& path, QString* why)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The process's umask may have taken more than it should.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        if (why)
            *why = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return isPrivateFolder(path, why);
}

bool isPrivateFolder(const QString& path, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = path + QStringLiteral(": ") + reason;
        return false;
    };
    if (!QDir::isAbsolutePath(path))
        return fail(QStringLiteral("is not an absolute path"));
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return fail(QStringLiteral("is a link"));
    if (!S_ISDIR(info.st_mode))
        return fail(QStringLiteral("is not a folder"));
    if (info.st_uid != ::geteuid())
        return fail(QStringLiteral("belongs to another user"));
    if ((info.st_mode & 07777) != 0700)
        return fail(QStringLiteral("has mode %1, not 700").arg(info.st_mode & 07777, 0, 8));
    return true;
}

QString socketFolder(QString* why)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString unusable;
    if (!runtime.isEmpty()) {
        if (isPrivateFolder(runtime, &unusable))
            return QDir::cleanPath(runtime);
        qDebug().noquote() << "runtime folder not used:" << unusable;
    }
    const QString own = privateTmpFolder();
    return makePrivateFolder(own, why) ? own : QString();
}

QStringList serverNamesFor(const QString& folder, QString* why)
{
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir(folder).absolutePath();
    // A digest keeps the path well inside a socket address's 107 bytes
    // however deep the folder lies.
    const QString file = QStringLiteral("%1-%2").arg(QLatin1String(kServerName),
        QLatin1String(
            QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16)));
    QStringList names;
    const QString sockets = socketFolder(why);
    if (!sockets.isEmpty())
        names << sockets + QLatin1Char('/') + file;
    const QString own = privateTmpFolder();
    if (sockets != own && makePrivateFolder(own, why))
        names << own + QLatin1Char('/') + file;
    return names;
}

QString serverNameFor(const QString& folder, QString* why)
{
    return serverNamesFor(folder, why).value(0);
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

    Holder current;
    Holder asked;
    Holder last;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lock.tryLock(0))
            return ready();
        last = readHolder(lock.fileName());
        // A record not yet whole (its writer has only just made the file) or
        // gone is never judged: the next round reads it again.
        if (last.pid > 0) {
            // Every copy that takes the folder over gets the whole wait to
            // start, answer and quit.
            if (last != current) {
                current = last;
                deadline.setRemainingTime(waitMs);
            }
            switch (kindOf(last, folder)) {
            case Kind::Stale:
                if (removeJudgedLock(lock.fileName(), last.record)) {
                    qDebug() << "took over the lock of process" << last.pid
                             << ", which is no copy running from" << folder;
                    continue;
                }
                break;
            case Kind::OtherUser:
                qDebug() << "the copy running from" << folder << "belongs to another user";
                return Takeover::NotAsked;
            case Kind::Newer:
                qDebug() << "a newer start holds" << folder << "; this one yields";
                return Takeover::NewerStart;
            case Kind::Ours:
                // A copy still starting listens only once its window is up:
                // it is asked again until it answers.
                if (last != asked
                    && sendExit(client, names, int(deadline.remainingTime()), last.pid)) {
                    asked = last;
                    qDebug() << "asked the copy running from" << folder << "to quit";
                }
                break;
            case Kind::Remote:
                break;
            }
        }
        if (deadline.hasExpired()) {
            if (current.pid != 0 && asked == current) {
                qDebug() << "the copy running from" << folder << "is still closing";
                return Takeover::StillClosing;
            }
            // Nothing answered for the whole wait. A holder that is gone no
            // longer keeps the lock file locked, wherever it ran.
            removeJudgedLock(lock.fileName(), last.record);
            if (lock.tryLock(0))
                return ready();
            qDebug() << "the copy running from" << folder << "could not be asked to quit";
            return Takeover::NotAsked;
        }
        QThread::msleep(50);
    }
}

void letGo(std::unique_ptr<QLockFile>& lock)
{
    if (!lock->isLocked() || readHolder(lock->fileName()).pid == ::getpid()) {
        lock.reset();
        return;
    }
    // The file at the lock's name is a newer start's: unlocking, or deleting
    // the object, would remove it. The object is kept, never deleted, and its
    // handle closes as the process ends.
    qDebug() << "the lock file was replaced; it is left to its new holder";
    [[maybe_unused]] static QLockFile* kept = nullptr;
    kept = lock.release();
}

QString folderInUseText(Takeover why)
{
    // The Chinese halves use only characters of the embedded font.
    if (why == Takeover::StillClosing)
        return QStringLiteral(
            "QuorvelVesk is running from this folder. It was asked to close and is still "
            "closing. Start the program again in a moment.\n\n"
            "本文件夹中运行的程序已被请求关闭，目前在关闭中。请过一会后重新启动本程序。");
    return QStringLiteral(
        "QuorvelVesk is already running from this folder and did not close. So that no preset "
        "is lost, this copy does not start. Close the running copy (it may belong to another "
        "user), then start the program again.\n\n"
        "本文件夹中已有程序在运行，未关闭。为不丢失配置，本程序不启动。"
        "请关闭已在运行的程序（或其他用户的程序）后重新启动。");
}

void showFolderInUse(Takeover why)
{
    QMessageBox box;
    modal::buildMessageBox(box, QMessageBox::Warning, QStringLiteral("QuorvelVesk"),
        folderInUseText(why), { modal::BoxButton(QMessageBox::Ok) });
    modal::exec(box);
}

Server::Server(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
}

bool Server::listen(const QString& name)
{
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

void Server::keepName()
{
    // The name may have belonged to an instance that is still quitting (it did
    // not stop answering in time; listening replaces its socket file). When it
    // closes its server at last, that removes the file by name, though the
    // file is ours by then, and nothing could reach this instance any more.
    if (!m_nameWatch) {
        m_nameWatch = new QTimer(this);
        m_nameWatch->setInterval(500);
        connect(m_nameWatch, &QTimer::timeout, this, [this] { listenAgainIfNameIsGone(); });
    }
    m_nameWatch->start();
}

void Server::listenAgainIfNameIsGone()
{
    for (QLocalServer* server : std::as_const(m_servers)) {
        if (!server->isListening() || QFile::exists(server->fullServerName()))
            continue;
        const QString name = server->serverName();
        server->close();
        if (!server->listen(name))
            qDebug() << "single-instance server lost its name:" << server->errorString();
    }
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
