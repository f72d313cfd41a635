/*
 * Holds the fixed texts of the import and export message boxes, the name dialogs and the file
 * dialogs. It picks a set by language number: box texts come from two static tables chosen by
 * whether the language is 1. Name dialog texts are built on each call from three cases, and the
 * file dialog texts are a single table for every language.
 */
#include "io/io_texts.h"

namespace {

// Designated initializers must follow the member order of IoBoxTexts.
const IoBoxTexts kEnglish {
    .errorTitle = QStringLiteral("Error"),
    .dataError = QStringLiteral("Input file data error"),
    .listFull = QStringLiteral("The curve list is full (100 curves). Please delete a curve first."),
    .refusal
    = QStringLiteral("The preset configuration cannot be modified. Please switch to another "
                     "local configuration or machine configuration"),
    .refusalButton = QStringLiteral("OK"),
    .question = QStringLiteral("Do you want to import the current configuration"),
    .yes = QStringLiteral("Yes"),
    .newConfiguration = QStringLiteral("New Configuration"),
    .cancel = QStringLiteral("Cancel"),
    .oneLeftOut = QStringLiteral("Only the first %1 filters were imported, the most the editor "
                                 "shows; %2 more in the file was left out."),
    .leftOut = QStringLiteral("Only the first %1 filters were imported, the most the editor "
                              "shows; %2 more in the file were left out."),
};

// Both left-out texts here are the same sentence, so the split between one and more matters only
// in English.
const IoBoxTexts kChinese {
    .errorTitle = QStringLiteral("错误"),
    .dataError = QStringLiteral("输入文件数据有误"),
    .listFull = QStringLiteral("曲线列表已满（100 条），请先删除曲线"),
    .refusal = QStringLiteral("预设配置无法修改，请切换到其他本地配置或者机子配置"),
    .refusalButton = QStringLiteral("好的"),
    .question = QStringLiteral("是否导入当前配置"),
    .yes = QStringLiteral("是的"),
    .newConfiguration = QStringLiteral("新建配置"),
    .cancel = QStringLiteral("取消"),
    .oneLeftOut = QStringLiteral("最大支持 %1 个滤波器：已导入前 %1 个，文件中其后 %2 个未导入。"),
    .leftOut = QStringLiteral("最大支持 %1 个滤波器：已导入前 %1 个，文件中其后 %2 个未导入。"),
};

// The same table is returned for every language.
const FileDialogTexts kFileDialogs {
    .openCurve = QStringLiteral("选择文件"),
    .curveFilters = QStringLiteral("CSV 文件 (*.csv);;文本文件 (*.txt);;MIC 文件 (*.mic)"),
    .openFilters = QStringLiteral("Open TXT File"),
    .filterFiles = QStringLiteral("TXT Files (*.txt)"),
    .save = QStringLiteral("保存文件"),
    .csvFilter = QStringLiteral("(*.csv)"),
    .txtFilter = QStringLiteral("(*.txt)"),
};

} // namespace

// Any value other than 1, including bad ones, gets the Chinese table.
const IoBoxTexts& ioBoxTexts(int language) { return language == 1 ? kEnglish : kChinese; }

QString filtersLeftOutText(int language, int imported, int leftOut)
{
    const IoBoxTexts& t = ioBoxTexts(language);
    // For example, 20 imported and 1 left out picks oneLeftOut with %1 as 20 and %2 as 1. arg()
    // fills every copy of %1, which the Chinese text uses twice.
    return (leftOut == 1 ? t.oneLeftOut : t.leftOut).arg(imported).arg(leftOut);
}

NameDialogTexts nameDialogTexts(int language)
{
    if (language == 1)
        return { QStringLiteral("Enter your name:"), QStringLiteral("OK"),
            QStringLiteral("Cancel") };
    // Language 0 and the fallback share the prompt and cancel texts and differ only in the OK
    // text.
    if (language == 0)
        return { QStringLiteral("请输入名字："), QStringLiteral("确认"), QStringLiteral("取消") };
    return { QStringLiteral("请输入名字："), QStringLiteral("确定"), QStringLiteral("取消") };
}

const FileDialogTexts& fileDialogTexts() { return kFileDialogs; }
