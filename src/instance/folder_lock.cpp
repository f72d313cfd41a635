#include "instance/folder_lock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "instance/socket_folders.h"

namespace single_instance {

namespace {

bool isSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino
        && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// How /proc/locks names the file at `path` (from `dirFd`, as statx takes
// them; "" and AT_EMPTY_PATH for an open file): the device of its file system
// as the kernel keeps it, and its inode. That device is its mount's in
// /proc/self/mountinfo, not the one stat gives, which differs from it on a
// btrfs subvolume or an overlay.
QByteArray lockName(int dirFd, const char* path, int flags)
{
    struct statx about
    {
    };
    if (::statx(dirFd, path, flags, STATX_INO | STATX_MNT_ID, &about) != 0)
        return {};
    unsigned major = about.stx_dev_major;
    unsigned minor = about.stx_dev_minor;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if ((about.stx_mask & STATX_MNT_ID) && mounts.open(QIODevice::ReadOnly)) {
        const QByteArray id = QByteArray::number(quint64(about.stx_mnt_id)) + ' ';
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            // "27 1 254:0 / / rw ...": its id, its parent's and the device.
            const QList<QByteArray> device = line.split(' ').value(2).split(':');
            if (line.startsWith(id) && device.size() == 2) {
                major = device.at(0).toUInt();
                minor = device.at(1).toUInt();
                break;
            }
        }
    }
    const auto hex
        = [](unsigned number) { return QByteArray::number(number, 16).rightJustified(2, '0'); };
    return hex(major) + ':' + hex(minor) + ':' + QByteArray::number(quint64(about.stx_ino));
}

// The process /proc/locks names as holding an exclusive flock on the file that
// `name` spells; 0 where it lies beyond this process's sight (another pid
// namespace), none where no process here holds one (another host may, on a
// network folder). A shared lock is no copy's, and its holder is never named.
std::optional<qint64> flockTaker(const QByteArray& name)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (name.isEmpty() || !locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234 0 EOF"; a process that
        // waits for a lock has "->" before the kind.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields.at(1) == "FLOCK" && fields.at(3) == "WRITE"
            && fields.at(5) == name)
            return fields.at(4).toLongLong();
    }
    return std::nullopt;
}

// /proc/locks leaves out the locks of processes beyond this one's pid
// namespace; the first namespace, whose inode the kernel fixes, has nothing
// beyond it.
bool seesEveryLock()
{
    char link[64];
    const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link);
    return n > 0 && QByteArray(link, int(n)) == "pid:[4026531836]";
}

// A look that names no holder.
FolderLock::Look lookAt(FolderLock::State state, uid_t user = uid_t(-1))
{
    FolderLock::Look look;
    look.state = state;
    look.user = user;
    return look;
}

} // namespace

// A flock, which the kernel keeps for the open file, not the process: the
// process lets go of it only by closing that one descriptor, whatever else
// in it opens and closes the file (a file dialog listing the folder does).
// The kernel names its holder in /proc/locks.
FolderLock::FolderLock(const QString& path, const QString& standIn)
    : m_file(path)
    , m_standIn(standIn)
{
}

FolderLock::File::File(const QString& path)
    : path(path)
    , native(QFile::encodeName(path))
{
}

FolderLock::Look FolderLock::tryLock()
{
    m_look = m_file.tryLock();
    if (m_look.state != State::NoLock)
        return m_look;
    // Whatever the stand-in says is the answer: held by another user, say,
    // it cannot be had any more than the folder's own. Its folder is checked
    // first, as another user may have made it.
    QString unusable;
    if (!m_standIn.path.isEmpty() && makePrivateFolder(QFileInfo(m_standIn.path).path(), &unusable))
        m_look = m_standIn.tryLock();
    else if (!unusable.isEmpty())
        qDebug().noquote() << "no lock can stand in for the folder's:" << unusable;
    m_look.standIn = true;
    return m_look;
}

void FolderLock::unlock()
{
    m_file.unlock();
    m_standIn.unlock();
}

FolderLock::Look FolderLock::File::tryLock()
{
    // A removal is followed by a look at what has taken its place; another
    // start removing, or a path that keeps changing, is waited for as a
    // holder the kernel does not name.
    std::optional<Look> look;
    for (int round = 0; round < 3 && !look; ++round)
        look = lookOnce();
    return look.value_or(lookAt(State::Held));
}

