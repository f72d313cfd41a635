#pragma once

// The boxes that tell the user why a start does not run.

#include <QString>

#include "instance/folder_lock.h"
#include "instance/takeover.h"

namespace single_instance {

// The box's text, in both languages; `why` is StillClosing, NotAsked,
// HiddenHolder (naming the lock file), OtherUsersLock (the lock file and the
// user it belongs to) or OtherUsersHolder (the lock file, and the user and
// number of the process that holds it).
QString folderInUseText(Takeover why, const QString& lockFile = QString(),
    const QString& user = QString(), qint64 process = 0);
// The box's text where neither the folder's lock file nor its stand-in can be
// locked, naming both.
QString noLockText(const QString& lockFile, const QString& standIn);
// The box's text where the folder's lock file cannot be locked and other
// users may write to the folder, naming the lock file.
QString sharedFolderText(const QString& lockFile);
// The box for `why`, a takeover that did not let this start run, about `lock`.
void showFolderInUse(Takeover why, const FolderLock& lock);

// The text of the box shown where the program's folder has a name that is
// no text, `folder` as it can be shown, and the box itself.
QString folderNameText(const QString& folder);
void showFolderNameNotText(const QString& folder);

} // namespace single_instance
