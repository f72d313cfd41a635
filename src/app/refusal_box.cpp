/*
 * Tells the user why this start will not run. folderInUseText picks one of two texts, each English
 * then Chinese, by the Takeover reason, and showFolderInUse puts that text in a warning box with a
 * single OK button and runs it through the modal seam.
 */
#include "app/refusal_box.h"

#include <QMessageBox>

#include "widgets/message_box.h"
#include "widgets/modal_seam.h"

namespace single_instance {

QString folderInUseText(Takeover why)
{
    // The Chinese halves use only characters of the embedded font.
    if (why == Takeover::StillClosing)
        return QStringLiteral(
            "QuorvelVesk is running from this folder. It was asked to close and is still "
            "closing. Start the program again in a moment.\n\n"
            "本文件夹中运行的程序已被请求关闭，目前在关闭中。请过一会后重新启动本程序。");
    // Every value other than StillClosing, NotAsked included, falls through to this text.
    return QStringLiteral(
        "QuorvelVesk is already running from this folder and did not close. So that no preset "
        "is lost, this copy does not start. Close the running copy (it may belong to another "
        "user), then start the program again.\n\n"
        "本文件夹中已有程序在运行，未关闭。为不丢失配置，本程序不启动。"
        "请关闭已在运行的程序（或其他用户的程序）后重新启动。");
}

void showFolderInUse(Takeover why)
{
    QMessageBox box;
    modal::buildMessageBox(box, QMessageBox::Warning, QStringLiteral("QuorvelVesk"),
        folderInUseText(why), { modal::BoxButton(QMessageBox::Ok) });
    modal::exec(box);
}

} // namespace single_instance
