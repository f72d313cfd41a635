// What lies at the lock's path when a copy starts: only a copy holding the
// lock file keeps a start out, no lock on anything else decides, and the
// start changes no file but its own lock file.

#include "startup_fixture.h"

using namespace startup_test;

class TestStartupLockPath : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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
};

QTEST_MAIN(TestStartupLockPath)
#include "test_startup_lockpath.moc"
