#pragma once

// The box that tells the user why a start does not run.

#include <QString>

#include "app/takeover.h"

namespace single_instance {

// The box's text, in both languages; `why` is StillClosing or NotAsked.
QString folderInUseText(Takeover why);
void showFolderInUse(Takeover why);

} // namespace single_instance
