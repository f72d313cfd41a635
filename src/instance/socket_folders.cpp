#include "instance/socket_folders.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace single_instance {

namespace {

QString privateTmpFolder() { return QStringLiteral("/tmp/QuorvelVesk-%1").arg(::geteuid()); }

// XDG_RUNTIME_DIR where it names a folder that passes the check; empty where
// it is unset or fails it, with the reason in the log.
QString usableRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString unusable;
    if (runtime.isEmpty() || isPrivateFolder(runtime, &unusable))
        return runtime;
    qDebug().noquote() << "runtime folder not used:" << unusable;
    return {};
}

} // namespace

bool makePrivateFolder(const QString& path, QString* why)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The process's umask may have taken more than it should.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        if (why)
            *why = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return isPrivateFolder(path, why);
}

bool isPrivateFolder(const QString& path, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = path + QStringLiteral(": ") + reason;
        return false;
    };
    if (!QDir::isAbsolutePath(path))
        return fail(QStringLiteral("is not an absolute path"));
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return fail(QStringLiteral("is a link"));
    if (!S_ISDIR(info.st_mode))
        return fail(QStringLiteral("is not a folder"));
    if (info.st_uid != ::geteuid())
        return fail(QStringLiteral("belongs to another user"));
    if ((info.st_mode & 07777) != 0700)
        return fail(QStringLiteral("has mode %1, not 700").arg(info.st_mode & 07777, 0, 8));
    return true;
}

void passOverUnusableRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && usableRuntimeFolder().isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
}

QString socketFolder(QString* why)
{
    const QString runtime = usableRuntimeFolder();
    if (!runtime.isEmpty())
        return QDir::cleanPath(runtime);
    const QString own = privateTmpFolder();
    return makePrivateFolder(own, why) ? own : QString();
}

namespace {

// The socket's file name for `folder`, known by its device and inode however
// it is reached (a link, a bind mount); a digest keeps the name well inside a
// socket address's 107 bytes. Empty where the folder cannot be looked at.
QString socketFileFor(const QString& folder, QString* why)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        if (why)
            *why = folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    const QByteArray id
        = QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino));
    return QStringLiteral("%1-%2").arg(QLatin1String(kServerName),
        QLatin1String(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(16)));
}

} // namespace

QStringList serverNamesFor(const QString& folder, QString* why)
{
    const QString file = socketFileFor(folder, why);
    if (file.isEmpty())
        return {};
    QStringList names;
    const QString sockets = socketFolder(why);
    if (!sockets.isEmpty())
        names << sockets + QLatin1Char('/') + file;
    const QString own = privateTmpFolder();
    if (sockets != own && makePrivateFolder(own, why))
        names << own + QLatin1Char('/') + file;
    return names;
}

QString serverNameFor(const QString& folder, QString* why)
{
    return serverNamesFor(folder, why).value(0);
}

namespace {

// The file named after `folder` with `suffix` in the private folder under /tmp.
QString privateFileFor(const QString& folder, const QString& suffix)
{
    const QString file = socketFileFor(folder, nullptr);
    return file.isEmpty() ? file : privateTmpFolder() + QLatin1Char('/') + file + suffix;
}

} // namespace

QString standInLockFor(const QString& folder)
{
    return privateFileFor(folder, QStringLiteral(".lock"));
}

QString turnFileFor(const QString& folder)
{
    return privateFileFor(folder, QStringLiteral(".turn"));
}

} // namespace single_instance
