#include "instance/process_facts.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace single_instance {

namespace {

// The fields of /proc/<pid>/stat after the command name, the state first;
// empty where the process is gone.
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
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

double seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) / 1e9; }

// The program file `pid` runs, as the system names it; empty where it cannot
// be read, with errno saying why.
QString programOf(qint64 pid)
{
    const QByteArray exeLink = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[4096];
    const ssize_t length = ::readlink(exeLink.constData(), target, sizeof target - 1);
    if (length < 0)
        return {};
    QByteArray exe(target, length);
    static const QByteArray deleted = " (deleted)";
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    return QFile::decodeName(exe);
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

bool startedAfter(qint64 pid, const timespec& moment)
{
    const quint64 ticks = startTicks(pid);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now {};
    timespec sinceBoot {};
    if (ticks == 0 || perSecond <= 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0
        || ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return false;
    // The start is counted from boot, the moment on the wall clock. A file's
    // time is taken from a clock that lags by a tick, and the start is cut
    // to a tick; a second covers both, and small steps of the wall clock.
    const double momentSinceBoot = seconds(moment) - (seconds(now) - seconds(sinceBoot));
    return double(ticks) / double(perSecond) > momentSinceBoot + 1.0;
}

bool hasEnded(qint64 pid)
{
    const QByteArray state = statFields(pid).value(0);
    return state.isEmpty() || state == "Z" || state == "X";
}

qint64 ownerOf(qint64 pid)
{
    struct stat process;
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    return ::stat(dir.constData(), &process) == 0 ? qint64(process.st_uid) : -1;
}

Origin originOf(qint64 pid, const QString& folder)
{
    const QString program = programOf(pid);
    if (program.isEmpty())
        return errno == ENOENT || errno == ESRCH ? Origin::Elsewhere : Origin::Unknown;
    const QString thisProgram = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/')
        + QFileInfo(programOf(::getpid())).fileName();
    return program == thisProgram ? Origin::ThisProgram : Origin::Elsewhere;
}

} // namespace single_instance
