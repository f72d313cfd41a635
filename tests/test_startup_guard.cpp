// The guard's own code in this process: the server, the socket folders, the
// folder's lock and the facts of a process.

#include "startup_fixture.h"

using namespace startup_test;

namespace {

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

class TestStartupGuard : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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
    // and that process named. A process that holds a file only to read it,
    // or holds it but may not write to it, is no copy: the file is made
    // anew. What is not the lock file (no file, or a file that has another
    // name besides: a second link, where only that name goes, and the file
    // behind it keeps its mode and what it holds) is removed first, but not
    // while another start of this user has the turn to look; a lock another
    // user takes on the folder itself, as any reader of it may, is no turn
    // and decides nothing. What cannot be removed leaves the folder without
    // a lock: the lock of this user's that stands in for it is taken, unless
    // other users may write to the folder. Letting go leaves the file, free
    // to the next.
    void folderLockLooks_data()
    {
        using State = single_instance::FolderLock::State;
        QTest::addColumn<QString>("planted");
        QTest::addColumn<State>("state");
        QTest::newRow("nothing") << "" << State::Taken;
        QTest::newRow("garbage") << "garbage" << State::Taken;
        QTest::newRow("a file another process holds") << "held" << State::Held;
        QTest::newRow("a second name of a file another process holds")
            << "held elsewhere" << State::Taken;
        QTest::newRow("a second name of a file of this user's") << "hard link" << State::Taken;
        QTest::newRow("a pipe") << "pipe" << State::Taken;
        QTest::newRow("a pipe, while another start of this user looks")
            << "pipe, turn taken" << State::Looking;
        QTest::newRow("a pipe, while another start looks, without a turn file")
            << "pipe, folder's turn taken" << State::Looking;
        QTest::newRow("a pipe, while another user holds a lock on the folder")
            << "pipe, folder read" << State::Taken;
        QTest::newRow("a link to a file") << "link" << State::Taken;
        QTest::newRow("a folder with a file in it") << "full folder" << State::NoLock;
        QTest::newRow("a folder with a file in it, with a stand-in")
            << "full folder, stand-in" << State::Taken;
        QTest::newRow("a folder with a file in it, in a folder its group may write to")
            << "full folder, shared" << State::NoLock;
        QTest::newRow("a file only a reader holds") << "read" << State::Taken;
        QTest::newRow("a file held by a process of another user that may not write to it")
            << "held to read" << State::Taken;
    }
    void folderLockLooks()
    {
        using State = single_instance::FolderLock::State;
        QFETCH(QString, planted);
        QFETCH(State, state);
        const bool asAnotherUser = planted == "held to read" || planted == "pipe, folder read";
        if (asAnotherUser && ::geteuid() != 0)
            QSKIP("only root can hold a lock as another user");
        const QString path = dir->filePath(single_instance::kLockFileName);
        const QByteArray native = QFile::encodeName(path);
        // The stand-in and the turn, in a private folder of this user's.
        const QString own = dir->filePath("own");
        QVERIFY(single_instance::makePrivateFolder(own));
        const QString standIn = own + "/stand-in.lock";
        const QString turnFile = own + "/looks.turn";
        pid_t holder = 0;
        int turn = -1;
        const auto letGo = qScopeGuard([&] {
            endProcess(holder);
            if (turn >= 0)
                ::close(turn);
        });
        const QString target = dir->filePath("target");
        const QByteArray targetText = "\xff notes\n";
        if (planted == "garbage" || planted == "link" || planted == "hard link") {
            QFile file(planted == "garbage" ? path : target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(targetText) > 0);
            file.close();
            QCOMPARE(::chmod(QFile::encodeName(file.fileName()).constData(), 0644), 0);
            if (planted == "link")
                QVERIFY(QFile::link(target, path));
            else if (planted == "hard link")
                QCOMPARE(::link(QFile::encodeName(target).constData(), native.constData()), 0);
        } else if (planted.startsWith("held")) {
            const QString held = planted == "held elsewhere" ? target : path;
            if (planted == "held to read") {
                // A lock file an earlier version left readable to all.
                QVERIFY(QFile(held).open(QIODevice::WriteOnly));
                QCOMPARE(::chmod(native.constData(), 0644), 0);
                QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
                holder = holdLockToRead(held, kNobody, LOCK_EX);
            } else {
                holder = holdLockSilently(held);
            }
            QVERIFY(holder > 0);
            if (held != path)
                QCOMPARE(::link(QFile::encodeName(held).constData(), native.constData()), 0);
        } else if (planted.startsWith("pipe")) {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
            // As another start holds it while it looks.
            if (planted != "pipe" && planted != "pipe, folder read") {
                turn = planted == "pipe, turn taken"
                    ? ::open(QFile::encodeName(turnFile).constData(),
                        O_RDONLY | O_CREAT | O_CLOEXEC, 0600)
                    : ::open(QFile::encodeName(dir->path()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                QVERIFY(turn >= 0 && ::flock(turn, LOCK_EX) == 0);
            }
            if (planted == "pipe, folder read") {
                QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
                holder = holdLockToRead(dir->path(), kNobody);
                QVERIFY(holder > 0);
            }
        } else if (planted.startsWith("full folder")) {
            QVERIFY(QDir().mkpath(path + "/inside"));
            if (planted.endsWith("shared"))
                QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 02775), 0);
        } else if (planted == "read") {
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            holder = holdLockToRead(path);
            QVERIFY(holder > 0);
        }
        struct stat before
        {
        };
        ::lstat(native.constData(), &before);
        struct stat targetBefore
        {
        };
        ::stat(QFile::encodeName(target).constData(), &targetBefore);

        single_instance::FolderLock lock(path, planted.startsWith("full folder,") ? standIn : "",
            planted == "pipe, folder's turn taken" ? "" : turnFile);
        const single_instance::FolderLock::Look look = lock.tryLock();
        QCOMPARE(look.state, state);
        QCOMPARE(lock.isLocked(), state == State::Taken);
        // Where the folder takes no lock, the look is about the stand-in.
        QCOMPARE(look.standIn, planted.startsWith("full folder") && !planted.endsWith("shared"));
        QCOMPARE(look.sharedFolder, planted.endsWith("shared"));
        struct stat after
        {
        };
        QCOMPARE(::lstat(native.constData(), &after), 0);
        const QByteArray taken = QFile::encodeName(look.standIn ? standIn : path);
        if (state == State::Taken) {
            struct stat file;
            QCOMPARE(::lstat(taken.constData(), &file), 0);
            QVERIFY(S_ISREG(file.st_mode));
            // This user's alone: whoever may open it may lock it.
            QCOMPARE(file.st_mode & 07777, mode_t(0600));
            QCOMPARE(file.st_nlink, nlink_t(1));
            QVERIFY2(lockTakers(taken).contains(QCoreApplication::applicationPid()),
                "not held by this process");
        }
        // A file someone else holds, or one with another name, keeps what it
        // is; the lock is on another.
        if (QStringList { "held elsewhere", "hard link", "read", "held to read" }.contains(planted))
            QVERIFY(after.st_ino != before.st_ino);
        if (state != State::Taken || look.standIn) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
        }
        if (state == State::Held && holder > 0) {
            QCOMPARE(look.holder.pid(), qint64(holder));
            QCOMPARE(look.holderUser, ::geteuid());
        }
        if (planted == "link" || planted == "hard link" || planted == "held elsewhere") {
            struct stat kept;
            QCOMPARE(::stat(QFile::encodeName(target).constData(), &kept), 0);
            QCOMPARE(kept.st_ino, targetBefore.st_ino);
            QCOMPARE(kept.st_mode, targetBefore.st_mode);
            QCOMPARE(kept.st_nlink, nlink_t(1));
        }
        if (planted == "link" || planted == "hard link") {
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), targetText);
        }
        if (planted == "held elsewhere")
            QCOMPARE(lockTakers(QFile::encodeName(target)), QList<qint64> { holder });
        lock.unlock();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!lockTakers(taken).contains(QCoreApplication::applicationPid()));
    }
};

QTEST_MAIN(TestStartupGuard)
#include "test_startup_guard.moc"
