#pragma once

// What /proc tells of a process: when it started, whether it has ended,
// whose it is and which program file it runs.

#include <QString>
#include <QtGlobal>

#include <ctime>

namespace single_instance {

// Whether a live `pid` started after this process did.
bool startedLater(qint64 pid);

// Whether a live `pid` started after the wall-clock time `moment` (a file's
// modification time, say), beyond the coarseness of the clocks involved.
bool startedAfter(qint64 pid, const timespec& moment);

// Gone, or a zombie its parent has not reaped yet.
bool hasEnded(qint64 pid);

// The user a live process runs as; -1 where it is gone.
qint64 ownerOf(qint64 pid);

enum class Origin {
    ThisProgram, // it runs the program file of this process's name in the folder
    Elsewhere, // another program, another folder's, or gone
    Unknown, // another user's process, whose program only that user may read
};
// Whether `pid` is a copy of this program run from `folder`; a program file
// replaced while it runs (by an update) is still the folder's.
Origin originOf(qint64 pid, const QString& folder);

} // namespace single_instance
