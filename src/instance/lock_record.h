#pragma once

// The folder's lock file: the record a running copy writes into it, whose
// copy that record names, and the removal of a lock no live copy holds.

#include <QByteArray>
#include <QString>

#include <memory>

#include <sys/types.h>

class QLockFile;

namespace single_instance {

inline constexpr const char* kLockFileName = "QuorvelVesk.lock";

// Test seam: this many milliseconds pass between a start re-reading a lock it
// judged stale and removing it, so a test can race two starts there.
inline constexpr const char* kStaleLockDelayVariable = "QV_STALE_LOCK_DELAY_MS";

// What lies at the lock's path and, for a file, the process that wrote it, as
// its record says: its id, program and host, a line each, then the
// machine's and the boot's ids.
struct LockRecord
{
    enum class File {
        Missing,
        Regular,
        Unreadable, // a file this user may not read
        Other, // a pipe, a link, a folder: nothing a start writes
    };
    File file = File::Missing;
    // Which file it is: a new one may get the freed inode of the old, but
    // then holds another record, or is of another type.
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;
    uid_t owner = 0;
    timespec written {}; // when it was last written, on the wall clock
    QByteArray text; // a regular file's whole text, as read
    qint64 pid = 0; // 0 where the record is empty or not yet whole
    QString host;

    // A start makes the file first and writes its record after: only a
    // record whose host line is ended is whole, and only a whole one is
    // judged.
    bool isWhole() const { return pid > 0; }
    // The same file at the path, holding the same record.
    bool operator==(const LockRecord& other) const
    {
        return file == other.file && device == other.device && inode == other.inode
            && type == other.type && text == other.text;
    }
};

// Looks at what lies at `path` without waiting on it (a pipe no one writes
// to would block a plain read for ever); a file's record and owner come from
// one opening, so both are of the same file.
LockRecord readLockRecord(const QString& path);

// Whose lock a whole record is, seen from a start of this program from
// `folder`.
enum class Holder {
    Stale, // gone, or a process that cannot have written the lock
    Ours, // this program from this folder, run by this user, started before this one
    Newer, // the same, started after this one
    OtherUser, // a live holder of another user: it cannot be asked
    Remote, // on another host: nothing here can tell
};
Holder judge(const LockRecord& record, const QString& folder);

enum class Removal {
    Removed,
    Kept, // it is held by a live process, was replaced, or another start is removing it
    Denied, // this user may not remove it from the folder
};
// Removes what lies at `path` only while it is still the file that was
// judged (the same device and inode, holding the same record) and no live
// process keeps it locked.
Removal removeJudgedLock(const QString& path, const LockRecord& judged);

// The name of the user a file at `path` belongs to, or its number.
QString ownerName(const QString& path);

// Ends the folder's lock at the end of the run. A copy whose lock file was
// removed under it, and made anew by a newer start, leaves that file alone.
void letGo(std::unique_ptr<QLockFile>& lock);

} // namespace single_instance
