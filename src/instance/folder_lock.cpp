#include "instance/folder_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "instance/process_facts.h"

namespace single_instance {

namespace {

bool isSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino
        && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

struct flock wholeFile(short type)
{
    struct flock whole
    {
    };
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;
}

} // namespace

// A record lock of the process, not flock: only a record lock names its
// holder (F_GETLK). The process drops it when it closes any descriptor of
// the file, so nothing else in it opens the file while it holds the lock.
FolderLock::FolderLock(const QString& path)
    : m_path(path)
    , m_native(QFile::encodeName(path))
{
}

FolderLock::Look FolderLock::tryLock()
{
    // A removal is followed by a look at what has taken its place; another
    // start removing, or a path that keeps changing, is waited for as a
    // holder the kernel does not name.
    std::optional<Look> look;
    for (int round = 0; round < 3 && !look; ++round)
        look = lookOnce();
    m_look = look.value_or(Look { State::Held });
    return m_look;
}

std::optional<FolderLock::Look> FolderLock::lookOnce()
{
    if (m_fd >= 0)
        return Look { State::Taken };
    struct stat at;
    const bool exists = ::lstat(m_native.constData(), &at) == 0;
    if (exists && !S_ISREG(at.st_mode))
        return remove(at);
    // Neither a link nor a pipe put at the path since the look is followed
    // or waited on.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(m_native.constData(), O_RDWR | O_CREAT | flags, 0644);
    const bool writable = fd >= 0;
    if (!writable && exists && (errno == EACCES || errno == EROFS))
        fd = ::open(m_native.constData(), O_RDONLY | flags);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO)
            return std::nullopt;
        if (exists && errno == EACCES && at.st_uid != ::geteuid())
            return Look { State::OtherUsersFile, 0, at.st_uid };
        return Look { State::NoLock };
    }
    auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat file;
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    // A file this user may not write to is only read-locked, which keeps
    // holders off while it is removed.
    struct flock lock = wholeFile(writable ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        if (errno != EAGAIN && errno != EACCES)
            return Look { State::NoLock }; // a file system without record locks
        lock = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_GETLK, &lock) != 0)
            return Look { State::NoLock };
        if (lock.l_type == F_UNLCK)
            return std::nullopt; // let go of since
        // 0 where the holder lies beyond this process's sight (another pid
        // namespace, another host of a network folder).
        if (lock.l_pid <= 0)
            return Look { State::Held };
        const qint64 user = ownerOf(lock.l_pid);
        if (user < 0)
            return std::nullopt;
        return Look { State::Held, lock.l_pid, uid_t(user) };
    }
    // A holder that let go since the file was opened may have removed it:
    // only the file at the path is the folder's lock.
    struct stat now;
    if (::lstat(m_native.constData(), &now) != 0 || !isSameFile(now, file))
        return std::nullopt;
    if (!writable)
        return remove(file);
    closeFile.dismiss();
    m_fd = fd;
    return Look { State::Taken };
}

// Starts that remove take turns under a lock on the folder, and each removes
// only what it judged: otherwise one that judged a pipe could remove the
// lock file another start has just made in its place.
std::optional<FolderLock::Look> FolderLock::remove(const struct stat& judged)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).path());
    const int turn = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto endTurn = qScopeGuard([turn] {
        if (turn >= 0)
            ::close(turn);
    });
    struct stat now;
    if (turn < 0 || ::flock(turn, LOCK_EX | LOCK_NB) != 0
        || ::lstat(m_native.constData(), &now) != 0 || !isSameFile(now, judged))
        return std::nullopt;
    const bool isFolder = S_ISDIR(now.st_mode);
    if ((isFolder ? ::rmdir(m_native.constData()) : ::unlink(m_native.constData())) == 0)
        return std::nullopt;
    if ((errno == EACCES || errno == EPERM) && now.st_uid != ::geteuid())
        return Look { State::OtherUsersFile, 0, now.st_uid };
    return Look { State::NoLock }; // a folder with something in it, a read-only folder
}

void FolderLock::unlock()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace single_instance
