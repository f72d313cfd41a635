#pragma once

// Start-up and the single-instance rule, run as the user runs it: the built
// program copied into a temporary directory of its own with the simulated
// device preloaded, started as a process (as another user, in a /tmp, a
// mount or a pid namespace of its own where a test asks), and what it
// shows, logs and holds. Shared by the test programs of the guard, which
// ctest runs side by side.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "instance/instance_server.h"
#include "instance/folder_lock.h"
#include "instance/process_facts.h"
#include "instance/refusal_box.h"
#include "instance/takeover.h"
#include "deadlines.h"

namespace startup_test {

// Every wait on the program follows its own timers: a start waits up to 30 s
// for each copy that holds its folder.
constexpr int kDeadline = testsupport::kSingleInstanceDeadlineMs;
static_assert(kDeadline >= 3 * single_instance::kWaitMs);

// Shared libraries this test runs with that a preloaded library needs ahead
// of it (the sanitizer runtimes of a sanitized build).
inline QStringList sanitizerRuntimes()
{
    QStringList libs;
    std::ifstream maps("/proc/self/maps"); // a proc file: read it as a stream
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const QString path = QString::fromStdString(line.substr(slash));
        const QString name = QFileInfo(path).fileName();
        if ((name.startsWith("libasan.so") || name.startsWith("libubsan.so"))
            && !libs.contains(path))
            libs << path;
    }
    // The address sanitizer's runtime must come first of all.
    std::stable_sort(libs.begin(), libs.end(), [](const QString& a, const QString& b) {
        return a.contains("libasan") && !b.contains("libasan");
    });
    return libs;
}

// Everything the process has written to stderr so far.
inline QByteArray log(QProcess& p)
{
    const QByteArray all = p.property("log").toByteArray() + p.readAllStandardError();
    p.setProperty("log", all);
    return all;
}

// True while something accepts connections on the name. The probe says
// what it is, so the server's log tells it from an empty message.
inline bool answering(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool up = probe.waitForConnected(500);
    if (up) {
        probe.write("probe");
        probe.waitForBytesWritten(testsupport::kDeadlineMs);
    }
    probe.abort();
    return up;
}

inline bool send(const QByteArray& message, const QString& name)
{
    QLocalSocket client;
    client.connectToServer(name);
    if (!client.waitForConnected(2000))
        return false;
    client.write(message);
    client.waitForBytesWritten(2000);
    client.disconnectFromServer();
    return true;
}

// The line the server logs for each message it takes.
inline QByteArray takenLine(QByteArray message)
{
    return "single-instance message \"" + message.replace("\n", "\\n") + '"';
}

// Counts the times anyone opens one file, from now on.
class FileOpens
{
public:
    explicit FileOpens(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~FileOpens()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(m_fd, buffer, sizeof buffer)) > 0)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                m_count += (event->mask & IN_OPEN) ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

// A preset file holding one preset of the given name.
inline QByteArray presetFile(const QString& name)
{
    QJsonObject preset { { "config_name", name }, { "eq_gain", "1 -3.0" }, { "index", 0 },
        { "eq_1", "1 1 20 3 0.2" } };
    for (int band = 2; band <= 11; ++band)
        preset.insert(QStringLiteral("eq_%1").arg(band), "0 1 632 0 0.707");
    return QJsonDocument(QJsonArray { preset }).toJson();
}

// A mount namespace with an empty /tmp of its own, held by a child for as
// long as this object lives: programs started in it may find /tmp as a test
// leaves it, and nothing they or the test make there reaches the machine's
// /tmp, where the tests of other builds run. The folders of `keep` that lie
// in the machine's /tmp (a build made there) stay where they are in it; the
// folder `alias` is reached by a second path too, kAliasPath. Only root can
// make one.
class PrivateTmp
{
public:
    static constexpr const char* kAliasPath = "/tmp/alias";

