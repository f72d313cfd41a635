#pragma once

// The boxes that tell the user why a start does not run.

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

// The text of the box shown where the program's folder has a name that is
// no text, `folder` as it can be shown, and the box itself.
QString folderNameText(const QString& folder);
void showFolderNameNotText(const QString& folder);

} // namespace single_instance
