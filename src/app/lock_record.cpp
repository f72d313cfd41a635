#include "app/lock_record.h"

#include <QDebug>
#include <QFile>
#include <QList>
#include <QLockFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/process_facts.h"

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

// Test seam: see kStaleLockDelayVariable.
void pauseBeforeRemoval()
{
    const int ms = qEnvironmentVariableIntValue(kStaleLockDelayVariable);
    if (ms > 0)
        QThread::msleep(ms);
}

} // namespace

LockRecord readLockRecord(const QString& path)
{
    LockRecord record;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return record;
    struct stat file;
    const bool stated = ::fstat(fd, &file) == 0;
    record.text = readAll(fd);
    ::close(fd);
    const QList<QByteArray> lines = record.text.split('\n');
    bool isNumber = false;
    const qint64 pid = lines.first().toLongLong(&isNumber);
    if (!stated || lines.size() < 4 || !isNumber || pid <= 0)
        return record;
    record.pid = pid;
    record.host = QString::fromUtf8(lines.at(2));
    record.owner = file.st_uid;
    return record;
}

Holder judge(const LockRecord& record, const QString& folder)
{
    if (!record.host.isEmpty() && record.host != QSysInfo::machineHostName())
        return Holder::Remote;
    if (record.pid <= 0 || record.pid == ::getpid())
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
    case Origin::ThisFolder:
        break;
    }
    if (record.owner != ::geteuid())
        return Holder::OtherUser;
    return startedLater(record.pid) ? Holder::Newer : Holder::Ours;
}

// Starts racing over one stale lock take turns under the side lock Qt's own
// stale removal takes: otherwise one that judged the old file could remove
// the lock another start has just made in its place.
bool removeJudgedLock(const QString& path, const LockRecord& judged)
{
    QLockFile turn(path + QStringLiteral(".rmlock"));
    if (!turn.tryLock(0))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (readAll(fd) != judged.text)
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