    explicit PrivateTmp(const QStringList& keep, const QString& alias = QString())
    {
        // Everything the child uses is made before the fork: it only calls
        // the system between the fork and its pause.
        constexpr int kOldTmp = 1000;
        std::vector<QByteArray> sources, targets;
        // A folder of the machine's /tmp is reached through the old /tmp.
        const auto source = [](const QString& clean) {
            return clean.startsWith(QLatin1String("/tmp/"))
                ? "/proc/self/fd/" + QByteArray::number(kOldTmp) + QFile::encodeName(clean.mid(4))
                : QFile::encodeName(clean);
        };
        for (const QString& path : keep) {
            const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
            if (!clean.startsWith(QLatin1String("/tmp/")))
                continue;
            const QString top = clean.section('/', 0, 2);
            const QByteArray target = QFile::encodeName(top);
            if (std::find(targets.begin(), targets.end(), target) != targets.end())
                continue;
            sources.push_back(source(top));
            targets.push_back(target);
        }
        if (!alias.isEmpty()) {
            sources.push_back(source(QDir::cleanPath(QFileInfo(alias).absoluteFilePath())));
            targets.push_back(kAliasPath);
        }
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_holder = ::fork();
        if (m_holder == 0) {
            ::close(ready[0]);
            // A test that dies leaves no holder paused for ever.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                ::_exit(2);
            const int old = ::open("/tmp", O_PATH | O_DIRECTORY);
            if (old < 0 || ::dup2(old, kOldTmp) != kOldTmp
                || ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
                ::_exit(2);
            for (size_t i = 0; i < targets.size(); ++i)
                if (::mkdir(targets[i].constData(), 0755) != 0
                    || ::mount(sources[i].constData(), targets[i].constData(), nullptr,
                           MS_BIND | MS_REC, nullptr)
                        != 0)
                    ::_exit(2);
            (void)!::write(ready[1], "R", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        if (m_holder > 0 && ::read(ready[0], &c, 1) == 1)
            m_namespace
                = ::open(QStringLiteral("/proc/%1/ns/mnt").arg(m_holder).toLatin1().constData(),
                    O_RDONLY | O_CLOEXEC);
        ::close(ready[0]);
    }
    ~PrivateTmp()
    {
        if (m_namespace >= 0)
            ::close(m_namespace);
        if (m_holder > 0) {
            ::kill(m_holder, SIGKILL);
            ::waitpid(m_holder, nullptr, 0);
        }
    }
    bool isValid() const { return m_namespace >= 0; }
    int mountNamespace() const { return m_namespace; }
    // Mounts /proc anew in the namespace so that it shows a user only their
    // own processes (hidepid=2), as shared machines often do.
    bool hideOthersProcesses() const
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::setns(m_namespace, CLONE_NEWNS) == 0
                        && ::mount("proc", "/proc", "proc", 0, "hidepid=2") == 0
                    ? 0
                    : 1);
        int status = -1;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
            && WEXITSTATUS(status) == 0;
    }
    // Another user (nobody) takes this user's folder under its /tmp first,
    // mode 0755: no copy of this user listens there.
    bool takeTmpFolderAsNobody() const
    {
        const QByteArray taken
            = QFile::encodeName(tmp() + QStringLiteral("/QuorvelVesk-%1").arg(::geteuid()));
        return ::mkdir(taken.constData(), 0755) == 0
            && ::chown(taken.constData(), 65534, 65534) == 0;
    }
    // The /tmp of the namespace, as this process reaches it.
    QString tmp() const { return QStringLiteral("/proc/%1/root/tmp").arg(m_holder); }

private:
    pid_t m_holder = -1;
    int m_namespace = -1;
};

constexpr uid_t kNobody = 65534;
// A third user, and a group that it and nobody may share a folder with: no
// account needs to exist for either.
constexpr uid_t kThirdUser = 4242;
constexpr gid_t kSharedGroup = 4243;

// The name the system gives `user`, or its number where it gives none.
inline QString userName(uid_t user)
{
    const passwd* entry = ::getpwuid(user);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(user);
}

// Whether the process `pid` is stopped.
inline bool isStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") T ");
}

// Where a program runs: in the mount namespace of a PrivateTmp, as another
// user (with the group of its number unless another is given), under a host name of its own (a
// namespace where the name was changed), from another working folder, under a parent that never
// reaps it (once it ends, it stays a zombie until its parent is killed), or as the first process of
// a pid namespace of its own with its own /proc (under unshare, which ends as it ends); the
// defaults are this test's own.
struct Session
{
    int mountNamespace = -1;
    uid_t user = uid_t(-1);
    gid_t group = gid_t(-1);
    QByteArray hostName {};
    QString workingFolder {};
    bool unreaped = false;
    bool pidNamespace = false;

    gid_t groupId() const { return group != gid_t(-1) ? group : gid_t(user); }
};

