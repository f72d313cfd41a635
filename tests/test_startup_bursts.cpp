// Starts in quick succession, or at the same moment, over one folder: one
// copy is left, the newest, and no box shows.

#include "startup_fixture.h"

using namespace startup_test;

class TestStartupBursts : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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
    // Starts each in a pid namespace of its own see neither each other nor
    // the copy outside: each asks every new holder it reaches through the
    // sockets in its turn and steps aside for a newer one, so the newest
    // still wins and none waits for a copy it never asked.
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
        QTest::newRow(
            "six, 0.15 s apart, each in a pid namespace of its own, beside a copy outside")
            << 6 << 150 << "pid namespaces";
    }
    void quickStartsLeaveTheNewest()
    {
        QFETCH(int, starts);
        QFETCH(int, apartMs);
        QFETCH(QString, where);
        if (where == "no lock")
            QVERIFY(QDir().mkpath(dir->filePath(single_instance::kLockFileName) + "/inside"));
        if (where == "pid namespaces" && ::geteuid() != 0)
            QSKIP("only root can make a pid namespace with a /proc of its own");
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
            Session inside;
            inside.pidNamespace = where == "pid namespaces" && i > 0;
            return tmp
                ? startAsNobody(*tmp, i % 2 ? QStringList { "XDG_RUNTIME_DIR" } : QStringList())
                : start({}, {}, {}, inside);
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
        QCOMPARE(single_instance::peerOf(client).pid, newest->property("pid").toLongLong());
        client.abort();
        QVERIFY(!keptOut(*newest));
        QVERIFY(send("exit", common));
        QVERIFY_ENDS_CLEANLY(*newest);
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
};

QTEST_MAIN(TestStartupBursts)
#include "test_startup_bursts.moc"
