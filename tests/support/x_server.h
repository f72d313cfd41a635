#pragma once

// A private X server for the tests that need a real one: Xvfb on a free
// display, programs started beside it that die with the test, and xdotool
// for synthetic pointer input.
//
// Displays are tried from QV_TEST_DISPLAYS ("first-last", default 300-339),
// so parallel runs and a desktop in use are left alone.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "deadlines.h"

namespace {

// Why there is no X server, empty when there is one.
inline QString& noServerReason()
{
    static QString reason;
    return reason;
}

// Starts a program that dies with this process. The child writes nothing to
// our output; an exec failure ends it with 127. Everything the child uses is
// made before the fork: other threads may hold the allocator's lock then.
inline pid_t spawn(const QList<QByteArray>& argv, int keepFd = -1)
{
    std::vector<char*> args;
    for (const QByteArray& a : argv)
        args.push_back(const_cast<char*>(a.constData()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    execvp(args[0], args.data());
    _exit(127);
}

inline void stop(pid_t& pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

// Xvfb on the first free display of the range. The server writes its display
// number to the pipe once it takes connections; a display in use makes it
// exit, which closes the pipe, and the next number is tried.
inline bool startServer(pid_t& server)
{
    int first = 300, last = 339;
    const QByteArray range = qgetenv("QV_TEST_DISPLAYS");
    if (!range.isEmpty()) {
        const QList<QByteArray> ends = range.split('-');
        first = ends.value(0).toInt();
        last = ends.size() > 1 ? ends.value(1).toInt() : first;
    }
    for (int display = first; display <= last; ++display) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t pid
            = spawn({ "Xvfb", ":" + QByteArray::number(display), "-screen", "0", "1920x1080x24",
                        "-nolisten", "tcp", "-displayfd", QByteArray::number(fds[1]) },
                fds[1]);
        close(fds[1]);
        QByteArray answer;
        pollfd p { fds[0], POLLIN, 0 };
        while (poll(&p, 1, 60000) > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            answer.append(buf, n);
            if (answer.contains('\n'))
                break;
        }
        close(fds[0]);
        if (answer.trimmed().toInt() == display && answer.contains('\n')) {
            server = pid;
            qputenv("DISPLAY", ":" + QByteArray::number(display));
            return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0)
            kill(pid, SIGKILL), waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            noServerReason() = "Xvfb is not installed (scripts/setup installs it)";
            return false;
        }
    }
    noServerReason() = QStringLiteral("no Xvfb could start on displays %1-%2").arg(first).arg(last);
    return false;
}

inline bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(testsupport::kDeadlineMs) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
}

inline QStringList at(QPoint p) { return { QString::number(p.x()), QString::number(p.y()) }; }

} // namespace