// A listener on a socket path that is no copy of any folder: a child of this
// test (run as `user` where one is given) that tells over a pipe what each
// connection brought, and '|' as each ends. It never removes its socket file.
class PlantedListener
{
public:
    explicit PlantedListener(const QByteArray& path, uid_t user = uid_t(-1))
    {
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(report[0]);
            if (user != uid_t(-1) && (::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(2);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
            if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
                || ::listen(s, 8) != 0)
                ::_exit(3);
            (void)!::write(report[1], "L", 1);
            for (;;) {
                const int c = ::accept(s, nullptr, nullptr);
                char buffer[64];
                ssize_t n;
                while ((n = ::read(c, buffer, sizeof buffer)) > 0)
                    (void)!::write(report[1], buffer, size_t(n));
                (void)!::write(report[1], "|", 1);
                ::close(c);
            }
        }
        ::close(report[1]);
        m_report = report[0];
        m_listening = m_child > 0 && heard(testsupport::kDeadlineMs).startsWith('L');
        m_heard.clear();
    }
    ~PlantedListener()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_report >= 0)
            ::close(m_report);
    }
    bool isListening() const { return m_listening; }
    qint64 pid() const { return m_child; }
    // All it has told so far, waiting up to `waitMs` for something new.
    QByteArray heard(int waitMs = 0)
    {
        pollfd ready { m_report, POLLIN, 0 };
        char buffer[256];
        ssize_t n;
        while (
            ::poll(&ready, 1, waitMs) == 1 && (n = ::read(m_report, buffer, sizeof buffer)) > 0) {
            m_heard.append(buffer, n);
            waitMs = 0;
        }
        return m_heard;
    }

private:
    pid_t m_child = -1;
    int m_report = -1;
    bool m_listening = false;
    QByteArray m_heard;
};

// True while someone has the pipe at `path` open to read from it: a start
// that would wait there for ever.
inline bool isReadFrom(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened;
    const bool pipe = ::fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode);
    ::close(fd);
    return pipe;
}

// A failing check ends the test function, so a row that broke reports at
// once instead of waiting out every later bound.
#define QVERIFY_ENDS_CLEANLY(p) QVERIFY2(endsCleanly(p), log(p).right(2000).constData())

// A fresh folder with a copy of the program for each test function, and
// every program a test starts, none of which outlives its test.
class StartupFixture
{
protected:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> boxLogs;
    QString program;
    // Every program a test starts; none outlives its test, passed or failed.
    std::vector<std::unique_ptr<QProcess>> programs;

    // The name the program copied into `folder` listens on.
    static QString nameIn(const QString& folder) { return single_instance::serverNameFor(folder); }
    QString name() const { return nameIn(dir->path()); }

