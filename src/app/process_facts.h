#pragma once

// What /proc tells of a process: when it started, whether it has ended,
// whose it is and which program file it runs.

#include <QString>
#include <QtGlobal>

namespace single_instance {

// Whether a live `pid` started after this process did.
bool startedLater(qint64 pid);

// Gone, or a zombie its parent has not reaped yet.
bool hasEnded(qint64 pid);

// The user a live process runs as; -1 where it is gone.
qint64 ownerOf(qint64 pid);

enum class Origin {
    ThisFolder, // its program file lies in the folder
    Elsewhere, // another folder's program, or gone
    Unknown, // another user's process, whose program only that user may read
};
Origin originOf(qint64 pid, const QString& folder);

} // namespace single_instance
