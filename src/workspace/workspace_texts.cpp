/*
 * Holds the panel texts in two fixed tables, one English and one Chinese, built with designated
 * initializers. workspaceTexts chooses between them by language number and returns a reference.
 * Both tables live at namespace scope for the whole run, so a caller may keep the reference.
 */
#include "workspace/workspace_texts.h"

namespace {

// Designated initializers must follow the struct's declaration order, so a new field is added at
// the same position in both tables.
const WorkspaceTexts kEnglish {
    .localHeader = QStringLiteral("Local Config"),
    .userHeader = QStringLiteral("User Config"),
    .importTip = QStringLiteral("Input"),
    .remindTitle = QStringLiteral("Remind"),
    .notConnected = QStringLiteral("Machine not connected"),
    .presetsFull = QStringLiteral("The maximum number of configurations has been reached"),
    .storeToDevice = QStringLiteral("Store to device"),
    .save = QStringLiteral("Save"),
    .rename = QStringLiteral("Rename"),
    .remove = QStringLiteral("Delete"),
    .chooserQuestion = QStringLiteral("Please select which user configuration to import"),
    .chooserSlots
    = { QStringLiteral("config 1"), QStringLiteral("config 2"), QStringLiteral("config 3") },
    .chooserCancel = QStringLiteral("Cancel"),
};

const WorkspaceTexts kChinese {
    .localHeader = QStringLiteral("本地配置"),
    .userHeader = QStringLiteral("用户配置"),
    .importTip = QStringLiteral("导入"),
    .remindTitle = QStringLiteral("提醒"),
    .notConnected = QStringLiteral("设备未连接"),
    .presetsFull = QStringLiteral("目前已达机子最大支持配置数量"),
    .storeToDevice = QStringLiteral("导入下位机"),
    .save = QStringLiteral("保存"),
    .rename = QStringLiteral("重命名"),
    .remove = QStringLiteral("删除"),
    .chooserQuestion = QStringLiteral("请选择导入哪一个用户配置"),
    .chooserSlots = { QStringLiteral("配置1"), QStringLiteral("配置2"), QStringLiteral("配置3") },
    .chooserCancel = QStringLiteral("取消"),
};

} // namespace

// Returns a reference that is never copied, so a caller comparing addresses can tell which table
// was picked.
const WorkspaceTexts& workspaceTexts(int language) { return language == 1 ? kEnglish : kChinese; }