    // Starts the program (the copy in `dir` unless another is given); it runs
    // unless its state says otherwise. `extra` adds to its environment or
    // overrides it; `unset` takes variables out of it.
    QProcess* start(const QProcessEnvironment& extra = {}, const QString& path = QString(),
        const QStringList& unset = {}, const Session& session = {})
    {
        QProcess* p = programs.emplace_back(std::make_unique<QProcess>()).get();
        // The boxes it shows, as they appear.
        const QString boxes = boxLogs->filePath(QStringLiteral("%1.json").arg(programs.size()));
        p->setProperty("boxes", boxes);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The libraries `extra` preloads come after the test's own.
        QStringList preload = sanitizerRuntimes();
        preload << SIMHID_PRELOAD_PATH << extra.value("LD_PRELOAD");
        env.insert("QT_FORCE_STDERR_LOGGING", "1");
        if (!env.contains("QT_QPA_PLATFORM"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SIMHID_SHOWN_BOXES", boxes);
        env.insert(extra);
        env.insert("LD_PRELOAD", preload.join(' ').trimmed());
        for (const QString& name : unset)
            env.remove(name);
        p->setProcessEnvironment(env);
        const QString copy = path.isEmpty() ? program : path;
        const QString workingFolder
            = session.workingFolder.isEmpty() ? QFileInfo(copy).path() : session.workingFolder;
        // One that lies in the program's mount namespace alone is entered there.
        if (QFileInfo::exists(workingFolder))
            p->setWorkingDirectory(workingFolder);
        const QByteArray folder = QFile::encodeName(workingFolder);
        p->setChildProcessModifier([session, folder] {
            // Entering a mount namespace moves the working folder to its root.
            if (session.mountNamespace >= 0
                && (::setns(session.mountNamespace, CLONE_NEWNS) != 0
                    || ::chdir(folder.constData()) != 0))
                ::_exit(126);
            if (!session.hostName.isEmpty()
                && (::unshare(CLONE_NEWUTS) != 0
                    || ::sethostname(session.hostName.constData(), size_t(session.hostName.size()))
                        != 0))
                ::_exit(126);
            // In a pid namespace, the user is taken inside it.
            if (session.user != uid_t(-1) && !session.pidNamespace
                && (::setgroups(0, nullptr) != 0 || ::setgid(session.groupId()) != 0
                    || ::setuid(session.user) != 0))
                ::_exit(126);
            // The program runs in a child of this one, which becomes a
            // sleep that never reaps it.
            if (session.unreaped) {
                const pid_t child = ::_Fork();
                if (child > 0)
                    ::execl("/bin/sleep", "sleep", "infinity", nullptr);
                if (child != 0)
                    ::_exit(126);
            }
        });
        if (session.pidNamespace) {
            // unshare runs it in a child and ends as it ends, with its code;
            // the preloaded libraries are the program's alone.
            env.remove("LD_PRELOAD");
            p->setProcessEnvironment(env);
            QStringList command { "--pid", "--fork", "--mount-proc", "--kill-child" };
            if (session.user != uid_t(-1))
                command << "setpriv" << QStringLiteral("--reuid=%1").arg(session.user)
                        << QStringLiteral("--regid=%1").arg(session.groupId()) << "--clear-groups";
            command << "env"
                    << "LD_PRELOAD=" + preload.join(' ').trimmed() << copy;
            p->start("unshare", command);
        } else {
            p->start(copy, {});
        }
        p->waitForStarted(kDeadline);
        p->setProperty("pid", p->processId());
        // The program is the child of the process started.
        QDeadlineTimer deadline(kDeadline);
        while (session.pidNamespace && p->property("pid") == p->processId()
            && p->state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QFile offspring(QStringLiteral("/proc/%1/task/%1/children").arg(p->processId()));
            const qint64 program = offspring.open(QIODevice::ReadOnly)
                ? offspring.readAll().trimmed().toLongLong()
                : 0;
            if (program > 0)
                p->setProperty("pid", program);
            else
                QTest::qWait(10);
        }
        return p;
    }

    // What a program started in a PrivateTmp reaches outside its /tmp: its
    // copy, the box logs, the simulated device, this build and the runtime
    // folder its socket lies in.
    QStringList foldersOfThisRun() const
    {
        QStringList folders { dir->path(), boxLogs->path(), QStringLiteral(SIMHID_PRELOAD_PATH),
            QCoreApplication::applicationDirPath() };
        if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
            folders << qEnvironmentVariable("XDG_RUNTIME_DIR");
        return folders;
    }

    // The copy of `dir` run as `session`'s user in the namespace of `tmp`.
    // Its home and TMPDIR are that user's, in `dir`; its runtime folder lies
    // in the namespace's /tmp, a path short enough for a socket's name.
    QProcess* startAs(const PrivateTmp& tmp, Session session, const QStringList& unset = {},
        const QProcessEnvironment& extra = {})
    {
        session.mountNamespace = tmp.mountNamespace();
        QProcessEnvironment env = extra;
        for (const char* variable : { "HOME", "TMPDIR" })
            env.insert(variable,
                usersFolder(dir->filePath(QStringLiteral("%1-%2").arg(variable).arg(session.user)),
                    session.user));
        usersFolder(tmp.tmp() + '/' + runtimeFolderOf(session.user), session.user);
        env.insert("XDG_RUNTIME_DIR", "/tmp/" + runtimeFolderOf(session.user));
        return start(env, {}, unset, session);
    }
    QProcess* startAsNobody(const PrivateTmp& tmp, const QStringList& unset = {})
    {
        Session nobody;
        nobody.user = kNobody;
        return startAs(tmp, nobody, unset);
    }
    // The runtime folder of `user`'s copies, in the namespace's /tmp.
    static QString runtimeFolderOf(uid_t user) { return QStringLiteral("run-%1").arg(user); }
    // `path` made a folder of `user`'s, mode 0700.
    static QString usersFolder(const QString& path, uid_t user)
    {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0700);
        (void)!::chown(QFile::encodeName(path).constData(), user, user);
        return path;
    }
    // The name a copy of `dir` run by `startAs` as `user` listens on, as
    // this process reaches it.
    QString nameAs(const PrivateTmp& tmp, uid_t user) const
    {
        return tmp.tmp() + '/' + runtimeFolderOf(user) + '/' + QFileInfo(name()).fileName();
    }
    QString nobodysName(const PrivateTmp& tmp) const { return nameAs(tmp, kNobody); }

    // The program's folder made `owner`'s, of `group`, with `mode`, and the
    // box logs open to all, for copies that other users run there.
    bool handFolderOver(uid_t owner, gid_t group, mode_t mode) const
    {
        const QByteArray folder = QFile::encodeName(dir->path());
        return ::chown(folder.constData(), owner, group) == 0
            && ::chmod(folder.constData(), mode) == 0
            && ::chmod(QFile::encodeName(boxLogs->path()).constData(), 0777) == 0;
    }
    // A copy of root's that ran in the folder and was killed: its lock file,
    // root's and 0600, stays.
    bool killedCopyOfRoot(const PrivateTmp& tmp)
    {
        QProcess* roots = start({}, {}, {}, { tmp.mountNamespace() });
        const bool up = waitServing(*roots, name());
        roots->kill();
        return roots->waitForFinished(kDeadline) && up
            && QFileInfo::exists(dir->filePath(single_instance::kLockFileName));
    }
    // Waits until `p` gives up and shows a box, or goes past the guard, and
    // ends it (its box is open). The texts of the boxes it showed; the end of
    // its log where it went past the guard instead.
    QStringList refusal(QProcess& p) const
    {
        QDeadlineTimer deadline(kDeadline);
        while (isWaiting(p) && !pastTheGuard(p) && !deadline.hasExpired())
            QTest::qWait(50);
        const QStringList boxes = pastTheGuard(p)
            ? QStringList { "went past the guard: " + QString::fromLocal8Bit(log(p).right(2000)) }
            : shownBoxes(p);
        end(p);
        return boxes;
    }

    // The texts of the message boxes `p` has shown, in order.
    static QStringList shownBoxes(const QProcess& p)
    {
        QFile file(p.property("boxes").toString());
        QStringList texts;
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return texts;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                texts << QJsonDocument::fromJson(line).object().value("text").toString();
        return texts;
    }

    // True once `p` shows a box: it has given up waiting for a copy that
    // holds its folder.
    static bool keptOut(const QProcess& p) { return !shownBoxes(p).isEmpty(); }

    // True where `p` itself listens on `name`, not something else there.
    // The probe says what it is, so the server's log tells it from an empty
    // message.
    static bool serves(const QProcess& p, const QString& name)
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (!probe.waitForConnected(500))
            return false;
        const bool itself = single_instance::peerOf(probe).pid == p.property("pid").toLongLong();
        probe.write("probe");
        probe.waitForBytesWritten(testsupport::kDeadlineMs);
        probe.abort();
        return itself;
    }

