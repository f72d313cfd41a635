// Start-up and the single-instance rule: the built program run as a process
// (copied into a temporary directory, the simulated device preloaded), and
// the single-instance server in this process.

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

namespace {

// Every wait on the program follows its own timers: a start waits up to 30 s
// for each copy that holds its folder.
constexpr int kDeadline = testsupport::kSingleInstanceDeadlineMs;
static_assert(kDeadline >= 3 * single_instance::kWaitMs);

// Shared libraries this test runs with that a preloaded library needs ahead
// of it (the sanitizer runtimes of a sanitized build).
QStringList sanitizerRuntimes()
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
QByteArray log(QProcess& p)
{
    const QByteArray all = p.property("log").toByteArray() + p.readAllStandardError();
    p.setProperty("log", all);
    return all;
}

// True while something accepts connections on the name. The probe says
// what it is, so the server's log tells it from an empty message.
bool answering(const QString& name)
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

bool send(const QByteArray& message, const QString& name)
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
QByteArray takenLine(QByteArray message)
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
QByteArray presetFile(const QString& name)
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

// Where a program runs: in the mount namespace of a PrivateTmp, as another
// user, under a host name of its own (a namespace where the name was
// changed), from another working folder, under a parent that never reaps
// it (once it ends, it stays a zombie until its parent is killed), or as the
// first process of a pid namespace of its own with its own /proc (under
// unshare, which ends as it ends); the defaults are this test's own.
struct Session
{
    int mountNamespace = -1;
    uid_t user = uid_t(-1);
    QByteArray hostName {};
    QString workingFolder {};
    bool unreaped = false;
    bool pidNamespace = false;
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
bool isReadFrom(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened;
    const bool pipe = ::fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode);
    ::close(fd);
    return pipe;
}

// Run as the first process of a pid namespace of its own, where it may ask
// for a number: a process is named and held by a handle, ends, and a second
// process is given its number. The handle must send the second nothing and
// tell that its own process has ended. 0 where it did; else which step failed.
int giveANumberToAnother()
{
    // Held for the second process to take in order: a standard signal (the
    // quit request) before any realtime one.
    sigset_t taken;
    sigemptyset(&taken);
    sigaddset(&taken, SIGTERM);
    sigaddset(&taken, SIGRTMIN);
    sigprocmask(SIG_BLOCK, &taken, nullptr);
    pid_t number = ::fork();
    if (number == 0) {
        ::pause();
        ::_exit(0);
    }
    const single_instance::Process first = single_instance::Process::named(number);
    if (!first.isValid() || ::kill(number, SIGKILL) != 0 || ::waitpid(number, nullptr, 0) != number)
        return 1;
    // clone3 with the number asked for (Linux 5.5).
    struct
    {
        quint64 flags, pidfd, childTid, parentTid, exitSignal, stack, stackSize, tls, setTid,
            setTidSize;
    } clone {};
    clone.exitSignal = SIGCHLD;
    clone.setTid = quint64(quintptr(&number));
    clone.setTidSize = 1;
    const long second = ::syscall(SYS_clone3, &clone, sizeof clone);
    if (second == 0) {
        int signal = 0;
        ::sigwait(&taken, &signal);
        ::_exit(signal);
    }
    if (second != number)
        return 2;
    const bool sent = first.requestQuit();
    const bool ended = first.hasEnded();
    int status = 0;
    if (::kill(pid_t(second), SIGRTMIN) != 0 || ::waitpid(pid_t(second), &status, 0) != second)
        return 3;
    if (sent || !WIFEXITED(status) || WEXITSTATUS(status) != SIGRTMIN)
        return 4; // the second process was sent the quit request
    return ended ? 0 : 5;
}

} // namespace

