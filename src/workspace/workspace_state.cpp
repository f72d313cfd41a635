/*
 * Keeps which preset is selected and which connection it was selected in, and voids user steps
 * whose context has changed. Each list logs its renumberings. An AnswerTarget records, when a step
 * opens, the log length, the selection counter and the connection, and stillTarget compares these
 * with the current state. A WaitingStep joins a static list when constructed and leaves it when
 * destroyed. moveSelection and the two renumbering hooks call closeVoidSteps, which takes out
 * every step that no longer holds and runs its closer.
 */
#include "workspace/workspace_state.h"

#include "app/palette.h"
#include "device/device_state.h"
#include "device/preset_records.h"
#include "dsp/band.h"
#include "editor/editor_state.h"
#include "store/presets.h"

#include <vector>

int32_t selectedRadioIndex = 0;
int32_t preselectedRadioIndex = 0;
int32_t selectedConnection = 0;
int32_t preselectedConnection = 0;
int32_t device_config_count = 0;
int32_t device_config_count_R = 0;

namespace {
// Rises on every moveSelection, so a target taken before a later move fails even if the selection
// returns to the same index.
uint32_t selectionCount = 0;

// Each renumbering of a list, by the lowest number it moved.
struct Renumberings
{
    std::vector<int> from;
    uint32_t count() const { return uint32_t(from.size()); }
    // Renumbering `since` and later left `number` where it was.
    bool kept(int number, uint32_t since) const
    {
        for (size_t k = since; k < from.size(); ++k)
            if (from[k] <= number)
                return false;
        return true;
    }
};
Renumberings localNumbering;
Renumberings slotNumbering;

bool isLocal(int index) { return index < kLocalPresetCapacity; }

const Renumberings& numberingOf(int index)
{
    return isLocal(index) ? localNumbering : slotNumbering;
}

// Position inside its own list, so a device index is checked against slot renumberings by its slot
// number.
int numberIn(int index) { return isLocal(index) ? index : index - kLocalPresetCapacity; }

std::vector<WaitingStep*>& openSteps()
{
    // Built on first use, so it exists before any step registers.
    static std::vector<WaitingStep*> steps;
    return steps;
}
} // namespace

void moveSelection(int index)
{
    // The old selection and its connection are saved before being overwritten.
    preselectedRadioIndex = selectedRadioIndex;
    preselectedConnection = selectedConnection;
    selectedRadioIndex = index;
    selectedConnection = connection_number;
    ++selectionCount;
    const int slot = selectedDeviceSlot();
    // The mark holds one text for a device slot and the other for a local preset;
    // editsConnectedSlot tests for the device text.
    biaozhi_name = slot >= 0 ? QStringLiteral("yyyy") : QStringLiteral("xxxx");
    if (slot >= 0)
        morendevice_name = deviceSlot(slot).config_name;
    else
        index_biaozhi = index;
    // Runs after the new selection is stored, so stillTarget judges steps against it.
    closeVoidSteps();
}

int selectedDeviceSlot()
{
    // A local index gives a slot below zero; the result is -1 unless isDeviceSlot accepts the
    // slot.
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
    // Only renumberings logged after this count can void the target.
    t.numbering = numberingOf(index).count();
    // Only a device slot that is the current selection is bound to staying selected; a local
    // preset never is.
    t.selected = !isLocal(index) && index == selectedRadioIndex;
    t.selection = selectionCount;
    t.onDevice = !isLocal(index);
    return t;
}

AnswerTarget selectionTarget()
{
    AnswerTarget t = answerTargetOf(selectedRadioIndex);
    t.selected = true;
    return t;
}

AnswerTarget deviceTargetOf(AnswerTarget target)
{
    target.onDevice = true;
    return target;
}

bool stillTarget(const AnswerTarget& target)
{
    // An index of -1 (nothing selected) always fails; the connection is compared only for device
    // targets.
    if (target.index < 0 || (target.onDevice && target.connection != connection_number)
        || !numberingOf(target.index).kept(numberIn(target.index), target.numbering))
        return false;
    return !target.selected
        || (selectionCount == target.selection && selectedRadioIndex == target.index);
}

void localPresetsRenumbered(int from)
{
    localNumbering.from.push_back(from);
    closeVoidSteps();
}

void deviceSlotsRenumbered(int from)
{
    slotNumbering.from.push_back(from);
    closeVoidSteps();
}

WaitingStep::WaitingStep(const AnswerTarget& target, std::function<void()> close)
    : m_target(target)
    , m_close(std::move(close))
{
    openSteps().push_back(this);
}

// Leaving the list here means a destroyed step is never closed.
WaitingStep::~WaitingStep() { std::erase(openSteps(), this); }

void closeVoidSteps()
{
    // A step is closed once, and may be destroyed by its own closing: each
    // leaves the list first and is closed through a copy of its closer.
    std::vector<std::function<void()>> closing;
    std::erase_if(openSteps(), [&closing](WaitingStep* step) {
        if (step->holds())
            return false;
        closing.push_back(step->m_close);
        return true;
    });
    // Closers run only after the filtering ends, so one that destroys or opens steps does not
    // change the list mid-pass.
    for (const std::function<void()>& close : closing)
        if (close)
            close();
}

bool selectsLostSlot()
{
    // A device slot selected under a connection number other than the current one.
    return selectedDeviceSlot() >= 0 && selectedConnection != connection_number;
}

bool editsConnectedSlot()
{
    return hid_status == 1 && selectedDeviceSlot() >= 0 && biaozhi_name == QLatin1String("yyyy")
        && selectedConnection == connection_number;
}

void saveEditedPreset(int index, const std::function<void(int)>& saveDeviceSlot)
{
    // Local presets go through savePresetFiles by default.
    saveEditedPreset(index, saveDeviceSlot, savePresetFiles);
}

void saveEditedPreset(int index, const std::function<void(int)>& saveDeviceSlot,
    const std::function<void(int)>& saveLocal)
{
    // Any index up to 99, negatives included, goes to saveLocal; anything above goes to
    // saveDeviceSlot.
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
    // If either channel lacks its record for preset 0, both are set up first, so the loop below
    // never reads a null record.
    if (!CB_data[0] || !CB_data_R[0])
        EQ_config_value_Init(); // no preset file was read: records with start-up values
    for (int k = 0; k < 12; ++k) {
        // EQ and EQ_R point into preset 0's records, so edits through them change those records.
        EQ[k] = CB_data[0]->eq[k];
        EQ_R[k] = CB_data_R[0]->eq[k];
    }
    // Bands are cleared only when config_count is zero.
    if (config_count != 0)
        return;
    for (EQ_data* const* set : { EQ, EQ_R }) {
        for (int k = 0; k < 12; ++k)
            clearBand(*set[k]); // the preamp too: off at 0 dB
    }
}
