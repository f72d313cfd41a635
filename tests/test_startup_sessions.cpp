// Copies of one folder find each other whatever session they start from:
// another TMPDIR, another runtime folder or none, a folder under /tmp that
// another user took, a foreign listener on one of the names.

#include "startup_fixture.h"

using namespace startup_test;

class TestStartupSessions : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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
};

QTEST_MAIN(TestStartupSessions)
#include "test_startup_sessions.moc"
