#pragma once

// The newest start wins: a new start asks the copy running from its folder to
// quit, waits until it has let go of the folder, and only then reads the
// folder's files.

#include <QString>
#include <QtGlobal>

#include "instance/socket_folders.h"

class QLocalSocket;
class QLockFile;

namespace single_instance {

inline constexpr int kGoneWaitMs = 10000; // how long the old instance may take to quit

// The process behind a connected socket: its id and user, or -1 for both
// where the system does not say.
struct Peer
{
    qint64 pid = -1;
    qint64 uid = -1;
};
Peer peerOf(const QLocalSocket& socket);

// Sends "exit" to a copy of this program from `folder` run by this user that
// listens on `name`, if there is one, and waits (bounded) until it has
// stopped listening, so its quit hook has finished rewriting the files this
// instance is about to read. Anything else listening there is sent nothing.
// Returns true when a copy was found and asked. The socket stays open until
// `client` is destroyed.
bool askRunningInstanceToExit(
    QLocalSocket& client, const QString& name, const QString& folder, int goneWaitMs = kGoneWaitMs);

enum class Takeover {
    Ready, // this process holds the folder's lock
    ReadyWithoutLock, // the folder takes no lock (read-only); only the name tells of others
    NewerStart, // a copy started after this one holds the folder: this one yields
    StillClosing, // the holder was asked to close and still holds the folder
    NotAsked, // the holder could not be asked (not answering)
    OtherUsersLock, // the lock file is another user's and cannot be taken over
};

// Call before reading any file of `folder`; `lock` is the folder's lock file
// and stays locked for the whole run. Whoever holds it is asked to quit, and
// asked again whenever another copy takes the lock, until this process holds
// it or a holder has had `waitMs` to let go: it does so only after its quit
// hook has saved. It is sent "exit" where a socket reaches it, else its
// system quit request (SIGTERM), and this start reads nothing before every
// copy it asked has ended. A lock whose process is gone, started after the
// lock was written, or is not this program from this folder is taken over at
// once, whoever's it is, under a turn that racing starts share, and only
// while it is still the file that was judged; anything but a file at the
// lock's path is removed, and where it cannot be, this process goes on
// without the lock. Once this process holds the lock, a copy of this folder
// still listening on its names (its lock file was removed under it) is asked
// too. Where the folder takes no lock (it is read-only) the names alone are
// asked, as askRunningInstanceToExit does.
Takeover takeOver(
    QLockFile& lock, QLocalSocket& client, const QString& folder, int waitMs = kWaitMs);

} // namespace single_instance
