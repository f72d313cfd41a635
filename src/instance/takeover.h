#pragma once

// The newest start wins: a new start asks the copy running from its folder to
// quit, waits until it has let go of the folder, and only then reads the
// folder's files.

#include <QString>
#include <QtGlobal>

#include "instance/socket_folders.h"

class QLocalSocket;

namespace single_instance {

class FolderLock;
class Process;

// The process behind a connected socket: its id and user, or -1 for both
// where the system does not say.
struct Peer
{
    qint64 pid = -1;
    qint64 uid = -1;
};
Peer peerOf(const QLocalSocket& socket);
// The process behind a connected socket, held by a handle the system gives
// for it, also where it runs beyond this process's sight (its number is then
// 0); no process where the system gives no handle (Linux before 6.5) and
// does not name it either.
Process peerProcess(const QLocalSocket& socket);

// Connects `client` to the server on `name` and returns the process behind
// it, held by a handle taken at once, where that is another copy of this
// program run by this user; no process, with `client` closed, where nothing
// answers or something else listens there (another user's server, a program
// of this user's own). A copy that is stopped still connects: the system
// queues the connection and names its listener.
Process connectToCopy(QLocalSocket& client, const QString& name, int waitMs = kWaitMs);

enum class Takeover {
    Ready, // this process holds the folder's lock
    ReadyWithoutLock, // the folder takes no lock (read-only): this process holds its stand-in
    NewerStart, // a copy started after this one holds the folder: this one yields
    StillClosing, // a copy was asked to close and has not ended within the wait
    NotAsked, // the holder could not be asked (no copy of this program) and did not let go
    OtherUsersLock, // the lock file is another user's and cannot be taken over
    OtherUsersHolder, // a process of another user holds this user's lock file
    HiddenHolder, // a process /proc hides from this user (another user's) holds the folder
    NoLock, // neither the folder nor its stand-in can be locked, or the folder takes no
            // lock and other users may write to it: no copy runs unguarded
};

// Call before reading any file of `folder`; `lock` is the folder's lock and
// stays taken for the whole run. The process the kernel names as its holder
// is asked to quit where it is a copy of this program run by this user: by
// "exit" where one of the folder's sockets reaches it, else by its system
// quit request, both of which take its quit path. It is asked again whenever
// another copy takes the lock over, until this process holds the lock or a
// holder has had `waitMs` to let go (it does so only after its quit hook has
// saved). Another user's holder cannot be asked, nor one /proc hides from
// this user, and a copy started after this one is left to run. A holder
// beyond this process's sight (it runs outside this start's pid namespace)
// is asked by "exit" where a socket reaches a listener of this user that is
// as unseen, and waited for through the lock; each other unseen listener
// that answers later (a start that took the folder over meanwhile) is a new
// holder, asked and given the whole wait in its turn, or left to run where
// it started after this one. Where the folder takes no lock, this user's
// starts take turns at the lock's stand-in the same way, unless other users
// may write to the folder; where no lock can be had, this start does not
// run. Once this process holds
// a lock, every other copy still listening on the folder's sockets (its lock
// file was removed, or it took the other lock) is asked too, and this start
// reads nothing before each copy it asked has ended.
Takeover takeOver(
    FolderLock& lock, QLocalSocket& client, const QString& folder, int waitMs = kWaitMs);

} // namespace single_instance
