#include "instance/folder_lock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "instance/socket_folders.h"

namespace single_instance {

namespace {

using Entry = FolderLock::Entry;

bool isSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino
        && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// The entry at `path` (from `dirFd`, as statx takes them; "" and
// AT_EMPTY_PATH for an open file), from one call: every fact judged of it is
// of the same entry, even where another takes its place meanwhile.
std::optional<Entry> entryAt(int dirFd, const char* path, int flags)
{
    struct statx about
    {
    };
    if (::statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_MNT_ID, &about) != 0)
        return std::nullopt;
    Entry entry;
    entry.about.st_dev = makedev(about.stx_dev_major, about.stx_dev_minor);
    entry.about.st_ino = about.stx_ino;
    entry.about.st_mode = about.stx_mode;
    entry.about.st_nlink = about.stx_nlink;
    entry.about.st_uid = about.stx_uid;
    entry.about.st_gid = about.stx_gid;
    entry.mount = (about.stx_mask & STATX_MNT_ID) ? about.stx_mnt_id : 0;
    return entry;
}

// How /proc/locks names the file of `entry`: the device of its file system
// as the kernel keeps it, and its inode. That device is its mount's in
// /proc/self/mountinfo, not the one stat gives, which differs from it on a
// btrfs subvolume or an overlay.
QByteArray lockName(const Entry& entry)
{
    unsigned major = ::major(entry.about.st_dev);
    unsigned minor = ::minor(entry.about.st_dev);
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (entry.mount != 0 && mounts.open(QIODevice::ReadOnly)) {
        const QByteArray id = QByteArray::number(entry.mount) + ' ';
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
    return hex(major) + ':' + hex(minor) + ':' + QByteArray::number(quint64(entry.about.st_ino));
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

// Whether the exclusive holder the kernel names on the file that `name`
// spells is known to be no copy: a process that may not write to the file (a
// copy locks only a file it opened for writing). A holder the kernel does not
// name here, or whose facts cannot be read, may be one.
bool heldByANonWriter(const QByteArray& name, const struct stat& file)
{
    const std::optional<qint64> pid = flockTaker(name);
    return pid && *pid > 0 && !Process::named(*pid).mayWrite(file);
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

// Whether users other than this one may write to `folder` as this one may
// (by its mode, its group or anyone; or it is another user's that this one
// may write to as well), where its file system takes writes at all: a lock
// of this user's alone decides nothing for their copies there.
bool othersMayWrite(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat info;
    struct statvfs system;
    if (::stat(native.constData(), &info) != 0
        || (::statvfs(native.constData(), &system) == 0 && (system.f_flag & ST_RDONLY)))
        return false;
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return true;
    return info.st_uid != ::geteuid() && (info.st_mode & S_IWUSR)
        && ::access(native.constData(), W_OK) == 0;
}

// A look that names no holder.
FolderLock::Look lookAt(FolderLock::State state)
{
    FolderLock::Look look;
    look.state = state;
    return look;
}

// This user's turn to look at the paths, held while it lasts. A start
// removes only what it judged, and no other start of this user's changes
// the path between its judging and its removing: otherwise one that judged
// a pipe could remove the lock file another start has just made in its
// place, or one that judged a file free could remove it just after another
// start took it.
class Turn
{
public:
    // `unusable` gets the reason the file cannot be used, where it cannot.
    Turn(const QString& file, const QString& folder, QString* unusable)
    {
        // A file no other user may open, where the private folder can be used.
        if (!file.isEmpty() && makePrivateFolder(QFileInfo(file).path(), unusable))
            m_fd = ::open(QFile::encodeName(file).constData(),
                O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (m_fd < 0)
            m_fd
                = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Where nothing can be locked at all, the start looks without a turn.
        m_taken = m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    }
    ~Turn()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool isTaken() const { return m_taken; }

private:
    int m_fd = -1;
    bool m_taken = false;
};

} // namespace

// A flock, which the kernel keeps for the open file, not the process: the
// process lets go of it only by closing that one descriptor, whatever else
// in it opens and closes the file (a file dialog listing the folder does).
// The kernel names its holder in /proc/locks.
FolderLock::FolderLock(const QString& path, const QString& standIn, const QString& turn)
    : m_file(path)
    , m_standIn(standIn)
    , m_turn(turn)
{
}

FolderLock::File::File(const QString& path)
    : path(path)
    , native(QFile::encodeName(path))
{
}

FolderLock::Look FolderLock::tryLock()
{
    const QString folder = QFileInfo(m_file.path).path();
    QString unusable;
    const Turn turn(m_turn, folder, &unusable);
    if (!unusable.isEmpty() && !m_turnFallbackTold) {
        qDebug().noquote() << "the starts take turns at the folder itself:" << unusable;
        m_turnFallbackTold = true;
    }
    if (!turn.isTaken())
        return m_look = lookAt(State::Looking);
    m_look = m_file.tryLock();
    if (m_look.state != State::NoLock)
        return m_look;
    if (othersMayWrite(folder)) {
        qDebug().noquote() << "no lock of this user's can stand in for the folder's: other users "
                              "may write to"
                           << folder;
        m_look.sharedFolder = true;
        return m_look;
    }
    // Whatever the stand-in says is the answer: held by another user, say,
    // it cannot be had any more than the folder's own. Its folder is checked
    // first, as another user may have made it.
    unusable.clear();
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
    // A removal is followed by a look at what has taken its place; a path
    // that keeps changing is waited for as a holder the kernel does not name.
    std::optional<Look> look;
    for (int round = 0; round < 3 && !look; ++round)
        look = lookOnce();
    return look.value_or(lookAt(State::Held));
}

std::optional<FolderLock::Look> FolderLock::File::lookOnce()
{
    if (fd >= 0)
        return lookAt(State::Taken);
    const std::optional<Entry> at = entryAt(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW);
    // The lock file is a file with no other name: another link at the path
    // names a file of some other use, which no start changes.
    if (at && (!S_ISREG(at->about.st_mode) || at->about.st_nlink > 1))
        return remove(*at);
    // Neither a link nor a pipe put at the path since the look is followed
    // or waited on. Made for this user alone: whoever may open it may lock it.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int opened = ::open(native.constData(), O_RDWR | O_CREAT | flags, 0600);
    const bool writable = opened >= 0;
    if (!writable && at && (errno == EACCES || errno == EROFS))
        opened = ::open(native.constData(), O_RDONLY | flags);
    if (opened < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENXIO)
            return std::nullopt;
        // Found empty, and something was put there since: that is looked at.
        struct stat now;
        if (!at && ::lstat(native.constData(), &now) == 0)
            return std::nullopt;
        if (at && error == EACCES && at->about.st_uid != ::geteuid())
            return judgeUnopened(*at);
        return lookAt(State::NoLock);
    }
    auto closeFile = qScopeGuard([opened] { ::close(opened); });
    // What is judged from here on is the file opened, whatever lay at the
    // path at the look; a name linked to it since is looked at again.
    const std::optional<Entry> file = entryAt(opened, "", AT_EMPTY_PATH);
    if (!file || !S_ISREG(file->about.st_mode) || file->about.st_nlink != 1)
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
        // Nor does an exclusive holder that may not write to the file: a
        // copy locks only a file it opened for writing.
        if (heldByANonWriter(lockName(*file), file->about))
            return remove(*file);
        return holderOf(*file);
    }
    // A holder that let go since the file was opened may have removed it:
    // only the file at the path is the folder's lock.
    struct stat now;
    if (::lstat(native.constData(), &now) != 0 || !isSameFile(now, file->about))
        return std::nullopt;
    if (!taken)
        return remove(*file);
    if (file->about.st_uid == ::geteuid() && (file->about.st_mode & 07777) != 0600)
        ::fchmod(opened, 0600);
    closeFile.dismiss();
    fd = opened;
    return lookAt(State::Taken);
}

// The holder is the process the kernel names, held by a handle taken on that
// number; the handle counts once the kernel still names the number after it
// was taken, so it is the holder's and not a process that was given the
// number of a holder that has ended since.
std::optional<FolderLock::Look> FolderLock::File::holderOf(const Entry& file) const
{
    const QByteArray name = lockName(file);
    const std::optional<qint64> pid = flockTaker(name);
    // Let go of since, or held from another host: after three such looks, a
    // holder the kernel does not name.
    if (!pid)
        return std::nullopt;
    Look held = lookAt(State::Held);
    held.fileOwner = file.about.st_uid;
    if (*pid <= 0)
        return held;
    const Process holder = Process::named(*pid);
    if (!holder.isValid() || flockTaker(name) != pid)
        return std::nullopt;
    const std::optional<uid_t> user = holder.owner();
    if (!user && holder.hasEnded())
        return std::nullopt;
    // /proc hides a process only from other users (hidepid): a holder it
    // hides is another user's, whose name this user cannot know; whose the
    // file is says nothing of it.
    held.holder = holder;
    held.holderUser = user.value_or(uid_t(-1));
    held.hidden = !user;
    return held;
}

// Another user's file this user may not even open (copies make it 0600, so
// one a copy of root's left behind): where the kernel shows every lock, one
// it names no copy holding is free and goes as any other user's file no one
// holds. It is judged by the lock name of the entry looked at, so a file put
// in its place since is judged in a look of its own. No shared lock keeps
// that user's starts off while it goes, so the kernel is asked again once it
// has gone: a start that locked it meanwhile keeps the folder.
std::optional<FolderLock::Look> FolderLock::File::judgeUnopened(const Entry& judged)
{
    const QByteArray name = lockName(judged);
    const auto heldByACopy
        = [&] { return flockTaker(name) && !heldByANonWriter(name, judged.about); };
    Look othersFile = lookAt(State::OtherUsersFile);
    othersFile.fileOwner = judged.about.st_uid;
    if (!seesEveryLock() || heldByACopy())
        return othersFile;
    const std::optional<Look> removed = remove(judged);
    if (!removed && heldByACopy())
        return othersFile;
    return removed;
}

// Removes what was judged, and only that: the caller has this user's turn.
std::optional<FolderLock::Look> FolderLock::File::remove(const Entry& judged)
{
    struct stat now;
    if (::lstat(native.constData(), &now) != 0 || !isSameFile(now, judged.about))
        return std::nullopt;
    const bool isFolder = S_ISDIR(now.st_mode);
    if ((isFolder ? ::rmdir(native.constData()) : ::unlink(native.constData())) == 0)
        return std::nullopt;
    if ((errno == EACCES || errno == EPERM) && now.st_uid != ::geteuid()) {
        Look othersFile = lookAt(State::OtherUsersFile);
        othersFile.fileOwner = now.st_uid;
        return othersFile;
    }
    return lookAt(State::NoLock); // a folder with something in it, a read-only folder
}

void FolderLock::File::unlock()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace single_instance
