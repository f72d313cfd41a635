#include "instance/process_facts.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>

#include <sys/stat.h>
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

} // namespace

bool startedLater(qint64 pid)
{
    const quint64 mine = startTicks(::getpid());
    const quint64 theirs = startTicks(pid);
    if (mine == 0 || theirs == 0)
        return false;
    // Two starts within one clock tick: the later one has the higher id.
    return theirs > mine || (theirs == mine && pid > ::getpid());
}

bool hasEnded(qint64 pid)
{
    const QByteArray state = statFields(pid).value(0);
    return state.isEmpty() || state == "Z" || state == "X";
}

qint64 ownerOf(qint64 pid)
{
    struct stat process;
    return ::stat(procPath(pid, "").constData(), &process) == 0 ? qint64(process.st_uid) : -1;
}

bool runsThisProgram(qint64 pid)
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

} // namespace single_instance