std::optional<FolderLock::Look> FolderLock::File::lookOnce()
{
    if (fd >= 0)
        return lookAt(State::Taken);
    struct stat at;
    const bool exists = ::lstat(native.constData(), &at) == 0;
    if (exists && !S_ISREG(at.st_mode))
        return remove(at);
    // Neither a link nor a pipe put at the path since the look is followed
    // or waited on. Made for this user alone: whoever may open it may lock it.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int opened = ::open(native.constData(), O_RDWR | O_CREAT | flags, 0600);
    const bool writable = opened >= 0;
    if (!writable && exists && (errno == EACCES || errno == EROFS))
        opened = ::open(native.constData(), O_RDONLY | flags);
    if (opened < 0) {
        if (errno == ELOOP || errno == ENXIO)
            return std::nullopt;
        if (exists && errno == EACCES && at.st_uid != ::geteuid())
            return judgeUnopened(at);
        return lookAt(State::NoLock);
    }
    auto closeFile = qScopeGuard([opened] { ::close(opened); });
    struct stat file;
    if (::fstat(opened, &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    bool taken = false;
    if (writable) {
        taken = ::flock(opened, LOCK_EX | LOCK_NB) == 0;
        if (!taken && errno != EWOULDBLOCK)
            return lookAt(State::NoLock); // a file system without locks
    }
    // Where the exclusive lock cannot be had, a shared one can only while no
    // process holds that: then only readers are in the way, or none for a
    // file this user may not write to. The shared lock keeps holders off
    // while the file is removed, and a file of this user's alone takes its
    // place; a reader decides nothing.
    if (!taken && ::flock(opened, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return lookAt(State::NoLock);
        return holderOf(opened);
    }
    // A holder that let go since the file was opened may have removed it:
    // only the file at the path is the folder's lock.
    struct stat now;
    if (::lstat(native.constData(), &now) != 0 || !isSameFile(now, file))
        return std::nullopt;
    if (!taken)
        return remove(file);
    if (file.st_uid == ::geteuid() && (file.st_mode & 07777) != 0600)
        ::fchmod(opened, 0600);
    closeFile.dismiss();
    fd = opened;
    return lookAt(State::Taken);
}

// The holder is the process the kernel names, held by a handle taken on that
// number; the handle counts once the kernel still names the number after it
// was taken, so it is the holder's and not a process that was given the
// number of a holder that has ended since.
std::optional<FolderLock::Look> FolderLock::File::holderOf(int file) const
{
    const QByteArray name = lockName(file, "", AT_EMPTY_PATH);
    const std::optional<qint64> pid = flockTaker(name);
    // Let go of since, or held from another host: after three such looks, a
    // holder the kernel does not name.
    if (!pid)
        return std::nullopt;
    if (*pid <= 0)
        return lookAt(State::Held);
    const Process holder = Process::named(*pid);
    if (!holder.isValid() || flockTaker(name) != pid)
        return std::nullopt;
    const std::optional<uid_t> user = holder.owner();
    if (!user && holder.hasEnded())
        return std::nullopt;
    // /proc hides a process only from other users (hidepid): a holder it
    // hides is another user's, whose name this user cannot know; whose the
    // file is says nothing of it.
    Look held = lookAt(State::Held, user.value_or(uid_t(-1)));
    held.holder = holder;
    held.hidden = !user;
    return held;
}

// Another user's file this user may not even open (copies make it 0600, so
// one a copy of root's left behind): where the kernel shows every lock, one
// it names no exclusive holder of is free and goes as any other user's file
// no one holds. No shared lock keeps that user's starts off while it goes,
// so the kernel is asked again once it has gone: a start that locked it
// meanwhile keeps the folder.
std::optional<FolderLock::Look> FolderLock::File::judgeUnopened(const struct stat& judged)
{
    const QByteArray name = lockName(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW);
    const Look othersFile = lookAt(State::OtherUsersFile, judged.st_uid);
    if (name.isEmpty() || !seesEveryLock() || flockTaker(name))
        return othersFile;
    const std::optional<Look> removed = remove(judged);
    if (!removed && flockTaker(name))
        return othersFile;
    return removed;
}

// Starts that remove take turns under a lock on the folder, and each removes
// only what it judged: otherwise one that judged a pipe could remove the
// lock file another start has just made in its place.
std::optional<FolderLock::Look> FolderLock::File::remove(const struct stat& judged)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    const int turn = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto endTurn = qScopeGuard([turn] {
        if (turn >= 0)
            ::close(turn);
    });
    struct stat now;
    if (turn < 0 || ::flock(turn, LOCK_EX | LOCK_NB) != 0 || ::lstat(native.constData(), &now) != 0
        || !isSameFile(now, judged))
        return std::nullopt;
    const bool isFolder = S_ISDIR(now.st_mode);
    if ((isFolder ? ::rmdir(native.constData()) : ::unlink(native.constData())) == 0)
        return std::nullopt;
    if ((errno == EACCES || errno == EPERM) && now.st_uid != ::geteuid())
        return lookAt(State::OtherUsersFile, now.st_uid);
    return lookAt(State::NoLock); // a folder with something in it, a read-only folder
}

void FolderLock::File::unlock()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace single_instance
