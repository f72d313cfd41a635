/*
 * Resolves the one folder every stored file lives in. That folder is a test override when one is
 * set, otherwise the executable's folder. It also checks whether the executable folder's raw name
 * survives a round trip through the file-name encoding.
 */
#include "store/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString appDataDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

bool appDataDirIsReachable(QString* shown)
{
    char exe[4096];
    // `readlink` does not add a terminating null, so only `length` bytes are used.
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe);
    // With an override set, or when the link cannot be read, nothing can be checked and the folder
    // is taken as reachable.
    if (!overrideDir().isEmpty() || length <= 0)
        return true;
    const QByteArray path(exe, length);
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    if (shown)
        *shown = QFile::decodeName(folder);
    // A folder name with bytes that are invalid in the encoding decodes to different characters.
    // Re-encoding those characters gives other bytes, so the comparison fails.
    return QFile::encodeName(QFile::decodeName(folder)) == folder;
}

QString appFilePath(const QString& relative) { return QDir(appDataDir()).filePath(relative); }

void setAppDataDirForTesting(const QString& dir) { overrideDir() = dir; }
