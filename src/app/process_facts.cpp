#include "app/process_facts.h"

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
    const QList<QByteArray> fields = statFields(pid);
    const QByteArray state = fields.value(0);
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

} // namespace single_instance
