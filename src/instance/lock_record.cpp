#include "instance/lock_record.h"

#include <QDebug>
#include <QFile>
#include <QList>
#include <QLockFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "instance/process_facts.h"

namespace single_instance {

namespace {

QByteArray readAll(int fd)
{
    QByteArray all;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, n);
    return all;
}

void takeFacts(LockRecord& record, const struct stat& file)
{
    record.file = S_ISREG(file.st_mode) ? LockRecord::File::Regular : LockRecord::File::Other;
    record.device = file.st_dev;
    record.inode = file.st_ino;
    record.type = file.st_mode & S_IFMT;
    record.owner = file.st_uid;
    record.written = file.st_mtim;
}

bool isJudgedFile(const struct stat& file, const LockRecord& judged)
{
    return file.st_dev == judged.device && file.st_ino == judged.inode
        && (file.st_mode & S_IFMT) == judged.type;
}

// Test seam: see kStaleLockDelayVariable.
void pauseBeforeRemoval()
{
    const int ms = qEnvironmentVariableIntValue(kStaleLockDelayVariable);
    if (ms > 0)
        QThread::msleep(ms);
}

Removal removalFailed()
{
    return errno == EACCES || errno == EPERM ? Removal::Denied : Removal::Kept;
}

} // namespace

LockRecord readLockRecord(const QString& path)
{
    LockRecord record;
    const QByteArray native = QFile::encodeName(path);
    struct stat at;
    if (::lstat(native.constData(), &at) != 0)
        return record;
    takeFacts(record, at);
    if (record.file != LockRecord::File::Regular)
        return record;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        record.file = errno == EACCES ? LockRecord::File::Unreadable : LockRecord::File::Missing;
        return record;
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat file;
    if (::fstat(fd, &file) != 0)
        return LockRecord {};
    // Replaced since the look at the path: the opened one is described.
    takeFacts(record, file);
    if (record.file != LockRecord::File::Regular)
        return record;
    record.text = readAll(fd);
    const QList<QByteArray> lines = record.text.split('\n');
    bool isNumber = false;
    const qint64 pid = lines.first().toLongLong(&isNumber);
    if (lines.size() < 4 || !isNumber || pid <= 0)
        return record;
    record.pid = pid;
    record.host = QString::fromUtf8(lines.at(2));
    return record;
}

Holder judge(const LockRecord& record, const QString& folder)
{
    if (!record.host.isEmpty() && record.host != QSysInfo::machineHostName())
        return Holder::Remote;
    if (record.pid <= 0 || record.pid == ::getpid() || hasEnded(record.pid))
        return Holder::Stale;
    // Its id has passed to a process started after the lock was written.
    if (startedAfter(record.pid, record.written))
        return Holder::Stale;
    switch (originOf(record.pid, folder)) {
    case Origin::Elsewhere:
        return Holder::Stale;
    case Origin::Unknown:
        // Only a process of the lock file's owner can have written it; one
        // of that user may be a copy from this folder.
        if (ownerOf(record.pid) != qint64(record.owner))
            return Holder::Stale;
        break;
    case Origin::ThisProgram:
        break;
    }
    if (record.owner != ::geteuid())
        return Holder::OtherUser;
    return startedLater(record.pid) ? Holder::Newer : Holder::Ours;
}

// Starts racing over one stale lock take turns under the side lock Qt's own
// stale removal takes: otherwise one that judged the old file could remove
// the lock another start has just made in its place. Removing a file needs
// only the folder's write permission, so a lock another user left (as root,
// say) is opened for reading alone.
Removal removeJudgedLock(const QString& path, const LockRecord& judged)
{
    QLockFile turn(path + QStringLiteral(".rmlock"));
    if (!turn.tryLock(0))
        return Removal::Kept;
    const QByteArray native = QFile::encodeName(path);
    struct stat now;
    const auto stillAtPath
        = [&] { return ::lstat(native.constData(), &now) == 0 && isJudgedFile(now, judged); };
    if (judged.file == LockRecord::File::Other) {
        // Nothing a start writes, so nothing anyone holds: a pipe would block
        // every reader of the lock, Qt's own included.
        if (!stillAtPath())
            return Removal::Kept;
        if ((S_ISDIR(now.st_mode) ? ::rmdir(native.constData()) : ::unlink(native.constData()))
            == 0)
            return Removal::Removed;
        return errno == ENOTEMPTY || errno == EEXIST ? Removal::Denied : removalFailed();
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return removalFailed();
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat file;
    if (::fstat(fd, &file) != 0 || !isJudgedFile(file, judged) || readAll(fd) != judged.text)
        return Removal::Kept;
    pauseBeforeRemoval();
    // A holder keeps both kinds of lock on its file for its whole run, the
    // second for network file systems; a read lock is refused where it holds
    // its write lock.
    struct flock whole
    {
    };
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fcntl(fd, F_SETLK, &whole) != 0)
        return Removal::Kept;
    if (!stillAtPath())
        return Removal::Kept;
    return ::unlink(native.constData()) == 0 ? Removal::Removed : removalFailed();
}

QString ownerName(const QString& path)
{
    struct stat file;
    if (::lstat(QFile::encodeName(path).constData(), &file) != 0)
        return {};
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(file.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(file.st_uid);
}

void letGo(std::unique_ptr<QLockFile>& lock)
{
    if (!lock->isLocked() || readLockRecord(lock->fileName()).pid == ::getpid()) {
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

} // namespace single_instance
