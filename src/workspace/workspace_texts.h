#pragma once

#include <QString>
#include <QStringList>

// The preset panel's texts in both languages: the lists' headings, the
// reminders, the buttons' menus and the slot chooser of "Store to device".

struct WorkspaceTexts
{
    QString localHeader, userHeader;
    QString importTip; // the user list's "+"
    QString remindTitle, notConnected, presetsFull;
    // The menus of a local preset and of a device slot.
    QString storeToDevice, save, rename, remove;
    QString chooserQuestion;
    QStringList chooserSlots;
    QString chooserCancel;
};

// 1 English, any other value Chinese.
const WorkspaceTexts& workspaceTexts(int language);
