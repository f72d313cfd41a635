// Copies of other users and their lock files: only a copy of this user's
// program keeps a start out without a box; a process of another user that
// may write to the lock file keeps it out with a box saying whose it is.

#include "startup_fixture.h"

using namespace startup_test;

class TestStartupUsers : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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

QTEST_MAIN(TestStartupUsers)
#include "test_startup_users.moc"
