#pragma once

// Where the copies of a folder find each other: a socket named after the
// folder, in a folder only this user may enter.

#include <QString>
#include <QStringList>

namespace single_instance {

inline constexpr const char* kServerName = "QuorvelVeskSocket";
inline constexpr int kWaitMs = 30000; // connect, write and read waits on these sockets

// Makes `path` a folder of this user that no one else may enter, or checks the
// one that is there: a folder, not a link, owned by this user, mode 0700.
// Returns false, with the reason in `why`, where it is not.
bool makePrivateFolder(const QString& path, QString* why = nullptr);
// The same check alone, for a folder that is not this program's to make; a
// relative path fails it too.
bool isPrivateFolder(const QString& path, QString* why = nullptr);

// Call first in main, before anything can make a missing runtime folder (Qt
// makes the one XDG_RUNTIME_DIR names while it starts): a runtime folder that
// fails the check is taken out of this process's environment, so the whole
// run passes it over as if it were not set, and a missing one stays missing.
void passOverUnusableRuntimeFolder();

// The folder this user's sockets live in: XDG_RUNTIME_DIR where the session
// sets it to a usable folder (an absolute path that passes the same check),
// else a private folder of the user under /tmp (not TMPDIR, which differs
// between a login session, a terminal and sudo), made when missing. Empty,
// with the reason in `why`, where that folder fails the check.
QString socketFolder(QString* why = nullptr);

// The names a copy running from `folder` (known by its device and inode)
// listens on and a start from it asks: the one in the socket folder and,
// where that is the runtime folder, one in the private folder under /tmp too,
// so starts whose sessions see another runtime folder (or none) still reach
// it. `why` gets the reason a name is missing; empty where there is none.
QStringList serverNamesFor(const QString& folder, QString* why = nullptr);
// The first of them, or an empty string.
QString serverNameFor(const QString& folder, QString* why = nullptr);
// The lock this user's copies of `folder` take where the folder takes none
// (something that is no file at its lock's path, a folder this user may not
// write to): one file in the private folder under /tmp, the same for every
// session of this user whatever runtime folder it sees. The path is given
// whether or not that folder can be used, so a refusal can name it; nothing
// is made here. Empty where `folder` cannot be looked at.
QString standInLockFor(const QString& folder);
// The file beside it whose lock this user's starts from `folder` take in
// turn while each looks at the lock's paths: no other user can hold it.
QString turnFileFor(const QString& folder);

} // namespace single_instance
