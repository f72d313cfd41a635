#include "instance/process_facts.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace single_instance {

namespace {

QByteArray procPath(qint64 pid, const char* entry)
{
    return "/proc/" + QByteArray::number(pid) + '/' + entry;
}

// The fields of /proc/<pid>/stat after the command name, the state first;
// empty where the process is gone.
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QFile::decodeName(procPath(pid, "stat")));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// When the process started, in clock ticks since boot; 0 where unknown.
quint64 startTicks(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

// The inode of a pidfd. Since Linux 6.9 the system numbers the processes it
// makes so, in the order it makes them and never twice; before, every pidfd
// shares one inode.
quint64 creationNumber(int handle)
{
    struct stat info;
    return ::fstat(handle, &info) == 0 ? quint64(info.st_ino) : 0;
}

bool isSameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The path of the program file behind an exe link as the kernel spells it,
// without its mark of a removed file.
QByteArray programPath(const QByteArray& exeLink)
{
    char target[4096];
    const ssize_t length = ::readlink(exeLink.constData(), target, sizeof target);
    QByteArray path(target, std::max<ssize_t>(length, 0));
    static const QByteArray removed = " (deleted)";
    if (path.endsWith(removed))
        path.chop(removed.size());
    return path;
}

bool runsProgramOf(qint64 pid)
{
    const QByteArray exe = procPath(pid, "exe");
    struct stat theirs;
    struct stat own;
    if (::stat(exe.constData(), &theirs) != 0 || ::stat("/proc/self/exe", &own) != 0)
        return false;
    if (theirs.st_dev == own.st_dev && theirs.st_ino == own.st_ino)
        return true;
    if (theirs.st_nlink != 0)
        return false;
    // Its file is gone: the name it ran under is looked up in its own view
    // of the folders, and that folder compared with this one by inode.
    const QByteArray its = programPath(exe);
    const QByteArray mine = programPath("/proc/self/exe");
    const qsizetype itsSlash = its.lastIndexOf('/');
    const qsizetype mySlash = mine.lastIndexOf('/');
    return itsSlash >= 0 && mySlash >= 0 && its.mid(itsSlash) == mine.mid(mySlash)
        && isSameFile(procPath(pid, "root") + its.left(itsSlash + 1), mine.left(mySlash + 1));
}

// The values of one line of /proc/<pid>/status ("Uid:", "Groups:").
QList<QByteArray> statusLine(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(key)) {
            QList<QByteArray> values = line.mid(key.size()).simplified().split(' ');
            values.removeAll(QByteArray());
            return values;
        }
    return {};
}

} // namespace

// The glibc of Debian 12 has no wrappers for these calls.
Process Process::named(qint64 pid)
{
    return adopted(pid > 0 ? int(::syscall(SYS_pidfd_open, pid_t(pid), 0)) : -1, pid);
}

Process Process::adopted(int pidfd, qint64 pid)
{
    Process process;
    if (pidfd < 0)
        return process;
    process.m_pid = pid;
    process.m_handle = std::shared_ptr<const int>(new int(pidfd), [](const int* fd) {
        ::close(*fd);
        delete fd;
    });
    return process;
}

bool Process::operator==(const Process& other) const
{
    if (!isValid() || !other.isValid())
        return isValid() == other.isValid();
    return m_pid == other.m_pid && creationNumber(*m_handle) == creationNumber(*other.m_handle);
}

bool Process::hasEnded() const { return waitForEnd(QDeadlineTimer(0)); }

bool Process::waitForEnd(QDeadlineTimer deadline) const
{
    if (!isValid())
        return true;
    // A pidfd is readable once its process has ended.
    for (;;) {
        pollfd ended { *m_handle, POLLIN, 0 };
        const int ready = ::poll(&ended, 1, int(std::min<qint64>(deadline.remainingTime(), 1000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
    }
}

bool Process::requestQuit() const
{
    return isValid() && ::syscall(SYS_pidfd_send_signal, *m_handle, SIGTERM, nullptr, 0) == 0;
}

// Each fact read from /proc counts only where the process still runs after
// it was read: then the number still was its own while it was read.

std::optional<uid_t> Process::owner() const
{
    struct stat process;
    if (!isValid() || ::stat(procPath(m_pid, "").constData(), &process) != 0 || hasEnded())
        return std::nullopt;
    return process.st_uid;
}

bool Process::runsThisProgram() const { return isValid() && runsProgramOf(m_pid) && !hasEnded(); }

bool Process::startedLater() const
{
    if (!isValid())
        return false;
    // Two starts within one clock tick are told apart by the order in which
    // the system made them, where their numbers may have wrapped between.
    const Process self = named(::getpid());
    const quint64 mine = self.isValid() ? creationNumber(*self.m_handle) : 0;
    const quint64 theirs = creationNumber(*m_handle);
    if (mine != theirs && mine != 0 && theirs != 0)
        return theirs > mine;
    // Before Linux 6.9, by the clock that counts from boot; within one tick
    // neither start is the later.
    const quint64 theirTicks = startTicks(m_pid);
    return theirTicks != 0 && !hasEnded() && theirTicks > startTicks(::getpid());
}

bool Process::mayWrite(const struct stat& file) const
{
    QFile status(QFile::decodeName(procPath(m_pid, "status")));
    if (!isValid() || m_pid <= 0 || !status.open(QIODevice::ReadOnly))
        return true;
    const QByteArray facts = status.readAll();
    // The file system's view of the process: its fourth user and group ids.
    const QList<QByteArray> users = statusLine(facts, "Uid:");
    const QList<QByteArray> groups = statusLine(facts, "Gid:");
    const QList<QByteArray> capabilities = statusLine(facts, "CapEff:");
    if (users.size() < 4 || groups.size() < 4 || capabilities.isEmpty() || hasEnded())
        return true;
    // CAP_DAC_OVERRIDE passes over every mode bit.
    constexpr quint64 kOverride = quint64(1) << 1;
    if (capabilities.first().toULongLong(nullptr, 16) & kOverride)
        return true;
    if (users.at(3).toUInt() == file.st_uid)
        return file.st_mode & S_IWUSR;
    const QList<QByteArray> others = statusLine(facts, "Groups:");
    if (groups.at(3).toUInt() == file.st_gid
        || std::any_of(others.cbegin(), others.cend(),
            [&](const QByteArray& group) { return group.toUInt() == file.st_gid; }))
        return file.st_mode & S_IWGRP;
    return file.st_mode & S_IWOTH;
}

} // namespace single_instance