    // Waits until `p` listens on `name`; false when it ends or is kept out first.
    static bool waitServing(QProcess& p, const QString& name)
    {
        QDeadlineTimer deadline(kDeadline);
        while (!deadline.hasExpired() && p.state() != QProcess::NotRunning && !keptOut(p)) {
            if (serves(p, name))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // True once `p` has gone past the guard: it took its folder over and
    // makes its working folders, reads its files and builds its window. (It
    // loads its font before it knows, to show a box in it.)
    static bool pastTheGuard(QProcess& p) { return log(p).contains("/Workspace_Config\""); }

    // Two copies of `p`'s folder past the guard, both still running: a start
    // went on while the copy it had to end still runs (a start reads nothing
    // before every copy it asked has ended), which no wait mends.
    bool twoCopiesRun(QProcess& p) const
    {
        const qint64 pid = p.property("pid").toLongLong();
        return std::any_of(programs.cbegin(), programs.cend(), [&](const auto& c) {
            return c.get() != &p && c->workingDirectory() == p.workingDirectory()
                && pastTheGuard(*c) && pastTheGuard(p) && runs(pid)
                && runs(c->property("pid").toLongLong());
        });
    }

    // Waits until `p` ends; true where it ended by itself with code 0. No
    // copy waits while a running one shows a box: that one gave up on `p`,
    // or `p` would wait for its own box for ever. Nor while a newer copy of
    // its folder runs beside it: that one did not end it.
    bool endsCleanly(QProcess& p) const
    {
        const auto showsABox = [this] {
            return std::any_of(programs.cbegin(), programs.cend(),
                [](const auto& c) { return c->state() != QProcess::NotRunning && keptOut(*c); });
        };
        QDeadlineTimer deadline(kDeadline);
        while (p.state() != QProcess::NotRunning && !showsABox() && !twoCopiesRun(p)
            && !deadline.hasExpired())
            QTest::qWait(50);
        if (p.state() != QProcess::NotRunning && twoCopiesRun(p))
            qWarning("another copy of the folder went past the guard while this one runs");
        return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
    }

    // A copy whose session sees the runtime folder as `kind`: "set" (a login
    // session's, as this test's), "unset" (cron, env -i) or "missing" (naming
    // a folder that does not exist); or "inside": set, in a pid namespace of
    // its own with its own /proc (a container sharing the folders).
    QProcess* startWithRuntime(const QString& kind)
    {
        QProcessEnvironment extra;
        // In a folder that is there, where a missing folder could be made.
        if (kind == "missing")
            extra.insert("XDG_RUNTIME_DIR", missingRuntimeFolder());
        Session session;
        session.pidNamespace = kind == "inside";
        return start(extra, {}, kind == "unset" ? QStringList { "XDG_RUNTIME_DIR" } : QStringList(),
            session);
    }
    QString missingRuntimeFolder() const { return dir->filePath("no-such-folder"); }
    // The name such a copy listens on first.
    QString nameSeenWith(const QString& kind) const
    {
        if (kind == "set" || kind == "inside")
            return name();
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString own = name();
        qputenv("XDG_RUNTIME_DIR", runtime);
        return own;
    }

    QStringList presetFiles() const
    {
        return { dir->filePath("Workspace_Config/EQ_config.QVconfig"),
            dir->filePath("Workspace_Config/EQ_config_R.QVconfig") };
    }
    // Both preset files of the copy in `dir` hold one preset, "Mine".
    bool seedPresets() const
    {
        if (!QDir(dir->path()).mkpath("Workspace_Config"))
            return false;
        for (const QString& path : presetFiles()) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(presetFile("Mine")) <= 0)
                return false;
        }
        return true;
    }
    bool presetsKept() const
    {
        QFile saved(presetFiles().first());
        return saved.open(QIODevice::ReadOnly) && saved.readAll().contains("\"Mine\"");
    }

