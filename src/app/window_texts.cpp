/*
 * Holds the program's window and status-bar texts in one English and one Chinese table each,
 * chosen by a language number where 1 is English and 0 is Chinese. The lookups differ in what any
 * other number gets: the main window falls back to Chinese, statusTexts to none, and the OrEnglish
 * and OrChinese forms to the language they name. The status helpers build the padded strings the
 * bar shows. On a language switch they rewrite a StatusBarInfo record so that only texts from
 * these tables are translated, while values a device reported stay as they are.
 */
#include "app/window_texts.h"

#include "device/device_state.h"
#include "device/device_tables.h"

namespace {

// Designated initializers must follow the member order of MainWindowTexts, and a member left out
// here keeps its default value.
const MainWindowTexts kEnglish {
    .importActions
    = { QStringLiteral("Target"), QStringLiteral("SourceFR"), QStringLiteral("Import Filters") },
    .exportActions = { QStringLiteral("Export filter FR"), QStringLiteral("Export filters") },
    .helpActions = { QStringLiteral("Reference Guide"), QStringLiteral("Problem feedback") },
    .importTip = QStringLiteral("Import"),
    .importText = QStringLiteral("Import"),
    .exportTip = QStringLiteral("Export"),
    .exportText = QStringLiteral("Export"),
    .helpTip = QStringLiteral("Help"),
    .helpText = QStringLiteral("Help"),
    .targetCaption = QStringLiteral("Target:"),
    .sourceCaption = QStringLiteral("SourceFR:"),
    .targetSwitch = QStringLiteral("Target"),
    .sourceSwitch = QStringLiteral("Source FR"),
    .eachSwitch = QStringLiteral("Each Filter"),
    .combinedSwitch = QStringLiteral("Combined Filter"),
    .filteredSwitch = QStringLiteral("Filtered FR"),
    .rawSwitch = QStringLiteral("Raw"),
    .compensatedSwitch = QStringLiteral("Compensated"),
    .preampLabel = QStringLiteral("Preamplification"),
    .preampGainLabel = QStringLiteral("Gain:"),
    .sourcePlaceholder = QStringLiteral("Source FR"),
    .targetPlaceholder = QStringLiteral("Target"),
    .trayShow = QStringLiteral("Show"),
    .trayExit = QStringLiteral("Exit"),
    .bandTypes = { QStringLiteral("Peaking filter"), QStringLiteral("Low-pass filter"),
        QStringLiteral("High-pass filter"), QStringLiteral("Low-shelf filter"),
        QStringLiteral("High-shelf filter") },
    .frequencyCaptions = { QStringLiteral("Center frequency"), QStringLiteral("Corner frequency") },
    .rowGainLabel = QStringLiteral("Gain:"),
    .rowQLabel = QStringLiteral("Q factor:"),
    .clearRow = QStringLiteral("Clear seleted filter"),
    .clearAllRows = QStringLiteral("Clear all filters"),
    .discardRight = QStringLiteral("Filter parameters for RIGHT channel will be discarded"),
    .discardOk = QStringLiteral("OK"),
    .discardCancel = QStringLiteral("Cancel"),
};

// The spaces around several Chinese captions and button texts are part of the text shown; the
// English entries carry none.
const MainWindowTexts kChinese {
    .importActions = { QStringLiteral("导入目标曲线"), QStringLiteral("导入源频响曲线"),
        QStringLiteral("导入滤波参数") },
    .exportActions = { QStringLiteral("导出频响曲线"), QStringLiteral("导出滤波参数") },
    .helpActions = { QStringLiteral("使用指南"), QStringLiteral("问题反馈") },
    .importTip = QStringLiteral("导入"),
    .importText = QStringLiteral("    导入    "),
    .exportTip = QStringLiteral("导出"),
    .exportText = QStringLiteral("    导出    "),
    .helpTip = QStringLiteral("帮助"),
    .helpText = QStringLiteral("    帮助    "),
    .targetCaption = QStringLiteral("     目标:"),
    .sourceCaption = QStringLiteral("      源频响:"),
    .targetSwitch = QStringLiteral("目标"),
    .sourceSwitch = QStringLiteral("源频响"),
    .eachSwitch = QStringLiteral("每个滤波"),
    .combinedSwitch = QStringLiteral("合并滤波"),
    .filteredSwitch = QStringLiteral("滤波后频响"),
    .rawSwitch = QStringLiteral("原始"),
    .compensatedSwitch = QStringLiteral("补偿"),
    .preampLabel = QStringLiteral("前级"),
    .preampGainLabel = QStringLiteral("增益:"),
    .sourcePlaceholder = QStringLiteral("源频响"),
    .targetPlaceholder = QStringLiteral("目标"),
    .trayShow = QStringLiteral("显示"),
    .trayExit = QStringLiteral("退出"),
    .bandTypes = { QStringLiteral("峰值滤波"), QStringLiteral("低通滤波"),
        QStringLiteral("高通滤波"), QStringLiteral("低滤搁架"), QStringLiteral("高滤搁架") },
    .frequencyCaptions = { QStringLiteral("中心频率"), QStringLiteral("拐点频率") },
    .rowGainLabel = QStringLiteral("增益:"),
    .rowQLabel = QStringLiteral("Q值:"),
    .clearRow = QStringLiteral("清除选中滤波数据"),
    .clearAllRows = QStringLiteral("清除全部滤波数据"),
    .discardRight = QStringLiteral("右通道的滤波器设置会被丢弃"),
    .discardOk = QStringLiteral("好的"),
    .discardCancel = QStringLiteral("取消"),
};

// Several entries carry their own leading and trailing spaces, which eqMaxText and deviceEqText
// pass through unchanged.
const StatusTexts kEnglishStatus {
    .device = QStringLiteral("Device"),
    .sample = QStringLiteral("Sample"),
    .audioCode = QStringLiteral("Audio Code"),
    .disconnected = QStringLiteral("Disconnected"),
    .connected = QStringLiteral("Connected"),
    .settingsTitle = QStringLiteral("SystemSetting"),
    .saveTip = QStringLiteral("Save curren config(Ctrl+S)"),
    .eqMaxPrefix = QStringLiteral("   EQ Max NUM:"),
    .deviceEqOn = QStringLiteral("   DeviceEQ:ON   "),
    .deviceEqOff = QStringLiteral("   DeviceEQ:OFF   "),
    .deviceEqOff128 = QStringLiteral("    DeviceEQ:OFF   "),
    .localConfigInactive
    = QStringLiteral("Local config is inactive. Right-click to import to User Config"),
    .rateUnsupported = QStringLiteral("   PEQ does not support the current sampling rate   "),
};

// The device, sample and audioCode entries are the placeholders shown while nothing is connected.
// isSamplePlaceholder and applyLanguageToStatus recognise them by comparing against both tables,
// so they must differ from any value a device reports.
const StatusTexts kChineseStatus {
    .device = QStringLiteral("机型"),
    .sample = QStringLiteral("采样率"),
    .audioCode = QStringLiteral("音频编码"),
    .disconnected = QStringLiteral("未连接"),
    .connected = QStringLiteral("已连接"),
    .settingsTitle = QStringLiteral("系统设置"),
    .saveTip = QStringLiteral("保存当前配置(Ctrl+S)"),
    .eqMaxPrefix = QStringLiteral("   EQ最大支持段数:"),
    .deviceEqOn = QStringLiteral("   设备EQ:开   "),
    .deviceEqOff = QStringLiteral("   设备EQ:关   "),
    .deviceEqOff128 = QStringLiteral("   设备EQ:关   "),
    .localConfigInactive = QStringLiteral("   本地配置不生效，如需应用可右键导入至用户配置   "),
    .rateUnsupported = QStringLiteral("当前采样率不支持PEQ"),
};

} // namespace

