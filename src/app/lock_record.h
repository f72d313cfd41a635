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

// The process that wrote the lock, as the lock records it: its id, program
// and host, a line each, then the machine's and the boot's ids.
struct LockRecord
{
    QByteArray text; // the file's whole text, as read
    qint64 pid = 0; // 0 where the record is missing, empty or not yet whole
    QString host;
    uid_t owner = 0; // the lock file's
    // A start makes the file first and writes its record after: only a
    // record whose host line is ended is whole, and only a whole one is
    // judged.
    bool isWhole() const { return pid > 0; }
    bool operator==(const LockRecord& other) const { return text == other.text; }
};

// Reads record and owner from one opening, so both are of the same file.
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

// Removes the lock file at `path` only while it still holds `judged` and no
// live process keeps it locked; true where it did.
bool removeJudgedLock(const QString& path, const LockRecord& judged);

// Ends the folder's lock at the end of the run. A copy whose lock file was
// removed under it, and made anew by a newer start, leaves that file alone.
void letGo(std::unique_ptr<QLockFile>& lock);

} // namespace single_instance
