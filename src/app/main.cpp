#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QLocalSocket>

#include "app/macapplication.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/system_quit.h"
#include "instance/folder_lock.h"
#include "instance/instance_server.h"
#include "instance/refusal_box.h"
#include "instance/socket_folders.h"
#include "instance/takeover.h"
#include "store/paths.h"
#include "widgets/resources.h"

int main(int argc, char* argv[])
{
    single_instance::passOverUnusableRuntimeFolder();
    // Qt 6 always scales for high DPI; the attributes Qt 5 needed are no-ops now.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    // The form's sizes were laid out where a point is one pixel (72 dpi); at
    // 96 dpi every label would outgrow its fixed box and be cut off.
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);

    MacApplication a(argc, argv);
    QApplication::setApplicationName("QuorvelVesk");
    // A quit from the session arrives as SIGTERM here; make it the same quit event.
    installSystemQuitOnSigterm();
    initResources();

    // Nothing is written where the folder cannot be reached: its files would
    // land in the working folder, its folders at the root.
    QString folder;
    if (!appDataDirIsReachable(&folder)) {
        qDebug() << "this copy does not start: the name of its folder is no text";
        if (installApplicationFont())
            single_instance::showFolderNameNotText(folder);
        return 1;
    }

    single_instance::FolderLock folderLock(appFilePath(single_instance::kLockFileName),
        single_instance::standInLockFor(appDataDir()), single_instance::turnFileFor(appDataDir()));
    QLocalSocket client;
    const auto takeover = single_instance::takeOver(folderLock, client, appDataDir());

    // A copy started after this one holds the folder: it is the one to run.
    if (takeover == single_instance::Takeover::NewerStart)
        return 0;
    if (!installApplicationFont())
        return 1;
    if (takeover != single_instance::Takeover::Ready
        && takeover != single_instance::Takeover::ReadyWithoutLock) {
        qDebug() << "this copy does not start";
        single_instance::showFolderInUse(takeover, folderLock);
        return 1;
    }

    folderLock.keepUntilExit();
    makeWorkingFolders(appDataDir());

    installApplicationStyle();

    // Built with its flags: set afterwards they would restyle the whole form.
    MainWindow w(nullptr, kMainWindowFlags);
    w.show();

    single_instance::Server server(&w);
    QString why;
    const QStringList names = single_instance::serverNamesFor(appDataDir(), &why);
    if (names.isEmpty())
        qWarning().noquote() << "single-instance server not started:" << why;
    else if (!why.isEmpty())
        qWarning().noquote() << "single-instance server not reachable from other sessions:" << why;
    for (const QString& name : names)
        server.listen(name);

    QObject::connect(&a, &QCoreApplication::aboutToQuit, &w, &MainWindow::onAboutToQuit);
    QApplication::setQuitOnLastWindowClosed(false);
    return a.exec();
}
