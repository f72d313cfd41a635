// The newest start wins: a start from a folder where a copy runs asks that
// copy to quit and reads the folder's files only once it has ended and
// saved, and only the exact word ends a copy.

#include "startup_fixture.h"

using namespace startup_test;

class TestStartup : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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
            named = programs.emplace_back(std::make_unique<QProcess>()).get();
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
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
