// A start that cannot take its folder over says why in a box, in both
// languages, and does not start.

#include "startup_fixture.h"

using namespace startup_test;

class TestStartupRefusals : public QObject, protected StartupFixture
{
    Q_OBJECT

private slots:
    void init() { initFolder(); }
    void cleanup() { endChildren(); }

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

    // A folder shared by a group (mode 2775) whose lock's path is taken by a
    // folder with something in it: no lock of one user's own can keep
    // another user's copies out, so each user's start refuses with a box
    // naming the lock file, and reads and writes nothing in the folder.
    void aSharedFolderWithoutALockRefuses()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run copies as two users");
        PrivateTmp tmp(foldersOfThisRun());
        if (!tmp.isValid())
            QSKIP("no mount namespace with a /tmp of its own can be made here");
        QVERIFY(handFolderOver(kNobody, kSharedGroup, 02775));
        const QString lock = dir->filePath(single_instance::kLockFileName);
        QVERIFY(QDir().mkpath(lock + "/inside"));

        for (const uid_t user : { kNobody, kThirdUser }) {
            Session session;
            session.user = user;
            session.group = kSharedGroup;
            QCOMPARE(refusal(*startAs(tmp, session)),
                QStringList { single_instance::sharedFolderText(lock) });
        }
        QVERIFY(!QFileInfo::exists(dir->filePath("EQ_systemsetting_file.QVconfig")));
        QVERIFY(!QFileInfo::exists(dir->filePath("Workspace_Config")));
        QVERIFY(QFileInfo::exists(lock + "/inside"));
    }
};

QTEST_MAIN(TestStartupRefusals)
#include "test_startup_refusals.moc"
