/*
 * Holds the fixed wording of the settings window and the update window in Chinese and in English,
 * and hands out one set per language code. The two lookups pick their default from opposite ends:
 * settingsTexts gives English only for 1, while updateTexts gives Chinese only for 0. So an
 * out-of-range code such as 2 yields Chinese settings texts but English update texts. The language
 * list, the folder-dialog title and the check-failure box are defined once and copied into both
 * language sets, so they read the same, in Chinese, whichever language is chosen.
 */
#include "settings/settings_texts.h"

namespace {

// Shown in Chinese whatever the language.
const QStringList kLanguages { QStringLiteral("简体中文"), QStringLiteral("English") };
// Shared by both settings sets, so the folder dialog keeps this Chinese title even when the window
// is in English.
const QString kChooseFolder = QStringLiteral("选择目录");
// Like the language list, the check-failure title and message go into both update sets unchanged,
// so an English user sees them in Chinese too.
const QString kCheckFailedTitle = QStringLiteral("检查失败");
const QString kCheckFailed = QStringLiteral("服务器地址错误或JSON格式错误!");

// Designated initializers must follow the member order of SettingsTexts. A member left out here
// stays an empty string, and nothing reports it.
const SettingsTexts kEnglish {
    .heading = QStringLiteral("System Setting"),
    .languageLabel = QStringLiteral("Language selection:"),
    .folderLabel = QStringLiteral("EQ Export File Directory:"),
    .changeFolder = QStringLiteral("Change"),
    .autoRun = QStringLiteral("Power-up AutoRun"),
    .filteredAlignment = QStringLiteral("Filtered FR alignment"),
    .followPre = QStringLiteral("Follow Pre:"),
    .followEnable = QStringLiteral("Enable"),
    .closeLabel = QStringLiteral("Close the main panel:"),
    .closeToTray = QStringLiteral("Minimize to tray without exiting"),
    .closeExits = QStringLiteral("Exit program"),
    .versionHeading = QStringLiteral("Version Information"),
    .mute = QStringLiteral("High sampling rate mute"),
    .checkUpdate = QStringLiteral("Check Update"),
    .officialWeb = QStringLiteral("Official Web"),
    .saveChanges = QStringLiteral("Save Changes"),
    .deviceModel = QStringLiteral("Device Model:  "),
    .softwareVersion = QStringLiteral("Device software version:  V"),
    .hardwareVersion = QStringLiteral("Device hardware version:  V"),
    .programVersion = QStringLiteral("QUORVEL Vesk current version: "),
    .languages = kLanguages,
    .chooseFolder = kChooseFolder,
};

// Same layout as kEnglish, with the same shared list and dialog title, so only the fields written
// here differ between the two languages.
const SettingsTexts kChinese {
    .heading = QStringLiteral("系统设置"),
    .languageLabel = QStringLiteral("语言选择:"),
    .folderLabel = QStringLiteral("EQ导出文件存储目录:"),
    .changeFolder = QStringLiteral("更改目录"),
    .autoRun = QStringLiteral("开机自动运行"),
    .filteredAlignment = QStringLiteral("Filtered FR 对齐"),
    .followPre = QStringLiteral("跟随前级："),
    .followEnable = QStringLiteral("启用"),
    .closeLabel = QStringLiteral("关闭主面板:"),
    .closeToTray = QStringLiteral("最小化到托盘, 不退出程序"),
    .closeExits = QStringLiteral("退出程序"),
    .versionHeading = QStringLiteral("版本信息"),
    .mute = QStringLiteral("高采样率静音"),
    .checkUpdate = QStringLiteral("检查更新"),
    .officialWeb = QStringLiteral("官网"),
    .saveChanges = QStringLiteral("保存设置"),
    .deviceModel = QStringLiteral("设备型号:  "),
    .softwareVersion = QStringLiteral("设备软件版本:  V"),
    .hardwareVersion = QStringLiteral("设备硬件版本:  V"),
    .programVersion = QStringLiteral("QUORVEL Vesk 当前版本: "),
    .languages = kLanguages,
    .chooseFolder = kChooseFolder,
};

// The update window's English wording. The two check-failure fields are the shared Chinese ones
// rather than English texts.
const UpdateTexts kEnglishUpdate {
    .windowTitle = QStringLiteral("Check for updates"),
    .heading = QStringLiteral("Software update"),
    .update = QStringLiteral("Update"),
    .currentVersion = QStringLiteral("Current version："),
    .offeredVersion = QStringLiteral("Updatable version:"),
    .connectFailed = QStringLiteral("Connection failed, please try again or manually update"),
    .installUnavailable = QStringLiteral("No automatic install on this system, update manually"),
    .latest = QStringLiteral("Currently the latest version"),
    .downloading = QStringLiteral("Downloading"),
    .doNotClose = QStringLiteral("Do not close the software"),
    .checkFailedTitle = kCheckFailedTitle,
    .checkFailed = kCheckFailed,
};

// Mirrors kEnglishUpdate field for field. Only checkFailedTitle and checkFailed are identical
// objects in both sets.
const UpdateTexts kChineseUpdate {
    .windowTitle = QStringLiteral("检查更新"),
    .heading = QStringLiteral("软件更新"),
    .update = QStringLiteral("更新"),
    .currentVersion = QStringLiteral("当前版本："),
    .offeredVersion = QStringLiteral("可更新版本:"),
    .connectFailed = QStringLiteral("连接失败，请重试或者手动更新"),
    .installUnavailable = QStringLiteral("本系统不支持自动更新，请手动更新"),
    .latest = QStringLiteral("当前为最新版本"),
    .downloading = QStringLiteral("更新中"),
    .doNotClose = QStringLiteral("请勿关闭软件"),
    .checkFailedTitle = kCheckFailedTitle,
    .checkFailed = kCheckFailed,
};

} // namespace

// Any value but 1 falls to Chinese: for example, 0, 2 and -1 all return kChinese.
const SettingsTexts& settingsTexts(int language) { return language == 1 ? kEnglish : kChinese; }

const UpdateTexts& updateTexts(int language)
{
    // The opposite default to settingsTexts: only 0 gives Chinese, so 1, 2 and -1 all return
    // kEnglishUpdate.
    return language == 0 ? kChineseUpdate : kEnglishUpdate;
}
