#pragma once

// What /proc tells of a process: when it started, whether it has ended,
// whose it is and which program file it runs.

#include <QtGlobal>

namespace single_instance {

// Whether a live `pid` started after this process did, by the clock that
// counts from boot.
bool startedLater(qint64 pid);

// Gone, or a zombie its parent has not reaped yet.
bool hasEnded(qint64 pid);

// The user a live process runs as; -1 where it is gone.
qint64 ownerOf(qint64 pid);

// Whether `pid` runs this process's program file, known by its device and
// inode however it was reached. A copy whose file was replaced while it runs
// (by an update) runs it too where it ran under this program's name from
// this program's folder.
bool runsThisProgram(qint64 pid);

} // namespace single_instance
