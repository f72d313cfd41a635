// The settings window's form: every control at its place with its style and
// the Chinese text the language setter later replaces.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>

#include "settings/settings_style.h"
#include "settings/settings_texts.h"
#include "settings/systemsetting.h"
#include "widgets/customcontrols.h"
#include "app/slot_names.h"

namespace {

// Creates a named child widget. An invalid (empty) place leaves positioning to a layout. Text is
// set only on types that have `setText`, so `QWidget`, `QFrame` and `QComboBox` ignore it.
template <typename W>
W* make(QWidget* parent, const char* name, const QRect& place, const QString& text = QString())
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if (place.isValid())
        w->setGeometry(place);
    if constexpr (requires { w->setText(text); })
        w->setText(text);
    return w;
}

// A 2-pixel frame styled as one of the dividing lines.
QFrame* rule(QWidget* parent, const char* name, const QRect& place)
{
    auto* f = make<QFrame>(parent, name, place);
    f->setStyleSheet(QLatin1String(SettingsSheet::rule));
    return f;
}

} // namespace

void SystemSettingUi::setupWindow(QWidget* window)
{
    window->setObjectName(QStringLiteral("SystemSetting"));
    // The size is fixed, so the absolute places given below never shift.
    window->setFixedSize(710, 430);
}

void SystemSettingUi::setupUi(QWidget* window)
{
    // These are the texts of language 0. The window's language setter replaces them later.
    const SettingsTexts& t = settingsTexts(0);
    window->setStyleSheet(QLatin1String(SettingsSheet::window));

    // The vertical rule at x 370 splits the settings column from the device column. The horizontal
    // rule at y 360 sits just above the button row at y 380.
    verticalRule = rule(window, "line", QRect(370, 12, 2, 344));
    horizontalRule = rule(window, "line_2", QRect(0, 360, 710, 2));

    label_Head1 = make<QLabel>(window, "label_Head1", { 10, 8, 141, 31 }, t.heading);
    label_language = make<QLabel>(window, "label_language", { 30, 50, 150, 30 }, t.languageLabel);
    // This is made as a `LazyPopupComboBox` but held as a `QComboBox`. It gets its entries from
    // the language list, not from `make`.
    comboBox = make<LazyPopupComboBox>(window, "comboBox", { 200, 50, 120, 30 });
    comboBox->addItems(t.languages);
    comboBox->setStyleSheet(QLatin1String(SettingsSheet::languageCombo));
    label_dir = make<QLabel>(window, "label_dir", { 30, 100, 211, 30 }, t.folderLabel);
    UpdataSave = make<QPushButton>(window, "UpdataSave", { 260, 100, 80, 30 }, t.changeFolder);
    // One line, shortened in the middle to fit (the window sets its text).
    label_PATH = make<QLabel>(window, "label_PATH", { 30, 130, 311, 51 });
    checkBox_firing = make<QCheckBox>(window, "checkBox_firing", { 30, 180, 151, 30 }, t.autoRun);
    checkBox_Filrtered
        = make<QCheckBox>(window, "checkBox_Filrtered", { 190, 180, 171, 30 }, t.filteredAlignment);
    followPreLabel = make<QLabel>(window, "followPreLabel", { 30, 220, 150, 30 }, t.followPre);
    followEnablecheckBox
        = make<QCheckBox>(window, "followEnablecheckBox", { 190, 220, 171, 30 }, t.followEnable);
    label_close = make<QLabel>(window, "label_close", { 30, 260, 150, 30 }, t.closeLabel);
    radioButton_close1
        = make<QRadioButton>(window, "radioButton_close1", { 50, 290, 281, 21 }, t.closeToTray);
    radioButton_close2
        = make<QRadioButton>(window, "radioButton_close2", { 50, 320, 141, 31 }, t.closeExits);

    label_Head3 = make<QLabel>(window, "label_Head3", { 390, 8, 181, 31 }, t.versionHeading);
    // The empty places given below leave the three device labels to this grid's layout, which
    // stacks them in rows 0 to 2.
    auto* grid = make<QWidget>(window, "gridLayoutWidget", { 400, 50, 321, 104 });
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    label_dev_model
        = make<QLabel>(grid, "label_dev_model", {}, t.deviceModel + QStringLiteral("..."));
    label_dev_softversion = make<QLabel>(
        grid, "label_dev_softversion", {}, t.softwareVersion + QStringLiteral("x.xx"));
    label_dev_hardversion = make<QLabel>(
        grid, "label_dev_hardversion", {}, t.hardwareVersion + QStringLiteral("x.xx"));
    gridLayout->addWidget(label_dev_model, 0, 0);
    gridLayout->addWidget(label_dev_softversion, 1, 0);
    gridLayout->addWidget(label_dev_hardversion, 2, 0);
    label_Version = make<QLabel>(window, "label_Version", { 400, 160, 321, 30 }, t.programVersion);
    checkBox_mute = make<QCheckBox>(window, "checkBox_mute", { 450, 320, 171, 30 }, t.mute);

    pushButton_check
        = make<QPushButton>(window, "pushButton_check", { 20, 380, 141, 31 }, t.checkUpdate);
    pushButton_net
        = make<QPushButton>(window, "pushButton_net", { 170, 380, 141, 31 }, t.officialWeb);
    pushButton_Reset
        = make<QPushButton>(window, "pushButton_Reset", { 550, 380, 141, 31 }, t.saveChanges);
    // All four buttons share one style sheet, applied after they are built.
    for (QPushButton* b : { UpdataSave, pushButton_check, pushButton_net, pushButton_Reset })
        b->setStyleSheet(QLatin1String(SettingsSheet::pushButton));

    // This must stay last. It binds slots by object name, so a control created after this call, or
    // one renamed, ends up with no slot.
    connectSlotsByObjectName(window);
}