// Any number other than 1, an unknown one included, gets the Chinese texts.
const MainWindowTexts& mainWindowTexts(int language) { return language == 1 ? kEnglish : kChinese; }

// Only 0 and 1 name a table here.
const StatusTexts* statusTexts(int language)
{
    if (language == 1)
        return &kEnglishStatus;
    if (language == 0)
        return &kChineseStatus;
    // A null result makes applyLanguageToStatus leave the record unchanged.
    return nullptr;
}

const StatusTexts& statusTextsOrEnglish(int language)
{
    // 0 gives Chinese; every other number, for example 2 or -1, gives English.
    return language == 0 ? kChineseStatus : kEnglishStatus;
}

const StatusTexts& statusTextsOrChinese(int language)
{
    // 1 gives English; every other number gives Chinese.
    return language == 1 ? kEnglishStatus : kChineseStatus;
}

// For example, "abc" becomes "   abc   ".
QString framed(const QString& text) { return QStringLiteral("   ") + text + QStringLiteral("   "); }

// An unknown language number gets the English hint.
QString localConfigHint(int language) { return statusTextsOrEnglish(language).localConfigInactive; }

QString eqMaxText(const StatusTexts& t, int eqMax)
{
    // For example, English with eqMax 10 gives "   EQ Max NUM:10   ": the prefix brings the
    // leading spaces and this line adds the trailing ones.
    return t.eqMaxPrefix + QString::number(eqMax) + QStringLiteral("   ");
}

