/*
 * Builds the two-language texts of the warning boxes that refuse a start, and shows them.
 * `folderInUseText` picks one text per `Takeover` reason and fills in the lock file, user and
 * process number that reason names. `showFolderInUse` reads the lock's last look to choose the
 * text and the user to name, and turns a user id into a name. Each box is run modally with a
 * single Ok button.
 */
#include "instance/refusal_box.h"

#include <QMessageBox>

#include <pwd.h>

#include "widgets/message_box.h"
#include "widgets/modal_seam.h"

namespace single_instance {

// Four reasons are checked in turn. Any other reason, `NotAsked` included, gets the closing text,
// which takes no arguments.
QString folderInUseText(Takeover why, const QString& lockFile, const QString& user, qint64 process)
{
    // Only this text fills all three: `%3` gets the process number in decimal, so process 4242
    // shows as "4242".
    if (why == Takeover::OtherUsersHolder)
        return QStringLiteral(
            "QuorvelVesk does not start: the lock file of this folder, %1, is held by a process "
            "of another user (%2, process %3). Have that user close the copy they run from this "
            "folder, then start the program again.\n\n"
            "本程序不启动：本文件夹中的文件 %1 被其他用户（%2）的程序（进程 %3）使用。"
            "请其他用户关闭其运行的程序后，重新启动本程序。")
            .arg(lockFile, user, QString::number(process));
    if (why == Takeover::OtherUsersLock)
        return QStringLiteral(
            "QuorvelVesk does not start: the lock file of this folder, %1, belongs to another "
            "user (%2) and cannot be taken over. Have that user close the copy they run from "
            "this folder or remove the file, then start the program again.\n\n"
            "本程序不启动：本文件夹中的文件 %1 是其他用户（%2）的，无法使用。"
            "请其他用户关闭其运行的程序或删除文件后，重新启动本程序。")
            .arg(lockFile, user);
    if (why == Takeover::HiddenHolder)
        return QStringLiteral(
            "QuorvelVesk does not start: the lock file of this folder, %1, is held by a process "
            "of another user that the system hides. Have that user close the copy they run from "
            "this folder, then start the program again.\n\n"
            "本程序不启动：本文件夹中的文件 %1 被其他用户的程序使用（系统不显示其进程）。"
            "请其他用户关闭其运行的程序后，重新启动本程序。")
            .arg(lockFile);
    // Like the fallback below, this text has no placeholders, so the lock file and user passed
    // with it do not appear in the box.
    if (why == Takeover::StillClosing)
        return QStringLiteral(
            "QuorvelVesk is running from this folder. It was asked to close and is still "
            "closing. Start the program again in a moment.\n\n"
            "本文件夹中运行的程序已被请求关闭，目前在关闭中。请过一会后重新启动本程序。");
    return QStringLiteral(
        "QuorvelVesk is already running from this folder and did not close. So that no preset "
        "is lost, this copy does not start. Close the running copy (it may belong to another "
        "user), then start the program again.\n\n"
        "本文件夹中已有程序在运行，未关闭。为不丢失配置，本程序不启动。"
        "请关闭已在运行的程序（或其他用户的程序）后重新启动。");
}

QString noLockText(const QString& lockFile, const QString& standIn)
{
    return QStringLiteral(
        "QuorvelVesk does not start: it can lock neither %1 nor %2, so it cannot keep a second "
        "copy from running from this folder on the same files. Remove what is in the way on "
        "either path (ask the administrator where another user made it), or run the program "
        "from a folder you may write to, then start it again.\n\n"
        "本程序不启动：无法使用文件 %1 或 %2，无法确定本文件夹中是否有其他程序在运行。"
        "为不丢失配置，本程序不启动。请删除其中的文件夹，或在其他文件夹中运行本程序。")
        .arg(lockFile, standIn);
}

QString sharedFolderText(const QString& lockFile)
{
    return QStringLiteral(
        "QuorvelVesk does not start: it cannot lock %1, and other users may write to this "
        "folder, so no lock of yours alone can keep their copies from running from it on the "
        "same files. Remove what is in the way on that path, then start the program again.\n\n"
        "本程序不启动：无法使用文件 %1，其他用户可写入本文件夹，"
        "无法确定本文件夹中是否有其他用户的程序在运行。为不丢失配置，本程序不启动。"
        "请删除其中的文件夹后重新启动本程序。")
        .arg(lockFile);
}

QString folderNameText(const QString& folder)
{
    return QStringLiteral(
        "QuorvelVesk does not start: the name of its folder, %1, is not valid text (UTF-8), "
        "so the program cannot keep its files there. Rename the folder, then start the program "
        "again.\n\n"
        "本程序不启动：程序文件夹的名字 %1 不是有效的文字（UTF-8），程序无法在其中保存文件。"
        "请重命名文件夹后重新启动本程序。")
        .arg(folder);
}

namespace {

void showRefusal(const QString& text)
{
    // A warning box titled with the program's name and a single Ok button; `modal::exec` runs it,
    // so the start goes on only once the box is closed.
    QMessageBox box;
    modal::buildMessageBox(box, QMessageBox::Warning, QStringLiteral("QuorvelVesk"), text,
        { modal::BoxButton(QMessageBox::Ok) });
    modal::exec(box);
}

} // namespace

void showFolderNameNotText(const QString& folder) { showRefusal(folderNameText(folder)); }

namespace {

// The name of the user `user`, or its number where the system knows none.
QString userName(uid_t user)
{
    // The reentrant lookup writes into this fixed 4096-byte buffer. An unknown user, or an entry
    // too large for the buffer, makes it fail or leave `found` null. The number is then shown
    // instead: uid 1001 shows as "1001".
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    return ::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found
        ? QString::fromLocal8Bit(found->pw_name)
        : QString::number(user);
}

} // namespace

void showFolderInUse(Takeover why, const FolderLock& lock)
{
    const FolderLock::Look& look = lock.lastLook();
    if (why == Takeover::NoLock)
        showRefusal(look.sharedFolder ? sharedFolderText(lock.fileName())
                                      : noLockText(lock.fileName(), lock.standInFileName()));
    else if (why == Takeover::OtherUsersHolder)
        showRefusal(
            folderInUseText(why, lock.lookedAt(), userName(look.holderUser), look.holder.pid()));
    else
        showRefusal(folderInUseText(why, lock.lookedAt(), userName(look.fileOwner)));
}

} // namespace single_instance
