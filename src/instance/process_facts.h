#pragma once

// What the system tells of a process: whether it has ended, whose it is,
// which program file it runs and whether it started after this one. A
// process is held by a handle the system gives (a pidfd) from the moment it
// is named: every fact read of it and every signal sent to it reaches that
// process, or nothing once it has ended, never another that was given its
// number since.

#include <QDeadlineTimer>
#include <QtGlobal>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace single_instance {

class Process
{
public:
    // No process.
    Process() = default;
    // The process that has the number `pid` now; no process where none has
    // it (or the system gives no handle: Linux before 5.3).
    static Process named(qint64 pid);
    // The process behind the handle `pidfd`, which it takes over; `pid` is
    // its number here, 0 where it runs beyond this process's sight (another
    // pid namespace): then only the handle tells of it, which is enough to
    // wait for its end and to tell which of two processes started first.
    static Process adopted(int pidfd, qint64 pid);

    bool isValid() const { return m_handle != nullptr; }
    qint64 pid() const { return m_pid; }
    // The same process, not only the same number.
    bool operator==(const Process& other) const;

    // Gone, or a zombie its parent has not reaped yet; so is no process.
    bool hasEnded() const;
    // Waits until it has ended; false where it still runs at `deadline`.
    bool waitForEnd(QDeadlineTimer deadline) const;
    // Sends it the system's quit request (SIGTERM); false where it has ended.
    bool requestQuit() const;

    // The user it runs as; none where it has ended, or where /proc hides it
    // from this user (mounted hidepid), which /proc never does to a user's
    // own processes.
    std::optional<uid_t> owner() const;
    // Whether it runs this process's program file, known by its device and
    // inode however it was reached. A copy whose file was replaced while it
    // runs (by an update) runs it too where it ran under this program's name
    // from this program's folder.
    bool runsThisProgram() const;
    // Whether it started after this process did.
    bool startedLater() const;
    // Whether it may write to the file that `file` describes: by the file's
    // mode, as its owner, a member of its group or anyone, or as a process
    // that may write to any file (root). True where its facts cannot be
    // read: only a process known to lack the right is no writer.
    bool mayWrite(const struct stat& file) const;

private:
    qint64 m_pid = 0;
    // The pidfd, closed with the last copy of the handle.
    std::shared_ptr<const int> m_handle;
};

} // namespace single_instance