// A failing check ends the test function, so a row that broke reports at
// once instead of waiting out every later bound.
#define QVERIFY_ENDS_CLEANLY(p) QVERIFY2(endsCleanly(p), log(p).right(2000).constData())

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> boxLogs;
    QString program;
    // Every program a test starts; none outlives its test, passed or failed.
    std::vector<std::unique_ptr<QProcess>> children;

    // The name the program copied into `folder` listens on.
    static QString nameIn(const QString& folder) { return single_instance::serverNameFor(folder); }
    QString name() const { return nameIn(dir->path()); }

    // Starts the program (the copy in `dir` unless another is given); it runs
    // unless its state says otherwise. `extra` adds to its environment or
    // overrides it; `unset` takes variables out of it.
    QProcess* start(const QProcessEnvironment& extra = {}, const QString& path = QString(),
        const QStringList& unset = {}, const Session& session = {})
    {
        QProcess* p = children.emplace_back(std::make_unique<QProcess>()).get();
        // The boxes it shows, as they appear.
        const QString boxes = boxLogs->filePath(QStringLiteral("%1.json").arg(children.size()));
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
            if (session.user != uid_t(-1)
                && (::setgroups(0, nullptr) != 0 || ::setgid(session.user) != 0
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
            p->start("unshare",
                { "--pid", "--fork", "--mount-proc", "--kill-child", "env",
                    "LD_PRELOAD=" + preload.join(' ').trimmed(), copy });
        } else {
            p->start(copy, {});
        }
        p->waitForStarted(kDeadline);
        p->setProperty("pid", p->processId());
        // The program is the child of the process started.
        QDeadlineTimer deadline(kDeadline);
        while (session.pidNamespace && p->property("pid") == p->processId()
            && p->state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(p->processId()));
            const qint64 program = children.open(QIODevice::ReadOnly)
                ? children.readAll().trimmed().toLongLong()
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

    // The copy of `dir` run as user nobody in the namespace of `tmp`. Its
    // home and TMPDIR are nobody's, in `dir`; its runtime folder lies in the
    // namespace's /tmp, a path short enough for a socket's name.
    QProcess* startAsNobody(const PrivateTmp& tmp, const QStringList& unset = {})
    {
        QProcessEnvironment env;
        for (const char* variable : { "HOME", "TMPDIR" })
            env.insert(variable, nobodysFolder(dir->filePath(variable)));
        nobodysFolder(tmp.tmp() + "/run");
        env.insert("XDG_RUNTIME_DIR", "/tmp/run");
        return start(env, {}, unset, { tmp.mountNamespace(), kNobody });
    }
    // `path` made a folder of nobody's, mode 0700.
    static QString nobodysFolder(const QString& path)
    {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0700);
        (void)!::chown(QFile::encodeName(path).constData(), kNobody, kNobody);
        return path;
    }
    // The name a copy of `dir` run by `startAsNobody` listens on, as this
    // process reaches it.
    QString nobodysName(const PrivateTmp& tmp) const
    {
        return tmp.tmp() + "/run/" + QFileInfo(name()).fileName();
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
        return std::any_of(children.cbegin(), children.cend(), [&](const auto& c) {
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
            return std::any_of(children.cbegin(), children.cend(),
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

    // A reader: a process (run as `user` where one is given) that holds a
    // shared lock on the file at `path`, as anyone who may open the file can.
    // -1 where it could not be made.
    static pid_t holdLockShared(const QString& path, uid_t user = uid_t(-1))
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
            if (fd < 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0)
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

private slots:
    void cleanup()
    {
        for (const auto& p : children) {
            if (p->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(p->processId()), SIGCONT); // one a test stopped
            // A program under a parent of its own.
            const qint64 pid = p->property("pid").toLongLong();
            if (pid > 0 && pid != p->processId())
                ::kill(pid_t(pid), SIGKILL);
            p->kill();
            p->waitForFinished(kDeadline);
        }
        children.clear();
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        boxLogs = std::make_unique<QTemporaryDir>();
        QVERIFY(boxLogs->isValid());
        QVERIFY2(!answering(name()), "an instance is still listening");
        program = dir->filePath("QuorvelVesk");
        QVERIFY(QFile::copy(PROGRAM_PATH, program));
    }

    void secondStartMakesTheFirstQuit()
    {
        auto first = start();
        QVERIFY2(waitServing(*first, name()), log(*first).right(2000).constData());
        auto second = start();
        QCOMPARE(second->state(), QProcess::Running);
        QVERIFY_ENDS_CLEANLY(*first);
        QVERIFY(log(*first).contains("load font"));

        // The newer instance takes over the name.
        QVERIFY2(waitServing(*second, name()), log(*second).right(2000).constData());
        QVERIFY(QFile::exists(dir->filePath("EQ_systemsetting_file.QVconfig")));
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*second);
    }

    // The server logs every message it takes; only after that line may the
    // program's state be judged. A program that is quitting takes no further
    // message, so the final "exit" is taken only if no word before ended it.
    void onlyTheExactWordEndsTheInstance()
    {
        auto p = start();
        QVERIFY(waitServing(*p, name()));
        for (const QByteArray& word : { QByteArray("exit\n"), QByteArray("EXIT"),
                 QByteArray("Exit"), QByteArray("hello"), QByteArray(), QByteArray("Activate") }) {
            QVERIFY2(send(word, name()), word.constData());
            QTRY_VERIFY_WITH_TIMEOUT(
                log(*p).contains(takenLine(word)) || p->state() == QProcess::NotRunning, kDeadline);
            QVERIFY2(log(*p).contains(takenLine(word)), log(*p).right(2000).constData());
        }
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*p);
        QVERIFY(log(*p).contains(takenLine("exit")));
    }

    // The old instance rewrites its files in its quit hook and lets go of the
    // folder's lock only after it; the new one must not read them before,
    // however long the old one takes (here it is stopped) within the wait.
    void newStartWaitsForTheOldInstanceToGo()
    {
        auto old = start();
        QVERIFY2(waitServing(*old, name()), log(*old).right(2000).constData());
        QCOMPARE(::kill(pid_t(old->processId()), SIGSTOP), 0);
        FileOpens looks(dir->filePath(single_instance::kLockFileName));
        QVERIFY(looks.isValid());

        auto p = start();
        QTRY_VERIFY_WITH_TIMEOUT(log(*p).contains("asked the copy running from")
                || p->state() != QProcess::Running || pastTheGuard(*p),
            kDeadline);
        // While it waits, the program looks at the lock again and again, and
        // each look opens the lock file. Many looks after the
        // "exit" mean a program that did not wait would have gone on by now.
        const int asked = looks.count();
        QTRY_VERIFY_WITH_TIMEOUT(
            looks.count() >= asked + 10 || log(*p).contains("load font"), kDeadline);
        QVERIFY(!log(*p).contains("load font"));
        QCOMPARE(p->state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(old->processId()), SIGCONT), 0);
        QVERIFY_ENDS_CLEANLY(*old);
        QVERIFY(log(*old).contains(takenLine("exit")));
        QVERIFY2(waitServing(*p, name()), log(*p).right(2000).constData());
        QVERIFY(!keptOut(*p));
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*p);
    }

    // Starts in quick succession, as from a double click on a launcher: each
    // asks whoever holds the folder when it looks, and a start that took the
    // folder over is asked in its turn. The newest is the one left running;
    // every copy before it quits through its quit path or, where it never
    // got the folder, yields; none shows a box. Where the folder takes no
    // lock (a folder with a file in it lies at its path), the starts take
    // turns at the lock that stands in for it, as they would at the folder's:
    // one lock for every session of the user, so also where another user
    // runs the copies in a folder they may not write to, started alternately
    // from a session with a runtime folder and from one without (a cron job).
    void quickStartsLeaveTheNewest_data()
    {
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("apartMs");
        QTest::addColumn<QString>("where");
        QTest::newRow("four, 0.3 s apart") << 4 << 300 << "";
        QTest::newRow("six, 0.2 s apart") << 6 << 200 << "";
        QTest::newRow("six, 0.2 s apart, where the folder takes no lock") << 6 << 200 << "no lock";
        QTest::newRow("six, 0.2 s apart, in a read-only folder, from two kinds of session")
            << 6 << 200 << "read-only";
    }
    void quickStartsLeaveTheNewest()
    {
        QFETCH(int, starts);
        QFETCH(int, apartMs);
        QFETCH(QString, where);
        if (where == "no lock")
            QVERIFY(QDir().mkpath(dir->filePath(single_instance::kLockFileName) + "/inside"));
        std::unique_ptr<PrivateTmp> tmp;
        // The name every copy listens on, whatever its session.
        QString common = name();
        if (where == "read-only") {
            if (::geteuid() != 0)
                QSKIP("only root can run copies as another user, in a /tmp of the test's own");
            tmp = std::make_unique<PrivateTmp>(foldersOfThisRun());
            if (!tmp->isValid())
                QSKIP("no mount namespace with a /tmp of its own can be made here");
            QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(boxLogs->path()).constData(), 0777), 0);
            common = tmp->tmp() + QStringLiteral("/QuorvelVesk-%1/").arg(kNobody)
                + QFileInfo(name()).fileName();
        }
        const auto launch = [&](int i) {
            return tmp
                ? startAsNobody(*tmp, i % 2 ? QStringList { "XDG_RUNTIME_DIR" } : QStringList())
                : start();
        };
        auto running = launch(0);
        QVERIFY2(waitServing(*running, common), log(*running).right(2000).constData());

        std::vector<QProcess*> copies { running };
        for (int i = 1; i <= starts; ++i) {
            QTest::qWait(apartMs); // the spacing of the starts, not a wait for anything
            copies.push_back(launch(i));
        }
        QProcess* newest = copies.back();
        for (QProcess* older : copies) {
            if (older == newest)
                continue;
            QVERIFY_ENDS_CLEANLY(*older);
            QVERIFY2(!keptOut(*older), log(*older).right(2000).constData());
            // One that built its window ended on the "exit" of a newer start,
            // or on its system quit request where it was not listening yet.
            if (pastTheGuard(*older))
                QVERIFY2(log(*older).contains(takenLine("exit"))
                        || log(*older).contains("system quit requested"),
                    log(*older).right(2000).constData());
            else
                QVERIFY2(log(*older).contains("a newer start holds"),
                    log(*older).right(2000).constData());
        }
        // The name is the newest copy's.
        QVERIFY2(waitServing(*newest, common), log(*newest).right(2000).constData());
        QLocalSocket client;
        client.connectToServer(common);
        QVERIFY(client.waitForConnected(testsupport::kDeadlineMs));
        QCOMPARE(single_instance::peerOf(client).pid, newest->processId());
        client.abort();
        QVERIFY(!keptOut(*newest));
        QVERIFY(send("exit", common));
        QVERIFY_ENDS_CLEANLY(*newest);
    }

    // A start that cannot take its folder over says why in its box. A copy
    // asked to close that has not ended when the wait ends (stopped here;
    // slow in its quit hook would be the same) is still closing, whether it
    // holds the folder's lock or the folder takes none and only its socket
    // tells of it: a copy that does not answer is still there. Where the
    // folder passes to a process that cannot be asked (no copy of this
    // program) after the first holder was asked, it gets the whole wait of
    // its own however long the start waited for the first. The first holder
    // still listens, but "exit" is for the holder alone.
    void refusalBoxSaysWhy_data()
    {
        const QString stillClosing = QStringLiteral(
            "QuorvelVesk is running from this folder. It was asked to close and is still "
            "closing. Start the program again in a moment.\n\n"
            "本文件夹中运行的程序已被请求关闭，目前在关闭中。请过一会后重新启动本程序。");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("box");
        QTest::newRow("the holder is still closing") << "" << stillClosing;
        QTest::newRow("a copy that does not answer, where the folder takes no lock")
            << "no lock" << stillClosing;
        QTest::newRow("the holder changes to a process that cannot be asked")
            << "holder changes"
            << QStringLiteral(
                   "QuorvelVesk is already running from this folder and did not close. So that "
                   "no preset is lost, this copy does not start. Close the running copy (it may "
                   "belong to another user), then start the program again.\n\n"
                   "本文件夹中已有程序在运行，未关闭。为不丢失配置，本程序不启动。"
                   "请关闭已在运行的程序（或其他用户的程序）后重新启动。");
    }
    void refusalBoxSaysWhy()
    {
        QFETCH(QString, change);
        QFETCH(QString, box);
        const bool holderChanges = change == "holder changes";
        const QString lock = dir->filePath(single_instance::kLockFileName);
        // Where no lock can be made (a folder with a file in it lies at its
        // path), only the names tell of a running copy.
        if (change == "no lock")
            QVERIFY(QDir().mkpath(lock + "/inside"));
        auto old = start();
        QVERIFY2(waitServing(*old, name()), log(*old).right(2000).constData());
        // Started before the refused start, so that one would not yield to it.
        const pid_t silent = holderChanges ? holdLockSilently(lock + ".next") : 0;
        auto endSilent = qScopeGuard([silent] {
            if (silent > 0) {
                ::kill(silent, SIGKILL);
                ::waitpid(silent, nullptr, 0);
            }
        });
        QVERIFY(silent >= 0);
        QCOMPARE(::kill(pid_t(old->processId()), SIGSTOP), 0);

        auto refused = start();
        QTRY_VERIFY_WITH_TIMEOUT(log(*refused).contains("asked the copy running from")
                || !isWaiting(*refused) || pastTheGuard(*refused),
            kDeadline);
        QElapsedTimer sinceChange;
        if (holderChanges) {
            // The spacing that shows a start giving up too soon: a third of
            // its wait is gone when the holder changes.
            QTest::qWait(single_instance::kWaitMs / 3);
            QCOMPARE(::rename(QFile::encodeName(lock + ".next").constData(),
                         QFile::encodeName(lock).constData()),
                0);
            sinceChange.start();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!isWaiting(*refused) || pastTheGuard(*refused), kDeadline);
        QCOMPARE(shownBoxes(*refused), QStringList { box });
        if (holderChanges)
            QVERIFY2(sinceChange.elapsed() >= single_instance::kWaitMs,
                qPrintable(QStringLiteral("gave up %1 ms after the holder changed")
                               .arg(sinceChange.elapsed())));
        refused->kill(); // its box is open
        QVERIFY(refused->waitForFinished(kDeadline));

        // Continued, the old copy still takes the one "exit" and quits.
        QCOMPARE(::kill(pid_t(old->processId()), SIGCONT), 0);
        QVERIFY_ENDS_CLEANLY(*old);
        QVERIFY2(log(*old).contains(takenLine("exit")), log(*old).right(2000).constData());
        if (holderChanges)
            return;
        auto next = start();
        QVERIFY2(waitServing(*next, name()), log(*next).right(2000).constData());
        QVERIFY(!log(*next).contains("asked the copy"));
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*next);
    }

    // A name of the folder is taken by a listener of this user that is no
    // copy of this folder (a program of the user's own): it hears nothing,
    // and a start neither waits for it nor refuses. Beside a running copy,
    // that copy is still reached through its other name; alone, it is
    // passed over once the start holds the lock.
    void aForeignListenerHearsNothing_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<int>("nameIndex");
        QTest::newRow("beside the holder, on its first name") << true << 0;
        QTest::newRow("alone, on the runtime folder's name") << false << 0;
        QTest::newRow("alone, on the name under /tmp") << false << 1;
        QTest::newRow("alone, where the folder takes no lock") << false << -1;
    }
    void aForeignListenerHearsNothing()
    {
        QFETCH(bool, beside);
        QFETCH(int, nameIndex);
        // Where no lock can be made (a folder with a file in it lies at its
        // path), only the names tell of a running copy.
        if (nameIndex < 0)
            QVERIFY(QDir().mkpath(dir->filePath(single_instance::kLockFileName) + "/inside"));
        const QString where
            = single_instance::serverNamesFor(dir->path()).value(std::max(nameIndex, 0));
        QVERIFY(!where.isEmpty());
        QProcess* holder = beside ? start() : nullptr;
        if (holder)
            QVERIFY2(waitServing(*holder, name()), log(*holder).right(2000).constData());
        QLocalServer::removeServer(where);
        PlantedListener other(QFile::encodeName(where));
        QVERIFY(other.isListening());

        auto next = start();
        // Fails as soon as the listener is asked to quit.
        QTRY_VERIFY_WITH_TIMEOUT(
            other.heard().contains("exit") || !isWaiting(*next) || serves(*next, where), kDeadline);
        QVERIFY2(!other.heard().contains("exit"), other.heard().constData());
        if (holder) {
            QVERIFY_ENDS_CLEANLY(*holder);
            QVERIFY(log(*holder).contains(takenLine("exit")));
        }
        QVERIFY2(waitServing(*next, name()), log(*next).right(2000).constData());
        QCOMPARE(shownBoxes(*next), QStringList());
        if (!holder)
            QVERIFY2(!log(*next).contains("asked the copy"), log(*next).right(2000).constData());
        QVERIFY2(!other.heard().contains("exit"), other.heard().constData());
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*next);
    }

    // A lock file no process holds that names a live process, as the records
    // of earlier starts did: a copy of the program from another folder, or a
    // process that runs this folder's program file (a sleep that took the
    // program's name, then gave it back). The start takes the lock at once;
    // the process named hears nothing and runs on.
    void aRecordInTheLockFileNamesNoOne_data()
    {
        QTest::addColumn<bool>("copyElsewhere");
        QTest::newRow("a copy from another folder") << true;
        QTest::newRow("a process running this folder's program file") << false;
    }
    void aRecordInTheLockFileNamesNoOne()
    {
        QFETCH(bool, copyElsewhere);
        QTemporaryDir otherFolder;
        QVERIFY(otherFolder.isValid());
        const QString otherName = nameIn(otherFolder.path());
        QProcess* named = nullptr;
        if (copyElsewhere) {
            const QString otherProgram = otherFolder.filePath("QuorvelVesk");
            QVERIFY(QFile::copy(PROGRAM_PATH, otherProgram));
            named = start({}, otherProgram);
            QVERIFY2(waitServing(*named, otherName), log(*named).right(2000).constData());
        } else {
            const QString real = dir->filePath("program.real");
            QVERIFY(QFile::rename(program, real));
            QVERIFY(QFile::copy("/usr/bin/sleep", program));
            named = children.emplace_back(std::make_unique<QProcess>()).get();
            named->start(program, { "1000" });
            QVERIFY(named->waitForStarted(kDeadline));
            QVERIFY(QFile::remove(program));
            QVERIFY(QFile::rename(real, program));
        }
        QVERIFY(writeLockRecord(
            dir->filePath(single_instance::kLockFileName), named->processId(), "QuorvelVesk"));

        auto p = start();
        QVERIFY2(waitServing(*p, name()), log(*p).right(2000).constData());
        QVERIFY2(!log(*p).contains("asked the copy"), log(*p).right(2000).constData());
        QCOMPARE(shownBoxes(*p), QStringList());
        QCOMPARE(lockHolder(), p->processId());
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*p);
        QCOMPARE(named->state(), QProcess::Running);
        if (!copyElsewhere)
            return;
        QVERIFY(!log(*named).contains(takenLine("exit")));
        QVERIFY(send("exit", otherName));
        QVERIFY_ENDS_CLEANLY(*named);
    }

    // A copy whose program file was replaced while it runs (an update) is
    // still a copy from this folder: it is asked to quit, not taken for gone.
    void aCopyWhoseProgramWasReplacedIsAsked()
    {
        auto old = start();
        QVERIFY2(waitServing(*old, name()), log(*old).right(2000).constData());
        QVERIFY(QFile::remove(program));
        QVERIFY(QFile::copy(PROGRAM_PATH, program));

        auto p = start();
        QVERIFY_ENDS_CLEANLY(*old);
        QVERIFY(log(*old).contains(takenLine("exit")));
        QVERIFY2(waitServing(*p, name()), log(*p).right(2000).constData());
        QVERIFY(log(*p).contains("asked the copy running from"));
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*p);
    }

    // Copies find each other by the folder they run from, whatever TMPDIR
    // their session sets: the one running ends and saves before the new one
    // reads. A copy in another folder shares nothing and is left alone.
    void copiesFromOneFolderWhateverTheTmpdir()
    {
        QTemporaryDir tmp1, tmp2, otherFolder;
        QVERIFY(tmp1.isValid() && tmp2.isValid() && otherFolder.isValid());
        const QString otherProgram = otherFolder.filePath("QuorvelVesk");
        QVERIFY(QFile::copy(PROGRAM_PATH, otherProgram));

        QVERIFY(seedPresets());
        auto first = start(withTmpdir(tmp1.path()));
        QVERIFY2(waitServing(*first, name()), log(*first).right(2000).constData());
        auto elsewhere = start(withTmpdir(tmp1.path()), otherProgram);
        const QString elsewhereName = nameIn(otherFolder.path());
        QVERIFY2(waitServing(*elsewhere, elsewhereName), log(*elsewhere).right(2000).constData());

        // The preset now lives only in the first copy's memory; it writes
        // the whole file again when it quits.
        for (const QString& path : presetFiles())
            QVERIFY(QFile::remove(path));

        auto second = start(withTmpdir(tmp2.path()));
        QTRY_VERIFY_WITH_TIMEOUT(
            first->state() == QProcess::NotRunning || keptOut(*second) || twoCopiesRun(*first),
            kDeadline);
        QVERIFY2(!keptOut(*second), "the first copy did not quit");
        QVERIFY_ENDS_CLEANLY(*first);
        QVERIFY2(waitServing(*second, name()), log(*second).right(2000).constData());

        // The copy in the other folder still runs and has heard nothing so far.
        QVERIFY(send("Activate", elsewhereName));
        QTRY_VERIFY_WITH_TIMEOUT(log(*elsewhere).contains(takenLine("Activate"))
                || elsewhere->state() == QProcess::NotRunning,
            kDeadline);
        QVERIFY(log(*elsewhere).contains(takenLine("Activate")));
        QVERIFY(!log(*elsewhere).contains(takenLine("exit")));

        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*second);
        QVERIFY(send("exit", elsewhereName));
        QVERIFY_ENDS_CLEANLY(*elsewhere);
        QVERIFY2(presetsKept(), "the first copy's preset was lost");
    }

    // Copies of one folder reach each other whatever runtime folder their
    // sessions see: each start ends the copy before it, and no box shows.
    // The two chains start copies in every order of two different sessions.
    // A start in a pid namespace of its own sees neither the holder of the
    // lock nor the process behind a socket of a copy outside it: it still
    // reaches that copy through the socket, asks it by "exit" and waits for
    // it through the lock. To a start outside, a copy inside is a process
    // like any other.
    void copiesWhateverTheRuntimeFolder_data()
    {
        QTest::addColumn<QStringList>("sessions");
        QTest::newRow("set, unset, missing, set")
            << QStringList { "set", "unset", "missing", "set" };
        QTest::newRow("set, missing, unset, set")
            << QStringList { "set", "missing", "unset", "set" };
        QTest::newRow("set, in a pid namespace of its own, set")
            << QStringList { "set", "inside", "set" };
    }
    void copiesWhateverTheRuntimeFolder()
    {
        QFETCH(QStringList, sessions);
        if (sessions.contains("inside") && ::geteuid() != 0)
            QSKIP("only root can make a pid namespace with a /proc of its own");
        QProcess* older = startWithRuntime(sessions.first());
        QVERIFY2(waitServing(*older, nameSeenWith(sessions.first())),
            log(*older).right(2000).constData());
        for (const QString& session : sessions.mid(1)) {
            QProcess* newer = startWithRuntime(session);
            QVERIFY_ENDS_CLEANLY(*older);
            QVERIFY(log(*older).contains(takenLine("exit")));
            QVERIFY2(
                waitServing(*newer, nameSeenWith(session)), log(*newer).right(2000).constData());
            QVERIFY2(
                !QFileInfo::exists(missingRuntimeFolder()), "the missing runtime folder was made");
            QLocalSocket client;
            client.connectToServer(nameSeenWith(session));
            QVERIFY(client.waitForConnected(kDeadline));
            QCOMPARE(single_instance::peerOf(client).pid, newer->property("pid").toLongLong());
            client.abort();
            QCOMPARE(shownBoxes(*older), QStringList());
            QCOMPARE(shownBoxes(*newer), QStringList());
            older = newer;
        }
        QVERIFY(send("exit", nameSeenWith(sessions.last())));
        QVERIFY_ENDS_CLEANLY(*older);
    }

    // The lock file of a running copy is removed (by hand, or the folder is
    // unpacked anew): the next start takes the lock, still asks the copy on
    // the folder's names to quit, and reads the files only once it has ended
    // and saved. The old copy leaves the new copy's lock file in place.
    void aCopyWhoseLockFileWasRemovedIsAsked()
    {
        QVERIFY(seedPresets());
        auto old = start();
        QVERIFY2(waitServing(*old, name()), log(*old).right(2000).constData());
        for (const QString& path : presetFiles())
            QVERIFY(QFile::remove(path));
        QVERIFY(QFile::remove(dir->filePath(single_instance::kLockFileName)));
        // Slow to quit: stopped until the new start has been seen waiting.
        QCOMPARE(::kill(pid_t(old->processId()), SIGSTOP), 0);
        FileOpens reads(dir->filePath("EQ_systemsetting_file.QVconfig"));
        QVERIFY(reads.isValid());

        auto next = start();
        QTRY_VERIFY_WITH_TIMEOUT(log(*next).contains("without the lock to quit")
                || next->state() != QProcess::Running || pastTheGuard(*next),
            kDeadline);
        // Nothing to wait for but time: a start that did not wait would have
        // read the settings and built its window by then.
        QTest::qWait(3000);
        QCOMPARE(reads.count(), 0);
        QVERIFY(!log(*next).contains("load font"));
        QCOMPARE(::kill(pid_t(old->processId()), SIGCONT), 0);
        QVERIFY_ENDS_CLEANLY(*old);
        QVERIFY(log(*old).contains(takenLine("exit")));
        QVERIFY2(waitServing(*next, name()), log(*next).right(2000).constData());
        QCOMPARE(lockHolder(), next->processId());
        QCOMPARE(shownBoxes(*next), QStringList());
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*next);
        QVERIFY2(presetsKept(), "the new copy read the files before the old one saved");
    }

    // Two starts at once over what a killed copy or someone else left at the
    // lock's path: one takes it over (removing a pipe first), and the other
    // finds the lock held by the first, which it asks to quit or yields to,
    // as the newest start wins. One copy is left, holding the lock, and no
    // box shows.
    void startsRacingOverTheLockPath_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("a file no one holds") << false;
        QTest::newRow("a pipe") << true;
    }
    void startsRacingOverTheLockPath()
    {
        QFETCH(bool, pipe);
        const QString lock = dir->filePath(single_instance::kLockFileName);
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
        else
            QVERIFY(writeLockRecord(lock, QCoreApplication::applicationPid(), "test_startup"));
        auto first = start();
        auto second = start();
        QTRY_VERIFY_WITH_TIMEOUT(
            !isWaiting(*first) || !isWaiting(*second) || twoCopiesRun(*first), kDeadline);
        QProcess* ended = isWaiting(*first) ? second : first;
        QProcess* left = ended == first ? second : first;
        QVERIFY_ENDS_CLEANLY(*ended);
        QVERIFY2(waitServing(*left, name()), log(*left).right(2000).constData());
        QCOMPARE(lockHolder(), left->processId());
        QCOMPARE(shownBoxes(*first), QStringList());
        QCOMPARE(shownBoxes(*second), QStringList());
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*left);
    }

    // What lies at the lock's path when a copy starts. A file no process
    // holds a lock on is free at once, whatever it holds and however old it
    // is; a copy that holds it is asked to quit, whatever the wall clock, the
    // host name or the path the start sees. Anything that is no file (a pipe,
    // which a plain read would wait on for ever, a link, a folder) is
    // removed; where it cannot be (a folder with a file in it), the start goes
    // on without the lock. A process that holds only a shared lock on the
    // file (a reader, of this user or of another where earlier versions left
    // it readable to all) is no copy: the file is made anew. Either way the
    // new window is up well within the wait a holder gets, one copy runs
    // after, no box shows, and the lock file is this user's alone.
    void whatLiesAtTheLockPath_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("nothing") << "";
        QTest::newRow("a killed copy's lock") << "killed";
        QTest::newRow("an empty file, an hour old") << "empty";
        QTest::newRow("garbage, an hour old") << "garbage";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a link to nowhere") << "link";
        QTest::newRow("an empty folder") << "folder";
        QTest::newRow("a folder with a file in it") << "full folder";
        QTest::newRow("a live copy's, seen after a clock step") << "live, clock step";
        QTest::newRow("a live copy's, seen after a host rename") << "live, host rename";
        QTest::newRow("a live copy's, seen through another path") << "live, another path";
        QTest::newRow("a file this user reads") << "read";
        QTest::newRow("a file another user reads") << "read, another user";
    }
    void whatLiesAtTheLockPath()
    {
        QFETCH(QString, planted);
        const QString lock = dir->filePath(single_instance::kLockFileName);
        const QByteArray native = QFile::encodeName(lock);
        QProcessEnvironment env;
        Session session;
        QString path;
        std::unique_ptr<PrivateTmp> tmp;
        if (planted == "live, host rename") {
            if (!canRenameHost())
                QSKIP("no UTS namespace can be made here (it needs CAP_SYS_ADMIN)");
            session.hostName = "renamed-" + QSysInfo::machineHostName().toUtf8();
        } else if (planted == "live, another path") {
            // The folder bound at a second path, in a mount namespace of its own.
            tmp = std::make_unique<PrivateTmp>(foldersOfThisRun(), dir->path());
            if (!tmp->isValid())
                QSKIP("no mount namespace with a bind mount can be made here (it needs root)");
            session.mountNamespace = tmp->mountNamespace();
            path = QStringLiteral("%1/QuorvelVesk").arg(PrivateTmp::kAliasPath);
        } else if (planted == "live, clock step") {
            // Ahead of the running copy's clock by more than any slack.
            env.insert("LD_PRELOAD", STEPS_PRELOAD_PATH);
            env.insert("QV_CLOCK_STEP_SECONDS", "5");
        }

        pid_t reader = 0;
        const auto endReader = qScopeGuard([&reader] { endProcess(reader); });
        if (planted.startsWith("read")) {
            const bool otherUser = planted.endsWith("another user");
            if (otherUser && ::geteuid() != 0)
                QSKIP("only root can lock a file as another user");
            QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
            QCOMPARE(::chmod(native.constData(), 0644), 0);
            QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
            reader = holdLockShared(lock, otherUser ? kNobody : uid_t(-1));
            QVERIFY(reader > 0);
        }

        QProcess* old = nullptr;
        if (planted == "killed" || planted.startsWith("live")) {
            old = start();
            QVERIFY2(waitServing(*old, name()), log(*old).right(2000).constData());
        }
        if (planted == "killed") {
            old->kill();
            QVERIFY(old->waitForFinished(kDeadline));
            QVERIFY(QFile::exists(lock));
            old = nullptr;
        } else if (planted == "empty" || planted == "garbage") {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (planted == "garbage")
                QVERIFY(file.write("\x01\xff 12 no record\n") > 0);
            file.close();
            const timespec anHourAgo { std::time(nullptr) - 3600, 0 };
            const timespec times[2] { anHourAgo, anHourAgo };
            QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
        } else if (planted == "pipe") {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        } else if (planted == "link") {
            QVERIFY(QFile::link(dir->filePath("nowhere"), lock));
        } else if (planted.endsWith("folder")) {
            QVERIFY(QDir().mkpath(planted == "folder" ? lock : lock + "/inside"));
        }

        QElapsedTimer took;
        took.start();
        auto p = start(env, path, {}, session);
        // A start reading the pipe has failed the row: it would wait there.
        QTRY_VERIFY_WITH_TIMEOUT(
            (planted == "pipe" && isReadFrom(lock)) || !isWaiting(*p) || serves(*p, name()),
            kDeadline);
        QVERIFY2(planted != "pipe" || !isReadFrom(lock), "the start reads the pipe");
        QVERIFY2(waitServing(*p, name()), log(*p).right(2000).constData());
        qInfo("the new window was up %lld ms after the start", took.elapsed());
        QVERIFY2(took.elapsed() < single_instance::kWaitMs,
            "the start waited out the wait a holder gets");
        QCOMPARE(shownBoxes(*p), QStringList());
        if (old) {
            QVERIFY_ENDS_CLEANLY(*old);
            QVERIFY(log(*old).contains(takenLine("exit")));
        }
        QCOMPARE(std::count_if(children.cbegin(), children.cend(),
                     [](const auto& c) { return c->state() != QProcess::NotRunning; }),
            1);
        struct stat at;
        QCOMPARE(::lstat(native.constData(), &at), 0);
        if (planted == "full folder") {
            QVERIFY(S_ISDIR(at.st_mode));
        } else {
            QVERIFY(S_ISREG(at.st_mode));
            QCOMPARE(at.st_mode & 07777, mode_t(0600));
            QCOMPARE(at.st_uid, ::geteuid());
            QCOMPARE(lockHolder(), p->processId());
        }
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*p);
        // Gone, it holds nothing and leaves no socket.
        QCOMPARE(lockHolder(), 0);
        QVERIFY(!QFile::exists(name()));
    }

    // A copy keeps its folder until its process has ended: stopped at its
    // very end, after main has returned and it has saved and let go of
    // everything of its own, it still holds the lock, and the new start waits
    // for it; once it ends, the start goes on.
    void aQuittingCopyHoldsTheFolderToItsEnd()
    {
        QProcessEnvironment stopAtExit;
        stopAtExit.insert("LD_PRELOAD", STEPS_PRELOAD_PATH);
        stopAtExit.insert("QV_STOP_AT_EXIT", "1");
        auto old = start(stopAtExit);
        QVERIFY2(waitServing(*old, name()), log(*old).right(2000).constData());
        const qint64 pid = old->processId();
        const auto stopped = [pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") T ");
        };

        auto p = start();
        QTRY_VERIFY_WITH_TIMEOUT(stopped() || old->state() == QProcess::NotRunning, kDeadline);
        QVERIFY(log(*old).contains(takenLine("exit")));
        QCOMPARE(lockHolder(), pid);
        QVERIFY(!pastTheGuard(*p));
        QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
        QVERIFY_ENDS_CLEANLY(*old);
        QVERIFY2(waitServing(*p, name()), log(*p).right(2000).constData());
        QCOMPARE(shownBoxes(*p), QStringList());
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*p);
    }

    // A copy asked to quit that has ended but is not yet reaped by its parent
    // (a zombie) has ended: the start goes on at once, whether that copy held
    // the folder's lock or the folder takes none and only its socket told of
    // it.
    void aCopyThatHasEndedIsNotWaitedFor_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("where the folder takes a lock") << true;
        QTest::newRow("where the folder takes none") << false;
    }
    void aCopyThatHasEndedIsNotWaitedFor()
    {
        QFETCH(bool, lock);
        if (!lock)
            QVERIFY(QDir().mkpath(dir->filePath(single_instance::kLockFileName) + "/inside"));
        Session unreaped;
        unreaped.unreaped = true;
        QProcess* old = start({}, {}, {}, unreaped);
        qint64 pid = 0;
        const auto listener = [this, &pid] {
            QLocalSocket probe;
            probe.connectToServer(name());
            if (probe.waitForConnected(500))
                pid = single_instance::peerOf(probe).pid;
            return pid > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listener() || old->state() == QProcess::NotRunning, kDeadline);
        QVERIFY2(pid > 0, log(*old).right(2000).constData());
        old->setProperty("pid", pid);

        auto p = start();
        QVERIFY2(waitServing(*p, name()), log(*p).right(2000).constData());
        QCOMPARE(shownBoxes(*p), QStringList());
        QVERIFY(log(*old).contains(takenLine("exit")));
        // Still there, as a zombie.
        const single_instance::Process zombie = single_instance::Process::named(pid);
        QVERIFY(zombie.isValid());
        QVERIFY(zombie.hasEnded());
        QVERIFY(send("exit", name()));
        QVERIFY_ENDS_CLEANLY(*p);
    }

    // Where neither the folder's lock nor the one that stands in for it can
    // be had (something with contents at both paths; or, in a session
    // without a runtime folder, another user made the folder under /tmp
    // first), no start runs unguarded: each of a burst refuses at once with
    // a box naming both paths, and writes nothing in the folder.
    void noLockAnywhereRefuses_data()
    {
        QTest::addColumn<bool>("tmpTaken");
        QTest::newRow("something in the way at both paths") << false;
        QTest::newRow("another user took the folder under /tmp") << true;
    }
    void noLockAnywhereRefuses()
    {
        QFETCH(bool, tmpTaken);
        const QString lock = dir->filePath(single_instance::kLockFileName);
        const QString standIn = single_instance::standInLockFor(dir->path());
        QVERIFY(!standIn.isEmpty());
        QVERIFY(QDir().mkpath(lock + "/inside"));
        std::unique_ptr<PrivateTmp> tmp;
        Session session;
        QStringList unset;
        if (tmpTaken) {
            if (::geteuid() != 0)
                QSKIP("only root can make a folder for another user, in a /tmp of the test's own");
            tmp = std::make_unique<PrivateTmp>(foldersOfThisRun());
            if (!tmp->isValid())
                QSKIP("no mount namespace with a /tmp of its own can be made here");
            QVERIFY(tmp->takeTmpFolderAsNobody());
            session.mountNamespace = tmp->mountNamespace();
            unset << "XDG_RUNTIME_DIR";
        } else {
            QVERIFY(single_instance::makePrivateFolder(QFileInfo(standIn).path()));
            // The name follows the folder's device and inode: a copy in an
            // earlier folder, since removed, that had this inode may have
            // left its stand-in lock file here.
            QFile::remove(standIn);
            QVERIFY(QDir().mkpath(standIn + "/inside"));
        }
        const auto removeStandIn = qScopeGuard([&] {
            if (!tmpTaken)
                QDir(standIn).removeRecursively();
        });

        std::vector<QProcess*> burst;
        for (int i = 0; i < 5; ++i)
            burst.push_back(start({}, {}, unset, session));
        for (QProcess* p : burst) {
            QTRY_VERIFY_WITH_TIMEOUT(!isWaiting(*p) || pastTheGuard(*p), kDeadline);
            QVERIFY2(!pastTheGuard(*p), log(*p).right(2000).constData());
            QCOMPARE(shownBoxes(*p), QStringList { single_instance::noLockText(lock, standIn) });
        }
        QCOMPARE(
            QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList { "QuorvelVesk", single_instance::kLockFileName }));
        QVERIFY(QFileInfo::exists(lock + "/inside"));
    }

    // Started from a folder whose name is no text (invalid UTF-8), the
    // program cannot reach its folder by any path Qt gives it: each start
    // says so in its box and writes nothing anywhere (no lock file, no
    // settings in the working folder, no working folders at the root). A
    // name that is text however unusual is the folder's as any other: the
    // newest start wins there.
    void aFolderWhoseNameIsNoText_data()
    {
        QTest::addColumn<QByteArray>("folderName");
        QTest::addColumn<bool>("usable");
        QTest::newRow("invalid UTF-8") << QByteArray("q\xff") << false;
        QTest::newRow("Chinese, a space and a line break") << QByteArray("配置 q\nr") << true;
    }
    void aFolderWhoseNameIsNoText()
    {
        QFETCH(QByteArray, folderName);
        QFETCH(bool, usable);
        const QByteArray folder = QFile::encodeName(dir->path()) + '/' + folderName;
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        // By its bytes: a name that is no text has no QString that
        // QTemporaryDir could remove it by.
        const auto removeFolder = qScopeGuard([folder] {
            std::error_code ignored;
            std::filesystem::remove_all(folder.toStdString(), ignored);
        });
        std::error_code error;
        std::filesystem::copy_file(
            std::string(PROGRAM_PATH), (folder + "/QuorvelVesk").toStdString(), error);
        QVERIFY2(!error, error.message().c_str());
        // Started through a link whose name is text; the system names the
        // program by its real path.
        QCOMPARE(
            ::symlink(folder.constData(), QFile::encodeName(dir->filePath("via")).constData()), 0);
        const QString path = dir->filePath("via/QuorvelVesk");
        QTemporaryDir working;
        QVERIFY(working.isValid());
        Session elsewhere;
        elsewhere.workingFolder = working.path();
        const QStringList atRoot { "/Workspace_Config", "/Target", "/Frequency" };
        QStringList alreadyAtRoot;
        for (const QString& made : atRoot)
            if (QFileInfo::exists(made))
                alreadyAtRoot << made;

        QProcess* first = start({}, path, {}, elsewhere);
        if (!usable) {
            QTRY_VERIFY_WITH_TIMEOUT(
                keptOut(*first) || first->state() == QProcess::NotRunning || pastTheGuard(*first),
                kDeadline);
            QProcess* second = start({}, path, {}, elsewhere);
            QTRY_VERIFY_WITH_TIMEOUT(keptOut(*second) || second->state() == QProcess::NotRunning
                    || pastTheGuard(*second),
                kDeadline);
            for (QProcess* p : { first, second }) {
                QCOMPARE(shownBoxes(*p),
                    QStringList { single_instance::folderNameText(QFile::decodeName(folder)) });
                QVERIFY(!pastTheGuard(*p));
            }
            QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                QStringList());
            DIR* entries = ::opendir(folder.constData());
            QVERIFY(entries);
            QStringList inFolder;
            while (const dirent* entry = ::readdir(entries))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    inFolder << QString::fromUtf8(entry->d_name);
            ::closedir(entries);
            QCOMPARE(inFolder, QStringList { "QuorvelVesk" });
            for (const QString& made : atRoot)
                QVERIFY2(
                    alreadyAtRoot.contains(made) || !QFileInfo::exists(made), qPrintable(made));
            return;
        }
        const QString own = nameIn(QFile::decodeName(folder));
        QVERIFY2(waitServing(*first, own), log(*first).right(2000).constData());
        QProcess* second = start({}, path, {}, elsewhere);
        QVERIFY_ENDS_CLEANLY(*first);
        QVERIFY(log(*first).contains(takenLine("exit")));
        QVERIFY2(waitServing(*second, own), log(*second).right(2000).constData());
        QCOMPARE(holderOf(folder + '/' + single_instance::kLockFileName), second->processId());
        QVERIFY(QFile::exists(QFile::decodeName(folder) + "/EQ_systemsetting_file.QVconfig"));
        QCOMPARE(
            QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(send("exit", own));
        QVERIFY_ENDS_CLEANLY(*second);
    }

    // Another user made /tmp/QuorvelVesk-<uid> first (mode 0755): no copy
    // listens there. A copy whose session has no runtime folder has no socket
    // at all; one with a runtime folder is not reached from a session
    // without it, or the other way round. The new start ends the running
    // copy by its system quit request, which saves as "exit" does, and reads
    // the files once it has ended; no box shows.
    void aTmpFolderTakenByAnotherUser_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("starting");
        QTest::newRow("no runtime folder, then none") << "unset"
                                                      << "unset";
        QTest::newRow("a runtime folder, then none") << "set"
                                                     << "unset";
        QTest::newRow("no runtime folder, then one") << "unset"
                                                     << "set";
    }
    void aTmpFolderTakenByAnotherUser()
    {
        QFETCH(QString, running);
        QFETCH(QString, starting);
        if (::geteuid() != 0)
            QSKIP("only root can make a folder for another user, in a /tmp of the test's own");
        PrivateTmp tmp(foldersOfThisRun());
        if (!tmp.isValid())
            QSKIP("no mount namespace with a /tmp of its own can be made here");
        QVERIFY(tmp.takeTmpFolderAsNobody());

        const Session inTmp { tmp.mountNamespace() };
        const auto startIn = [&](const QString& kind) {
            return start(
                {}, {}, kind == "unset" ? QStringList { "XDG_RUNTIME_DIR" } : QStringList(), inTmp);
        };
        QVERIFY(seedPresets());
        QProcess* old = startIn(running);
        // It says so once its window is up, right before it would listen.
        QTRY_VERIFY_WITH_TIMEOUT(log(*old).contains("single-instance server not")
                || old->state() == QProcess::NotRunning,
            kDeadline);
        QVERIFY2(log(*old).contains("belongs to another user"), log(*old).right(2000).constData());
        // The preset now lives only in the old copy's memory.
        for (const QString& path : presetFiles())
            QVERIFY(QFile::remove(path));

        QProcess* next = startIn(starting);
        QVERIFY_ENDS_CLEANLY(*old);
        QVERIFY(log(*old).contains("system quit requested"));
        QVERIFY(!log(*old).contains(takenLine("exit")));
        QTRY_VERIFY_WITH_TIMEOUT(pastTheGuard(*next) || !isWaiting(*next), kDeadline);
        QVERIFY2(
            log(*next).contains("by its system quit request"), log(*next).right(2000).constData());
        QCOMPARE(shownBoxes(*next), QStringList());
        QCOMPARE(lockHolder(), next->processId());
        QTRY_VERIFY_WITH_TIMEOUT(log(*next).contains("single-instance server not")
                || next->state() == QProcess::NotRunning,
            kDeadline);
        next->terminate();
        QVERIFY_ENDS_CLEANLY(*next);
        QVERIFY2(presetsKept(), "the new copy read the files before the old one saved");
    }

    // A file dialog that lists the program's folder opens and closes each
    // entry, the lock file too (here SIGUSR1 makes the running copy do so):
    // the copy still holds its folder after, and the next start ends it and
    // reads the files only once it has saved, whether a socket of that copy
    // reaches it or none does (another user took the folder under /tmp, and
    // neither session has a runtime folder); no box shows.
    void aCopyThatOpensItsLockFileKeepsTheFolder_data()
    {
        QTest::addColumn<bool>("sockets");
        QTest::newRow("its socket reaches it") << true;
        QTest::newRow("no socket reaches it") << false;
    }
    void aCopyThatOpensItsLockFileKeepsTheFolder()
    {
        QFETCH(bool, sockets);
        std::unique_ptr<PrivateTmp> tmp;
        Session session;
        QStringList unset;
        if (!sockets) {
            if (::geteuid() != 0)
                QSKIP("only root can make a folder for another user, in a /tmp of the test's own");
            tmp = std::make_unique<PrivateTmp>(foldersOfThisRun());
            if (!tmp->isValid())
                QSKIP("no mount namespace with a /tmp of its own can be made here");
            QVERIFY(tmp->takeTmpFolderAsNobody());
            session.mountNamespace = tmp->mountNamespace();
            unset << "XDG_RUNTIME_DIR";
        }
        QProcessEnvironment dialog;
        dialog.insert("LD_PRELOAD", STEPS_PRELOAD_PATH);
        dialog.insert("QV_OPEN_ON_SIGUSR1", dir->filePath(single_instance::kLockFileName));
        QVERIFY(seedPresets());
        QProcess* old = start(dialog, {}, unset, session);
        // Up, right before it would listen.
        if (sockets)
            QVERIFY2(waitServing(*old, name()), log(*old).right(2000).constData());
        else
            QTRY_VERIFY_WITH_TIMEOUT(log(*old).contains("single-instance server not")
                    || old->state() == QProcess::NotRunning,
                kDeadline);
        QCOMPARE(::kill(pid_t(old->processId()), SIGUSR1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            log(*old).contains("opened and closed") || old->state() == QProcess::NotRunning,
            kDeadline);
        QCOMPARE(lockHolder(), old->processId());
        // The preset now lives only in the old copy's memory.
        for (const QString& path : presetFiles())
            QVERIFY(QFile::remove(path));

        QProcess* next = start({}, {}, unset, session);
        QVERIFY_ENDS_CLEANLY(*old);
        QVERIFY2(log(*old).contains(sockets ? takenLine("exit") : "system quit requested"),
            log(*old).right(2000).constData());
        QTRY_VERIFY_WITH_TIMEOUT(pastTheGuard(*next) || !isWaiting(*next), kDeadline);
        QCOMPARE(shownBoxes(*next), QStringList());
        QCOMPARE(lockHolder(), next->processId());
        next->terminate();
        QVERIFY_ENDS_CLEANLY(*next);
        QVERIFY2(presetsKept(), "the new copy read the files before the old one saved");
    }

    // A copy run as root in a folder of the user's left its lock file there,
    // which the user may not write to, or not even read (as a copy makes it
    // now). Where that copy was killed, the user's start takes the lock over
    // (removing it needs only the folder) and makes a file of its own; where
    // it still runs, or the file cannot be removed, the box names the file
    // and says whose it is.
    // Either way at once: another user's copy cannot be asked. Where /proc
    // hides other users' processes and root's copy holds the user's own
    // file, the box says a process of another user that the system hides
    // holds it, never that the user does.
    void anotherUsersLock_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("readable, by a copy killed") << "killed, readable" << true;
        QTest::newRow("by a copy still running") << "running" << false;
        QTest::newRow("by a copy still running that /proc hides") << "running, hidden" << false;
        QTest::newRow("the user's own file, held by a copy that /proc hides")
            << "running, hidden, own file" << false;
        QTest::newRow("unreadable, by a copy killed") << "unreadable" << true;
        QTest::newRow("by a copy killed, in a folder that keeps others' files")
            << "sticky" << false;
    }
    void anotherUsersLock()
    {
        QFETCH(QString, left);
        QFETCH(bool, takenOver);
        if (::geteuid() != 0)
            QSKIP("only root can run copies as two users");
        PrivateTmp tmp(foldersOfThisRun());
        if (!tmp.isValid())
            QSKIP("no mount namespace with a /tmp of its own can be made here");
        const QByteArray folder = QFile::encodeName(dir->path());
        if (left == "sticky")
            QCOMPARE(::chmod(folder.constData(), 01777), 0);
        else
            QCOMPARE(::chown(folder.constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(boxLogs->path()).constData(), 0777), 0);

        if (left.contains("hidden"))
            QVERIFY(tmp.hideOthersProcesses());
        const QString lock = dir->filePath(single_instance::kLockFileName);
        const QByteArray native = QFile::encodeName(lock);
        if (left.endsWith("own file")) {
            QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
            QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
            QCOMPARE(::chmod(native.constData(), 0600), 0);
        }

        QProcess* roots = start({}, {}, {}, { tmp.mountNamespace() });
        QVERIFY2(waitServing(*roots, name()), log(*roots).right(2000).constData());
        if (!left.startsWith("running")) {
            roots->kill();
            QVERIFY(roots->waitForFinished(kDeadline));
        }
        if (left == "unreadable")
            QCOMPARE(::chmod(native.constData(), 0600), 0);
        else if (left.endsWith("readable"))
            QCOMPARE(::chmod(native.constData(), 0644), 0);

        QProcess* users = startAsNobody(tmp);
        if (takenOver) {
            QVERIFY2(waitServing(*users, nobodysName(tmp)), log(*users).right(2000).constData());
            QCOMPARE(shownBoxes(*users), QStringList());
            QCOMPARE(lockHolder(), users->processId());
            struct stat made;
            QCOMPARE(::stat(native.constData(), &made), 0);
            QCOMPARE(made.st_uid, kNobody);
            QCOMPARE(made.st_mode & 07777, mode_t(0600));
            QVERIFY(send("exit", nobodysName(tmp)));
            QVERIFY_ENDS_CLEANLY(*users);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!isWaiting(*users) || pastTheGuard(*users), kDeadline);
        QVERIFY2(keptOut(*users), log(*users).right(2000).constData());
        QCOMPARE(shownBoxes(*users),
            QStringList { left.endsWith("own file")
                    ? single_instance::folderInUseText(
                        single_instance::Takeover::HiddenHolder, lock)
                    : single_instance::folderInUseText(
                        single_instance::Takeover::OtherUsersLock, lock, "root") });
        QVERIFY(!log(*users).contains("asked the copy"));
        // At once: another user's copy cannot be asked, so there is nothing to
        // wait for.
        QVERIFY(!log(*users).contains("within the wait"));
        users->kill(); // its box is open
        QVERIFY(users->waitForFinished(kDeadline));
        if (left.startsWith("running")) {
            QVERIFY(!log(*roots).contains(takenLine("exit")));
            QVERIFY(send("exit", name()));
            QVERIFY_ENDS_CLEANLY(*roots);
        }
    }

    // The start-up check fails (nothing listens on the port) and opens the
    // update window, which only hides on a close; the system's quit still
    // ends the program through its quit hook.
    void sigtermWithTheUpdateWindowOpen()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QProcessEnvironment env;
        env.insert("QV_UPDATE_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(port));
        auto p = start(env);
        QTRY_VERIFY2_WITH_TIMEOUT(
            log(*p).contains("replyFinished  失败"), log(*p).right(2000).constData(), kDeadline);

        // The quit hook writes the settings and the selected preset back.
        const QString settings = dir->filePath("EQ_systemsetting_file.QVconfig");
        const QString presets = dir->filePath("Workspace_Config/EQ_config.QVconfig");
        QVERIFY(QFile::remove(settings));
        QVERIFY(QFile::remove(presets));
        p->terminate();
        QVERIFY_ENDS_CLEANLY(*p);
        QVERIFY(log(*p).contains("system quit requested"));
        QVERIFY(QFile::exists(settings));
        QVERIFY(QFile::exists(presets));
    }

    // ---- the server and the folder lock in this process ----

    // The server drops a connection once it has dealt with its message.
    void activateRaisesTheWindow()
    {
        const QString name = "QuorvelVeskTest-activate";
        QWidget window;
        window.showMinimized();
        QVERIFY(window.isMinimized());
        single_instance::Server server(&window);
        QVERIFY(server.listen(name));

        for (const QByteArray& text : { QByteArray("Activate\n"), QByteArray("activate") }) {
            QLocalSocket client;
            client.connectToServer(name);
            QVERIFY(client.waitForConnected(testsupport::kDeadlineMs));
            client.write(text);
            QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
            QVERIFY2(window.isMinimized(), text.constData());
        }

        QVERIFY(send("Activate", name));
        QTRY_VERIFY(!window.isMinimized());
    }

    void silentClientIsDropped()
    {
        const QString name = "QuorvelVeskTest-silent";
        single_instance::Server server(nullptr);
        server.setReadTimeoutForTesting(200);
        QVERIFY(server.listen(name));

        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY(client.waitForConnected(testsupport::kDeadlineMs));
        QTRY_COMPARE_WITH_TIMEOUT(
            client.state(), QLocalSocket::UnconnectedState, testsupport::kDeadlineMs);
    }

    // A name in use is taken over where no other copy of this program
    // answers there (this process's own earlier server does, or nothing: the
    // name is stale), and then only this user may connect. A name another
    // copy still answers (a child of this test runs this test's program
    // file) is never removed: that copy stays reachable there.
    void aNameInUse_data()
    {
        QTest::addColumn<QString>("answering");
        QTest::newRow("this process's earlier server") << "own";
        QTest::newRow("nothing") << "stale";
        QTest::newRow("another copy") << "copy";
    }
    void aNameInUse()
    {
        QFETCH(QString, answering);
        const QString name = dir->filePath("in-use");
        single_instance::Server older(nullptr);
        std::unique_ptr<PlantedListener> copy;
        if (answering == "own") {
            QVERIFY(older.listen(name));
        } else {
            copy = std::make_unique<PlantedListener>(QFile::encodeName(name));
            QVERIFY(copy->isListening());
            if (answering == "stale")
                copy.reset(); // its socket file stays
        }

        single_instance::Server newer(nullptr);
        QCOMPARE(newer.listen(name), !copy);
        QLocalSocket probe;
        probe.connectToServer(name);
        QVERIFY(probe.waitForConnected(testsupport::kDeadlineMs));
        QCOMPARE(single_instance::peerOf(probe).pid,
            copy ? copy->pid() : QCoreApplication::applicationPid());
        probe.abort();
        if (copy)
            return;
        const QFileInfo socketFile(newer.server()->fullServerName());
        QVERIFY(socketFile.exists());
        QCOMPARE(socketFile.permissions() & (QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
    }

    // However deep the folder, its name fits a socket address and can be
    // listened on; each folder has a name of its own, in the runtime folder.
    void nameOfAFolder()
    {
        QVERIFY(QDir(dir->path()).mkpath(QString(200, 'd') + "/sub"));
        const QString deep = dir->filePath(QString(200, 'd'));
        const QString name = single_instance::serverNameFor(deep);
        QVERIFY2(QFile::encodeName(name).size() < 108, qPrintable(name));
        QCOMPARE(QFileInfo(name).path(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        QCOMPARE(single_instance::serverNameFor(deep + "/sub/.."), name);
        QVERIFY(single_instance::serverNameFor(dir->path()) != name);

        single_instance::Server server(nullptr);
        QVERIFY(server.listen(name));
        QVERIFY(answering(name));
    }

    // Without a runtime folder the sockets live in a folder of this user
    // under /tmp that no one else may enter.
    void withoutARuntimeFolderAPrivateFolderInTmp()
    {
        const QString own = QStringLiteral("/tmp/QuorvelVesk-%1").arg(::geteuid());
        QCOMPARE(QFileInfo(nameSeenWith("unset")).path(), own);
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
    }

    // A runtime folder is used only where it is this user's alone and named
    // by an absolute path; else the private folder under /tmp is.
    void runtimeFolderOnlyWhenPrivate_data()
    {
        plantedFolders();
        QTest::newRow("a relative path") << "relative" << false;
    }
    void runtimeFolderOnlyWhenPrivate()
    {
        QFETCH(QString, planted);
        QFETCH(bool, safe);
        if (planted == "nobody" && ::geteuid() != 0)
            QSKIP("only root can make a folder for another user");
        const QString path = dir->filePath("run");
        plant(planted, path);
        if (QTest::currentTestFailed())
            return;
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtime); });
        qputenv("XDG_RUNTIME_DIR", planted == "relative" ? "run" : QFile::encodeName(path));
        const QString own = QStringLiteral("/tmp/QuorvelVesk-%1").arg(::geteuid());
        QCOMPARE(single_instance::socketFolder(), safe ? path : own);
        // A copy of the folder listens in both where they differ.
        const QStringList names = single_instance::serverNamesFor(dir->path());
        QCOMPARE(names.size(), safe ? 2 : 1);
        QCOMPARE(QFileInfo(names.last()).path(), own);
    }

    // The folder is used only where it is this user's alone; one planted by
    // someone else is left as it is, and the reason is given.
    void privateFolderCheck_data() { plantedFolders(); }
    void privateFolderCheck()
    {
        QFETCH(QString, planted);
        QFETCH(bool, safe);
        if (planted == "nobody" && ::geteuid() != 0)
            QSKIP("only root can make a folder for another user");
        const QString path = dir->filePath("private");
        const QByteArray native = QFile::encodeName(path);
        plant(planted, path);
        if (QTest::currentTestFailed())
            return;
        if (planted.isEmpty())
            safe = true; // made where it is missing
        struct stat before;
        ::lstat(native.constData(), &before);

        QString why;
        QCOMPARE(single_instance::makePrivateFolder(path, &why), safe);
        struct stat after;
        QCOMPARE(::lstat(native.constData(), &after), 0);
        if (safe) {
            QVERIFY(S_ISDIR(after.st_mode));
            QCOMPARE(after.st_mode & 07777, mode_t(0700));
            QCOMPARE(after.st_uid, ::geteuid());
        } else {
            QVERIFY2(why.startsWith(path + ": "), qPrintable(why));
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_uid, before.st_uid);
        }
    }

    // A server of another user on this folder's name (as a planted socket in
    // a shared folder would be) is not sent "exit", and a start takes the
    // name over.
    void anotherUsersServerIsNotAsked()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a server as another user");
        QTemporaryDir spot;
        QVERIFY(spot.isValid());
        QCOMPARE(::chmod(QFile::encodeName(spot.path()).constData(), 0777), 0);
        const QByteArray where = QFile::encodeName(spot.filePath("s"));
        PlantedListener nobodys(where, kNobody);
        QVERIFY(nobodys.isListening());
        QCOMPARE(::rename(where.constData(), QFile::encodeName(name()).constData()), 0);

        single_instance::FolderLock lock(dir->filePath(single_instance::kLockFileName));
        QLocalSocket client;
        QCOMPARE(single_instance::takeOver(lock, client, dir->path(), 0),
            single_instance::Takeover::Ready);
        // The connection was closed with nothing sent.
        QCOMPARE(nobodys.heard(testsupport::kDeadlineMs), QByteArray("|"));

        single_instance::Server server(nullptr);
        QVERIFY(server.listen(name()));
        QLocalSocket probe;
        probe.connectToServer(name());
        QVERIFY(probe.waitForConnected(testsupport::kDeadlineMs));
        QCOMPARE(single_instance::peerOf(probe).uid, qint64(::geteuid()));
    }

    // A lock file another process holds is never taken, whatever it holds.
    // A holder that is no copy of this program cannot be asked, and the start
    // gives up once its wait is over; once the holder lets go, the file is
    // free at once.
    void aHeldLockIsNeverTaken()
    {
        const QString path = dir->filePath(single_instance::kLockFileName);
        pid_t holder = holdLockSilently(path);
        QVERIFY(holder > 0);
        const auto endHolder = qScopeGuard([&holder] {
            if (holder > 0 && ::kill(holder, SIGKILL) == 0)
                ::waitpid(holder, nullptr, 0);
        });
        single_instance::FolderLock lock(path);
        QLocalSocket client;
        QCOMPARE(single_instance::takeOver(lock, client, dir->path(), 300),
            single_instance::Takeover::NotAsked);
        QVERIFY(!lock.isLocked());
        QCOMPARE(lock.lastLook().holder.pid(), holder);
        QVERIFY(QFile::exists(path));

        QCOMPARE(::kill(holder, SIGKILL), 0);
        QCOMPARE(::waitpid(holder, nullptr, 0), holder);
        holder = 0;
        QCOMPARE(single_instance::takeOver(lock, client, dir->path(), 300),
            single_instance::Takeover::Ready);
        QVERIFY(lock.isLocked());
    }

    // A process is held by the handle taken as it was named: once it has
    // ended and its number was given to another process (a number asked for
    // in a pid namespace of the test's own), the handle sends the other no
    // quit request and says its own process has ended.
    void aHandleOutlivesItsNumber()
    {
        constexpr int kNoNamespace = 100;
        const pid_t outer = ::fork();
        if (outer == 0) {
            // A thread of its own after the fork: it may make a user namespace
            // to make the pid namespace in, where it is not root.
            if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
                ::_exit(kNoNamespace);
            const pid_t first = ::fork();
            if (first == 0)
                ::_exit(giveANumberToAnother());
            int status = -1;
            ::waitpid(first, &status, 0);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kNoNamespace + 1);
        }
        int status = -1;
        QCOMPARE(::waitpid(outer, &status, 0), outer);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == kNoNamespace)
            QSKIP("no pid namespace can be made here");
        const char* steps[] = { "", "the first process could not be named and ended",
            "its number could not be given to another", "the other did not end",
            "the other was sent the quit request", "the handle says its process runs" };
        QVERIFY2(WEXITSTATUS(status) == 0,
            WEXITSTATUS(status) < 6 ? steps[WEXITSTATUS(status)] : "the namespace failed");
    }

    // One look at the lock's path from this process. A file no one holds is
    // taken, whatever it holds; one another process holds is left as it is
    // and that process named, also where the path is a second link to the
    // held file. What is no file is removed first (a link, not what it leads
    // to), but not while another start's removal has the folder's turn; what
    // cannot be removed leaves the folder without a lock. Letting go leaves
    // the file, free to the next.
    void folderLockLooks_data()
    {
        using State = single_instance::FolderLock::State;
        QTest::addColumn<QString>("planted");
        QTest::addColumn<State>("state");
        QTest::newRow("nothing") << "" << State::Taken;
        QTest::newRow("garbage") << "garbage" << State::Taken;
        QTest::newRow("a file another process holds") << "held" << State::Held;
        QTest::newRow("a second link to a file another process holds")
            << "held elsewhere" << State::Held;
        QTest::newRow("a pipe") << "pipe" << State::Taken;
        QTest::newRow("a pipe, while another start's removal has the turn")
            << "pipe, turn taken" << State::Held;
        QTest::newRow("a link to a file") << "link" << State::Taken;
        QTest::newRow("a folder with a file in it") << "full folder" << State::NoLock;
        QTest::newRow("a file only a reader holds") << "read" << State::Taken;
    }
    void folderLockLooks()
    {
        using State = single_instance::FolderLock::State;
        QFETCH(QString, planted);
        QFETCH(State, state);
        const QString path = dir->filePath(single_instance::kLockFileName);
        const QByteArray native = QFile::encodeName(path);
        pid_t holder = 0;
        int turn = -1;
        const auto letGo = qScopeGuard([&] {
            if (holder > 0 && ::kill(holder, SIGKILL) == 0)
                ::waitpid(holder, nullptr, 0);
            if (turn >= 0)
                ::close(turn);
        });
        const QString target = dir->filePath("target");
        if (planted == "garbage" || planted == "link") {
            QFile file(planted == "link" ? target : path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\xff garbage\n") > 0);
            if (planted == "link")
                QVERIFY(QFile::link(target, path));
        } else if (planted.startsWith("held")) {
            const QString held = planted == "held" ? path : path + ".elsewhere";
            holder = holdLockSilently(held);
            QVERIFY(holder > 0);
            if (held != path)
                QCOMPARE(::link(QFile::encodeName(held).constData(), native.constData()), 0);
        } else if (planted.startsWith("pipe")) {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
            if (planted != "pipe") {
                // As another start holds it while it removes what it judged.
                turn = ::open(
                    QFile::encodeName(dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                QVERIFY(turn >= 0 && ::flock(turn, LOCK_EX) == 0);
            }
        } else if (planted == "full folder") {
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else if (planted == "read") {
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            holder = holdLockShared(path);
            QVERIFY(holder > 0);
        }
        struct stat before
        {
        };
        ::lstat(native.constData(), &before);

        single_instance::FolderLock lock(path);
        const single_instance::FolderLock::Look look = lock.tryLock();
        QCOMPARE(look.state, state);
        QCOMPARE(lock.isLocked(), state == State::Taken);
        struct stat after
        {
        };
        QCOMPARE(::lstat(native.constData(), &after), 0);
        if (state == State::Taken) {
            QVERIFY(S_ISREG(after.st_mode));
            // This user's alone: whoever may open it may lock it.
            QCOMPARE(after.st_mode & 07777, mode_t(0600));
            QVERIFY2(lockTakers(native).contains(QCoreApplication::applicationPid()),
                "not held by this process");
            // The reader keeps the file it holds; the lock is on another.
            if (planted == "read")
                QVERIFY(after.st_ino != before.st_ino);
        } else {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
        }
        if (state == State::Held && holder > 0) {
            QCOMPARE(look.holder.pid(), qint64(holder));
            QCOMPARE(look.user, ::geteuid());
        }
        if (planted == "link")
            QVERIFY(QFile::exists(target));
        lock.unlock();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!lockTakers(native).contains(QCoreApplication::applicationPid()));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
