// What lies at the lock's path when a copy starts, whose it is and who
// holds it: only a copy of this user's program keeps a start out, and the
// start changes no file but its own lock file.

#include "startup_fixture.h"

using namespace startup_test;

class TestStartupLockPath : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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
    // removed, and so is a second name of another file of the user's (a hard
    // link: that file keeps its mode and what it holds); where it cannot be
    // (a folder with a file in it), the start goes on without the lock. A
    // process that holds only a shared lock on the file (a reader, of this
    // user or of another where earlier versions left it readable to all) is
    // no copy: the file is made anew. Either way the new window is up well
    // within the wait a holder gets, one copy runs after, no box shows, and
    // the lock file is this user's alone.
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
        QTest::newRow("a second name of a file of this user's") << "hard link";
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
            reader = holdLockToRead(lock, otherUser ? kNobody : uid_t(-1));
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
        const QString notes = dir->filePath("notes.txt");
        if (planted == "hard link") {
            QFile file(notes);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("my notes\n") > 0);
            file.close();
            QCOMPARE(::chmod(QFile::encodeName(notes).constData(), 0644), 0);
            QCOMPARE(::link(QFile::encodeName(notes).constData(), native.constData()), 0);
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
        QCOMPARE(std::count_if(programs.cbegin(), programs.cend(),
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
        if (planted == "hard link") {
            struct stat kept;
            QCOMPARE(::stat(QFile::encodeName(notes).constData(), &kept), 0);
            QCOMPARE(kept.st_mode & 07777, mode_t(0644));
            QCOMPARE(kept.st_nlink, nlink_t(1));
            QFile file(notes);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("my notes\n"));
        }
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
    // holds it, never that the user does. A start in a pid namespace of its
    // own, whose list of locks leaves out the copy outside, does not judge
    // a file it may not read: it leaves the file to the running copy.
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
        QTest::newRow("by a copy still running, seen from a pid namespace of its own")
            << "running, inside" << false;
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
        QVERIFY(left == "sticky" ? handFolderOver(0, 0, 01777)
                                 : handFolderOver(kNobody, kNobody, 0700));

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

        Session nobody;
        nobody.user = kNobody;
        nobody.pidNamespace = left.endsWith("inside");
        QProcess* users = startAs(tmp, nobody);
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
        QCOMPARE(refusal(*users),
            QStringList { left.endsWith("own file")
                    ? single_instance::folderInUseText(
                        single_instance::Takeover::HiddenHolder, lock)
                    : single_instance::folderInUseText(
                        single_instance::Takeover::OtherUsersLock, lock, "root") });
        QVERIFY(!log(*users).contains("asked the copy"));
        // At once: another user's copy cannot be asked, so there is nothing to
        // wait for.
        QVERIFY(!log(*users).contains("within the wait"));
        if (left.startsWith("running")) {
            QVERIFY(!log(*roots).contains(takenLine("exit")));
            QCOMPARE(lockHolder(), roots->processId());
            QVERIFY(send("exit", name()));
            QVERIFY_ENDS_CLEANLY(*roots);
        }
    }

    // Another user who may only read the program's folder holds a lock on
    // the folder itself, as any reader of it may (flock -s on it). Starts
    // take their turns to replace what lies at the lock's path at a lock no
    // other user can hold: the user's start replaces the lock file a killed
    // copy of root's left, or a pipe, and runs well within the wait a holder
    // gets; no box shows.
    void aLockOnTheFolderDecidesNothing_data()
    {
        QTest::addColumn<QString>("left");
        QTest::newRow("the lock file of a killed copy of root's") << "root's";
        QTest::newRow("a pipe") << "pipe";
    }
    void aLockOnTheFolderDecidesNothing()
    {
        QFETCH(QString, left);
        if (::geteuid() != 0)
            QSKIP("only root can run copies as two users and lock as a third");
        PrivateTmp tmp(foldersOfThisRun());
        if (!tmp.isValid())
            QSKIP("no mount namespace with a /tmp of its own can be made here");
        QVERIFY(handFolderOver(kNobody, kNobody, 0755));
        const QByteArray native = QFile::encodeName(dir->filePath(single_instance::kLockFileName));
        if (left == "pipe")
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        else
            QVERIFY(killedCopyOfRoot(tmp));
        pid_t reader = holdLockToRead(dir->path(), kThirdUser);
        const auto endReader = qScopeGuard([&reader] { endProcess(reader); });
        QVERIFY(reader > 0);

        QElapsedTimer took;
        took.start();
        QProcess* users = startAsNobody(tmp);
        QVERIFY2(waitServing(*users, nobodysName(tmp)), log(*users).right(2000).constData());
        QVERIFY2(took.elapsed() < single_instance::kWaitMs,
            "the start waited out the wait a holder gets");
        QCOMPARE(shownBoxes(*users), QStringList());
        QCOMPARE(lockHolder(), users->processId());
        struct stat made;
        QCOMPARE(::lstat(native.constData(), &made), 0);
        QVERIFY(S_ISREG(made.st_mode));
        QCOMPARE(made.st_uid, kNobody);
        QVERIFY(send("exit", nobodysName(tmp)));
        QVERIFY_ENDS_CLEANLY(*users);
    }

    // The user's own lock file is held by a process of another user. One
    // that may not write to the file (it opened the file to read it, as the
    // mode an earlier version gave lets anyone) is no copy: the user's start
    // makes the file anew and runs. One that may (root, locking the file by
    // hand or running a copy from the user's folder) keeps the start out at
    // once, and the box says which process of which user holds the lock
    // file, not that the user's own file belongs to another.
    void anotherUsersProcessHoldsTheUsersFile_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("a process of another user that may only read it") << "reader";
        QTest::newRow("root, locking it by hand") << "root";
        QTest::newRow("a copy of root's") << "root's copy";
    }
    void anotherUsersProcessHoldsTheUsersFile()
    {
        QFETCH(QString, holder);
        if (::geteuid() != 0)
            QSKIP("only root can run copies and hold locks as other users");
        PrivateTmp tmp(foldersOfThisRun());
        if (!tmp.isValid())
            QSKIP("no mount namespace with a /tmp of its own can be made here");
        QVERIFY(handFolderOver(kNobody, kNobody, 0755));
        const QString lock = dir->filePath(single_instance::kLockFileName);
        const QByteArray native = QFile::encodeName(lock);
        QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
        QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(native.constData(), holder == "reader" ? 0644 : 0600), 0);
        struct stat before;
        QCOMPARE(::stat(native.constData(), &before), 0);

        pid_t locker = 0;
        const auto endLocker = qScopeGuard([&locker] { endProcess(locker); });
        QProcess* roots = nullptr;
        if (holder == "root's copy") {
            roots = start({}, {}, {}, { tmp.mountNamespace() });
            QVERIFY2(waitServing(*roots, name()), log(*roots).right(2000).constData());
        } else {
            locker = holdLockToRead(lock, holder == "reader" ? kThirdUser : uid_t(-1), LOCK_EX);
            QVERIFY(locker > 0);
        }
        const qint64 holding = roots ? roots->processId() : locker;
        QCOMPARE(lockHolder(), holding);

        QProcess* users = startAsNobody(tmp);
        if (holder == "reader") {
            QVERIFY2(waitServing(*users, nobodysName(tmp)), log(*users).right(2000).constData());
            QCOMPARE(shownBoxes(*users), QStringList());
            QCOMPARE(lockHolder(), users->processId());
            struct stat made;
            QCOMPARE(::stat(native.constData(), &made), 0);
            QVERIFY(made.st_ino != before.st_ino);
            QCOMPARE(made.st_uid, kNobody);
            QCOMPARE(made.st_mode & 07777, mode_t(0600));
            QVERIFY(send("exit", nobodysName(tmp)));
            QVERIFY_ENDS_CLEANLY(*users);
            return;
        }
        QCOMPARE(refusal(*users),
            QStringList { single_instance::folderInUseText(
                single_instance::Takeover::OtherUsersHolder, lock, userName(0), holding) });
        QVERIFY(!log(*users).contains("within the wait"));
        QCOMPARE(lockHolder(), holding);
        if (roots) {
            QVERIFY(!log(*roots).contains(takenLine("exit")));
            QVERIFY(send("exit", name()));
            QVERIFY_ENDS_CLEANLY(*roots);
        }
    }

    // Another user's start changes what lies at the lock's path while the
    // user's start looks at it (stopped there, as slow as a busy machine may
    // make it), in a folder both may write to. A file made where the start
    // found nothing is looked at before the start goes on: a copy of root's
    // holds it, and the box says whose the file is; the start does not run
    // beside it. A stale file the start was judging, replaced meanwhile by
    // another user's start with a file of its own, is judged anew: the box
    // names the user of the file it judged, not the one who left the old one.
    void aPathThatChangesWhileAStartLooks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a copy of root's makes the file the start found missing") << "made";
        QTest::newRow("another user's start replaces the stale file the start judges")
            << "replaced";
    }
    void aPathThatChangesWhileAStartLooks()
    {
        QFETCH(QString, change);
        if (::geteuid() != 0)
            QSKIP("only root can run copies as three users");
        PrivateTmp tmp(foldersOfThisRun());
        if (!tmp.isValid())
            QSKIP("no mount namespace with a /tmp of its own can be made here");
        QVERIFY(handFolderOver(kNobody, kSharedGroup, 02775));
        const QString lock = dir->filePath(single_instance::kLockFileName);
        if (change == "replaced")
            QVERIFY(killedCopyOfRoot(tmp));

        QProcessEnvironment stopped;
        stopped.insert("LD_PRELOAD", STEPS_PRELOAD_PATH);
        stopped.insert("QV_STOP_BEFORE", (change == "made" ? "open:" : "statx:") + lock);
        Session user;
        user.user = kNobody;
        user.group = kSharedGroup;
        QProcess* slow = startAs(tmp, user, {}, stopped);
        QTRY_VERIFY_WITH_TIMEOUT(
            isStopped(slow->processId()) || slow->state() == QProcess::NotRunning, kDeadline);
        QVERIFY2(isStopped(slow->processId()), log(*slow).right(2000).constData());

        QProcess* other = nullptr;
        QString otherName;
        if (change == "made") {
            other = start({}, {}, {}, { tmp.mountNamespace() });
            otherName = name();
        } else {
            Session third;
            third.user = kThirdUser;
            third.group = kSharedGroup;
            other = startAs(tmp, third);
            otherName = nameAs(tmp, kThirdUser);
        }
        QVERIFY2(waitServing(*other, otherName), log(*other).right(2000).constData());
        QCOMPARE(::kill(pid_t(slow->processId()), SIGCONT), 0);

        QCOMPARE(refusal(*slow),
            QStringList {
                single_instance::folderInUseText(single_instance::Takeover::OtherUsersLock, lock,
                    userName(change == "made" ? 0 : kThirdUser)) });
        QCOMPARE(lockHolder(), other->processId());
        QVERIFY(send("exit", otherName));
        QVERIFY_ENDS_CLEANLY(*other);
    }
};

QTEST_MAIN(TestStartupLockPath)
#include "test_startup_lockpath.moc"
