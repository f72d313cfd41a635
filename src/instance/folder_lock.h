#pragma once

// The folder's lock: a lock the kernel keeps on one file beside the program's
// files for as long as the process that took it keeps that file open. Whoever
// holds it holds the folder, and the kernel names that process; what the
// file holds, how old it is and the path it is reached by decide nothing.
// Only an exclusive lock taken by a process that may write to the file is a
// copy's: a process holding a shared one (a reader, of any user), or one that
// may not write to the file, decides nothing. The lock file is this user's
// alone, and no other file is ever changed. Where the folder takes no lock, a
// lock of this user's own stands in for it, unless other users may write to
// the folder too; where neither can be had, there is no lock.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

#include "instance/process_facts.h"

namespace single_instance {

inline constexpr const char* kLockFileName = "QuorvelVesk.lock";

class FolderLock
{
public:
    enum class State {
        Taken, // this process holds the lock
        Held, // `holder` holds it (no process where the kernel cannot name it)
        NoLock, // neither the folder nor its stand-in can be locked
        OtherUsersFile, // `fileOwner`'s file this user may not remove, or may not open and cannot
                        // judge
        Looking, // another start of this user is looking at the path: look again
    };
    struct Look
    {
        State state = State::NoLock;
        Process holder;
        // The user the holder runs as (none, -1, where /proc hides it).
        uid_t holderUser = uid_t(-1);
        // The owner of the file that was judged (none, -1, where there was none).
        uid_t fileOwner = uid_t(-1);
        // The holder runs but /proc hides it: it is no process of this user's.
        bool hidden = false;
        // The lock is the stand-in of a folder that takes none.
        bool standIn = false;
        // The folder takes no lock and other users may write to it: no lock
        // of this user's alone can keep their copies out.
        bool sharedFolder = false;
    };

    // `path` is the lock file beside the program's files; `standIn`, where
    // given, a lock file in a private folder of this user's (made where
    // missing) that is locked where the folder takes no lock, so that this
    // user's starts still take turns. `turn`, where given, is a file in that
    // private folder whose lock orders this user's starts as each looks at
    // the paths: no other user can hold it. Without it, or where that folder
    // cannot be used, the folder itself is locked for the turn, which anyone
    // who may read the folder can hold too.
    explicit FolderLock(
        const QString& path, const QString& standIn = QString(), const QString& turn = QString());
    ~FolderLock()
    {
        if (!m_kept)
            unlock();
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // One look at the path, taking the lock where no one holds it; it never
    // waits. Anything at the path that is not the lock file (no file, or a
    // file with another name besides) is removed first, and so is a file no
    // one holds that this user may not write to or even read (another
    // user's) or that only readers or processes that may not write to it
    // hold, so that a lock file of this user's alone (mode 0600) takes its
    // place; one of this user's with wider bits is narrowed to that.
    Look tryLock();
    // The last look's answer.
    const Look& lastLook() const { return m_look; }
    bool isLocked() const { return m_file.isLocked() || m_standIn.isLocked(); }
    // Lets go of the lock; the file stays, free to the next start.
    void unlock();
    // The running copy keeps the lock until its process ends, however it
    // ends: the system lets go of it only then, after the last of the copy's
    // work, so no start takes the folder from a copy still finishing.
    void keepUntilExit() { m_kept = true; }
    // The folder's lock file, and the one that stands in for it.
    const QString& fileName() const { return m_file.path; }
    const QString& standInFileName() const { return m_standIn.path; }
    // The one of them the last look's answer is about.
    const QString& lookedAt() const { return m_look.standIn ? m_standIn.path : m_file.path; }

    // What one look found at a path: the entry's kind, owner, links and
    // inode, and the mount it lies on, all of one moment.
    struct Entry
    {
        struct stat about
        {
        };
        quint64 mount = 0;
    };

private:
    struct File
    {
        explicit File(const QString& path);
        bool isLocked() const { return fd >= 0; }
        Look tryLock();
        std::optional<Look> lookOnce();
        std::optional<Look> holderOf(const Entry& file) const;
        std::optional<Look> remove(const Entry& judged);
        std::optional<Look> judgeUnopened(const Entry& judged);
        void unlock();

        QString path;
        QByteArray native;
        int fd = -1;
    };

    File m_file;
    File m_standIn;
    QString m_turn;
    bool m_turnFallbackTold = false;
    bool m_kept = false;
    Look m_look;
};

} // namespace single_instance
