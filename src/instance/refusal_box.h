#pragma once

// The box that tells the user why a start does not run.

#include <QString>

#include <sys/types.h>

#include "instance/takeover.h"

namespace single_instance {

// The box's text, in both languages; `why` is StillClosing, NotAsked or
// OtherUsersLock, which names the lock file and the user that keeps it.
QString folderInUseText(
    Takeover why, const QString& lockFile = QString(), const QString& owner = QString());
// The box for `why`, about the lock file at `lockFile` that `owner` keeps.
void showFolderInUse(Takeover why, const QString& lockFile, uid_t owner);

} // namespace single_instance