    // The processes that hold a lock of any kind on the file at `native`,
    // as /proc/locks names them (the file by its inode alone: the device
    // there is its file system's, which stat does not always give).
    static QList<qint64> lockTakers(const QByteArray& native)
    {
        struct stat file;
        QList<qint64> takers;
        std::ifstream locks("/proc/locks"); // a proc file: read it as a stream
        std::string line;
        while (::stat(native.constData(), &file) == 0 && std::getline(locks, line)) {
            // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234 0 EOF"; a waiter
            // has "->" before the kind.
            const QList<QByteArray> fields
                = QByteArray::fromStdString(line).simplified().split(' ');
            if (fields.size() > 5 && fields.at(1) != "->"
                && fields.at(5).split(':').value(2).toULongLong() == quint64(file.st_ino))
                takers << fields.at(4).toLongLong();
        }
        return takers;
    }
    // The process that holds the lock on the file at `native`; 0 where none does.
    static qint64 holderOf(const QByteArray& native) { return lockTakers(native).value(0); }
    qint64 lockHolder() const
    {
        return holderOf(QFile::encodeName(dir->filePath(single_instance::kLockFileName)));
    }
    // Whether the process `pid` still runs.
    static bool runs(qint64 pid) { return !single_instance::Process::named(pid).hasEnded(); }

