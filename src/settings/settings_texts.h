#pragma once

#include <QString>
#include <QStringList>

// Texts of the settings window and of the update window in both languages.

struct SettingsTexts
{
    QString heading, languageLabel, folderLabel, changeFolder;
    QString autoRun, filteredAlignment, followPre, followEnable;
    QString closeLabel, closeToTray, closeExits;
    QString versionHeading, mute, checkUpdate, officialWeb, saveChanges;
    // Each followed by the value it names.
    QString deviceModel, softwareVersion, hardwareVersion, programVersion;
    QStringList languages; // the language box's entries: 0 Chinese, 1 English
    QString chooseFolder; // the folder dialog's title
};

// 1 English, any other value Chinese.
const SettingsTexts& settingsTexts(int language);

struct UpdateTexts
{
    QString windowTitle, heading, update;
    // Each followed by a version.
    QString currentVersion, offeredVersion;
    QString connectFailed, installUnavailable, latest;
    QString downloading, doNotClose;
    // The box of an answer to the check that is no manifest.
    QString checkFailedTitle, checkFailed;
};

// 0 Chinese, any other value English.
const UpdateTexts& updateTexts(int language);
