#pragma once

// The newest start wins: a new start asks the copy running from its folder to
// quit, waits until it has let go of the folder, and only then reads the
// folder's files.

#include <QString>
#include <QtGlobal>

#include "app/socket_folders.h"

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

// Sends "exit" to a running instance of this user, if there is one, and waits
// (bounded) until it has stopped listening, so its quit hook has finished
// rewriting the files this instance is about to read. Returns true when an
// instance was found and asked. The socket stays open until `client` is
// destroyed.
bool askRunningInstanceToExit(
    QLocalSocket& client, const QString& name, int goneWaitMs = kGoneWaitMs);

enum class Takeover {
    Ready, // this process holds the folder's lock
    ReadyWithoutLock, // the folder takes no lock (read-only); only the name tells of others
    NewerStart, // a copy started after this one holds the folder: this one yields
    StillClosing, // the holder was asked to close and still holds the folder
    NotAsked, // the holder could not be asked (another user's, or not answering)
};

// Call before reading any file of `folder`; `lock` is the folder's lock file
// and stays locked for the whole run. Whoever holds it is sent "exit", and
// asked again whenever another copy takes the lock, until this process holds
// it or a holder has had `waitMs` to let go: it does so only after its quit
// hook has saved. A lock whose process is gone or is not this program from
// this folder is taken over at once, under a turn that racing starts share,
// and only while it still holds the record that was judged. Once this
// process holds the lock, a copy of this folder still listening on its names
// (its lock file was removed under it) is asked too, and waited for until it
// has ended. Where the folder takes no lock (it is read-only) the names alone
// are asked, as askRunningInstanceToExit does.
Takeover takeOver(
    QLockFile& lock, QLocalSocket& client, const QString& folder, int waitMs = kWaitMs);

} // namespace single_instance