    // Whether a program may be given a host name of its own here.
    static bool canRenameHost()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::unshare(CLONE_NEWUTS) == 0 ? 0 : 1);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
            && WEXITSTATUS(status) == 0;
    }

    // A lock record as earlier starts wrote it, naming `pid` running
    // `program`; it decides nothing now.
    static bool writeLockRecord(const QString& path, qint64 pid, const QString& program)
    {
        QFile lock(path);
        return lock.open(QIODevice::WriteOnly)
            && lock.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId()
                   + '\n' + QSysInfo::bootUniqueId() + '\n')
            > 0;
    }

    // A process that holds the lock on a file at `path` as a copy of this
    // folder would (its program lies in the folder) but is no copy and never
    // listens: a copy of sleep, which took the lock before it started. -1
    // where it could not be made.
    pid_t holdLockSilently(const QString& path) const
    {
        const QString holder = dir->filePath("holder");
        if (!QFile::copy("/usr/bin/sleep", holder))
            return -1;
        const QByteArray file = QFile::encodeName(path);
        const QByteArray program = QFile::encodeName(holder);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            // Left open across the exec, so the lock stays.
            const int fd = ::open(file.constData(), O_RDWR | O_CREAT, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                ::_exit(2);
            (void)!::write(ready[1], "L", 1);
            ::execl(program.constData(), "holder", "1000", nullptr);
            ::_exit(3);
        }
        ::close(ready[1]);
        // The pipe closes as the child execs: until then it runs this test's
        // program, which a look at it would take for a copy.
        char c = 0;
        const bool locked
            = child > 0 && ::read(ready[0], &c, 1) == 1 && ::read(ready[0], &c, 1) == 0;
        ::close(ready[0]);
        if (locked)
            return child;
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        return -1;
    }

    // A reader: a process (run as `user` where one is given) that opened the
    // file or folder at `path` to read it and holds a lock of the kind
    // `lock` on it (a shared one unless told), as anyone who may open it
    // can. -1 where it could not be made.
    static pid_t holdLockToRead(const QString& path, uid_t user = uid_t(-1), int lock = LOCK_SH)
    {
        const QByteArray file = QFile::encodeName(path);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            if (user != uid_t(-1)
                && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(2);
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, lock | LOCK_NB) != 0)
                ::_exit(3);
            (void)!::write(ready[1], "L", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        const bool locked = child > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        if (locked)
            return child;
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        return -1;
    }
    static void endProcess(pid_t& child)
    {
        if (child > 0 && ::kill(child, SIGKILL) == 0)
            ::waitpid(child, nullptr, 0);
        child = 0;
    }

    static bool isWaiting(const QProcess& p)
    {
        return p.state() != QProcess::NotRunning && !keptOut(p);
    }

    static QProcessEnvironment withTmpdir(const QString& tmpdir)
    {
        QProcessEnvironment env;
        env.insert("TMPDIR", tmpdir);
        return env;
    }

    // What may lie where a private folder is wanted, and whether it is one.
    static void plantedFolders()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("safe");
        QTest::newRow("missing") << "" << false;
        QTest::newRow("this user's, 0700") << "0700" << true;
        QTest::newRow("others may enter") << "0711" << false;
        QTest::newRow("its group may write in it") << "0770" << false;
        QTest::newRow("its group may enter") << "0750" << false;
        QTest::newRow("a link to a private folder") << "link" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("another user's") << "nobody" << false;
    }
    void plant(const QString& planted, const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        if (planted.startsWith("07") || planted == "nobody") {
            QVERIFY(QDir().mkdir(path));
            QCOMPARE(::chmod(native.constData(),
                         planted == "nobody" ? 0700 : planted.toUInt(nullptr, 8)),
                0);
            if (planted == "nobody")
                QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        } else if (planted == "link") {
            QVERIFY(QDir().mkdir(dir->filePath("elsewhere")));
            QCOMPARE(::chmod(QFile::encodeName(dir->filePath("elsewhere")).constData(), 0700), 0);
            QVERIFY(QFile::link(dir->filePath("elsewhere"), path));
        } else if (planted == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void initFolder()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        boxLogs = std::make_unique<QTemporaryDir>();
        QVERIFY(boxLogs->isValid());
        QVERIFY2(!answering(name()), "an instance is still listening");
        program = dir->filePath("QuorvelVesk");
        QVERIFY(QFile::copy(PROGRAM_PATH, program));
    }

    void endChildren()
    {
        for (const auto& p : programs)
            end(*p);
        programs.clear();
    }
    // Ends `p`, and first the program it runs under a parent of its own
    // while that parent still holds its number: the system does not end it
    // with that parent once it runs as another user.
    static void end(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.processId()), SIGCONT); // one a test stopped
        const qint64 pid = p.property("pid").toLongLong();
        if (pid > 0 && pid != p.processId())
            ::kill(pid_t(pid), SIGKILL);
        p.kill();
        p.waitForFinished(kDeadline);
    }
};

} // namespace startup_test