QString deviceEqText(const StatusTexts& t, int deviceEqStatus)
{
    // Read as the EQ state frame reads it: 192 is the left/right OFF code as
    // 128 is; only the full code 0 is the one-set OFF.
    const EqStateView view = eqStateView(deviceEqStatus);
    // The left/right OFF state has its own text. In English it has one more leading space than
    // deviceEqOff; in Chinese the two are equal.
    if (view.kind == EqStateKind::LeftRightOff)
        return t.deviceEqOff128;
    return view.on ? t.deviceEqOn : t.deviceEqOff;
}

QString deviceEqSwitchText(const StatusTexts& t, bool on)
{
    // Takes the on/off state directly, so it never yields the left/right OFF text that
    // deviceEqText can.
    return on ? t.deviceEqOn : t.deviceEqOff;
}

bool isConnectedText(const QString& connectState)
{
    // Checks against both languages, so a record written before a language switch is still
    // recognised as connected.
    return connectState == kEnglishStatus.connected || connectState == kChineseStatus.connected;
}

bool isSamplePlaceholder(const QString& sampleRate)
{
    // Same check against both tables, so a placeholder left in either language is found.
    return sampleRate == kEnglishStatus.sample || sampleRate == kChineseStatus.sample;
}

void setDisconnectedTexts(StatusBarInfo& record, const StatusTexts& t)
{
    // These four lines overwrite every field, the device model included, with the chosen
    // language's placeholders.
    record.device_model = t.device;
    record.sample_rate = t.sample;
    record.audio_code = t.audioCode;
    record.connect_state = t.disconnected;
}

void applyLanguageToStatus(StatusBarInfo& record, int language)
{
    const StatusTexts* t = statusTexts(language);
    if (!t)
        return;
    // A state not recognised as connected, such as "Disconnected" in either language or any other
    // text, resets all four fields to the new language's placeholders.
    if (!isConnectedText(record.connect_state)) {
        setDisconnectedTexts(record, *t);
        return;
    }
    // Connected: only a placeholder is a text of ours; anything else is what
    // the device reported.
    if (isSamplePlaceholder(record.sample_rate))
        record.sample_rate = t->sample;
    // For example, English "Audio Code" becomes "音频编码" on a switch to 0, while a codec name the
    // device reported is left alone. The device model is never touched while connected.
    if (record.audio_code == kEnglishStatus.audioCode
        || record.audio_code == kChineseStatus.audioCode)
        record.audio_code = t->audioCode;
    // The state was found to be a connected text above, so it is replaced with the new language's
    // one.
    record.connect_state = t->connected;
}

// Returns the box title, the message with the address put in at %1, and the button text.
BrowserFailedTexts browserFailedTexts(int language, const QString& address)
{
    // Every language other than 0 gets English here, the opposite fallback to mainWindowTexts.
    if (language != 0)
        return { QStringLiteral("Remind"),
            QStringLiteral("No web browser could be opened. The page is at this address; "
                           "open it in a browser yourself:\n\n%1")
                .arg(address),
            QStringLiteral("OK") };
    return { QStringLiteral("提醒"),
        QStringLiteral("无法打开网址，未找到可用的程序。请手动打开下面的地址：\n\n%1").arg(address),
        QStringLiteral("好的") };
}
