#pragma once

#include <QString>

// Every file the program keeps lives beside its executable. All paths are
// built from this one directory so tests can point it at a temporary one.
QString appDataDir();
// False where the running program's folder has a name that is no text in
// the encoding of file names (invalid UTF-8): no path of appDataDir() leads
// back to it, so nothing may be written through it. `shown` gets the name
// as it can be shown.
bool appDataDirIsReachable(QString* shown = nullptr);
QString appFilePath(const QString& relative);
void setAppDataDirForTesting(const QString& dir); // empty string restores the default
