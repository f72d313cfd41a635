#include "workspace/workspace_state.h"

#include "app/palette.h"
#include "device/device_state.h"
#include "device/preset_records.h"
#include "dsp/band.h"
#include "editor/editor_state.h"
#include "store/presets.h"

int32_t selectedRadioIndex = 0;
int32_t preselectedRadioIndex = 0;
int32_t selectedConnection = 0;
int32_t preselectedConnection = 0;
int32_t device_config_count = 0;
int32_t device_config_count_R = 0;

namespace {
uint32_t selectionCount = 0;
uint32_t localNumbering = 0;
uint32_t slotNumbering = 0;

uint32_t numberingOf(int index)
{
    return index >= kLocalPresetCapacity ? slotNumbering : localNumbering;
}
} // namespace

void moveSelection(int index)
{
    preselectedRadioIndex = selectedRadioIndex;
    preselectedConnection = selectedConnection;
    selectedRadioIndex = index;
    selectedConnection = connection_number;
    ++selectionCount;
    const int slot = selectedDeviceSlot();
    biaozhi_name = slot >= 0 ? QStringLiteral("yyyy") : QStringLiteral("xxxx");
    if (slot >= 0)
        morendevice_name = deviceSlot(slot).config_name;
    else
        index_biaozhi = index;
}

int selectedDeviceSlot()
{
    const int slot = selectedRadioIndex - kLocalPresetCapacity;
    return isDeviceSlot(slot) ? slot : -1;
}

int selectedLocalPreset()
{
    return selectedRadioIndex >= 0 && selectedRadioIndex < kLocalPresetCapacity ? selectedRadioIndex
                                                                                : -1;
}

AnswerTarget answerTargetOf(int index)
{
    AnswerTarget t;
    t.index = index;
    t.connection = connection_number;
    t.numbering = numberingOf(index);
    t.selected = index == selectedRadioIndex;
    t.selection = selectionCount;
    return t;
}

AnswerTarget selectionTarget() { return answerTargetOf(selectedRadioIndex); }

bool stillTarget(const AnswerTarget& target)
{
    if (target.index < 0 || target.connection != connection_number
        || target.numbering != numberingOf(target.index))
        return false;
    return !target.selected
        || (selectionCount == target.selection && selectedRadioIndex == target.index);
}

void localPresetsRenumbered() { ++localNumbering; }

void deviceSlotsRenumbered() { ++slotNumbering; }

bool selectsLostSlot()
{
    return selectedDeviceSlot() >= 0 && selectedConnection != connection_number;
}

bool editsConnectedSlot()
{
    return hid_status == 1 && selectedDeviceSlot() >= 0 && biaozhi_name == QLatin1String("yyyy")
        && selectedConnection == connection_number;
}

void saveEditedPreset(int index, const std::function<void(int)>& saveDeviceSlot)
{
    saveEditedPreset(index, saveDeviceSlot, savePresetFiles);
}

void saveEditedPreset(int index, const std::function<void(int)>& saveDeviceSlot,
    const std::function<void(int)>& saveLocal)
{
    if (index <= 99)
        saveLocal(index);
    else
        saveDeviceSlot(index);
}

const QString EQ_str = QStringLiteral("EQ");
const QString qss = QStringLiteral(
    "QRadioButton{ width: 154px; height: 40px; font-size: 16px;outline:none;}"
    "QRadioButton:unchecked {    color: " QV_DARK_GREY_TIGHT ";}"
    "QRadioButton:checked {    color: " QV_TEXT_TIGHT ";    background-color: " QV_DARK_GREY_TIGHT
    ";}"
    "QRadioButton::indicator {    width: 0px;    height: 0px;    padding-left: 12px;    "
    "padding-right: 6px;    padding-top: 10px;    padding-bottom: 10px;}"
    "QRadioButton::indicator:unchecked {image:none;}QRadioButton::indicator:checked {image:none;}");

void EQ_value_update()
{
    if (!CB_data[0] || !CB_data_R[0])
        EQ_config_value_Init(); // no preset file was read: records with start-up values
    for (int k = 0; k < 12; ++k) {
        EQ[k] = CB_data[0]->eq[k];
        EQ_R[k] = CB_data_R[0]->eq[k];
    }
    if (config_count != 0)
        return;
    for (EQ_data* const* set : { EQ, EQ_R }) {
        for (int k = 0; k < 12; ++k)
            clearBand(*set[k]); // the preamp too: off at 0 dB
    }
}
