#pragma once

// Selection and slot-list state owned by the preset workspace, and the
// texts its buttons share. GUI thread only.

#include <QString>

#include <cstdint>
#include <functional>

// Selected preset: 0 to 99 a local preset, 100 + slot a device preset.
extern int32_t selectedRadioIndex;
// The preset selected before the last switch.
extern int32_t preselectedRadioIndex;
// The connection (connection_number) each of the two was selected in.
extern int32_t selectedConnection;
extern int32_t preselectedConnection;

// Every selection goes through here: the one before it is kept, the new one
// belongs to this connection, and the mark (biaozhi_name) and, for a device
// slot, the preset name (morendevice_name) follow it.
void moveSelection(int index);

// The device slot selected (0..9), or -1 while a local preset is.
int selectedDeviceSlot();
// The local preset selected (0..99), or -1 while a device slot is: the key
// of the channel mode the switch stores.
int selectedLocalPreset();

// A device slot chosen with an earlier device, lost since: none of it is
// this connection's.
bool selectsLostSlot();

// A slot of the connected device is edited: a device slot selected during
// this connection while the device answers. A slot chosen with an earlier
// device is not this one's, whatever its number.
bool editsConnectedSlot();

// What a step that waits for the user (a box, a dialog, a chooser, a context
// menu, a name field) was opened for: a preset under its number and whether
// it has to stay the selection; for a device slot, and for a step that
// writes to the device, also the connection. A local preset lives in the
// files: an unplug, a plug or another unit leaves a question about it as it
// was, and so does a selection moved elsewhere.
struct AnswerTarget
{
    int32_t index = -1; // 0..99 a local preset, 100 + slot a device slot
    int32_t connection = 0; // connection_number at the opening
    uint32_t numbering = 0; // renumberings of the preset's list so far
    uint32_t selection = 0; // selections so far, for the selected preset
    bool selected = false;
    bool onDevice = false; // the connection is part of the target
};
// A step about preset `index` (its menu, rename or delete): a local preset
// under its number, whatever is selected; a device slot also in this
// connection and, where it is the selection, while it stays selected.
AnswerTarget answerTargetOf(int index);
// A step that acts on the set shown (the "L+R" box, the import question, a
// new preset's name field): the preset selected now, while it stays selected.
AnswerTarget selectionTarget();
// `target` as a step that writes to the connected device sees it ("Store to
// device", the slot chooser, a new slot's name field): bound to this
// connection.
AnswerTarget deviceTargetOf(AnswerTarget target);
// The same connection where it counts, the preset still under its number
// and, where it was the selection, still selected since.
bool stillTarget(const AnswerTarget& target);
// A list gave new numbers to its presets from number `from` on (a delete,
// a rebuild): what was asked about one of them under its old number is void.
void localPresetsRenumbered(int from);
void deviceSlotsRenumbered(int from);

// A step that waits for the user, while it is open. The moment its target
// stops holding (at a loss, a selection moved or a renumbering, whatever
// caused it), `close` is called, once, so that nobody answers into nothing;
// an answer still acts only while holds().
class WaitingStep
{
public:
    WaitingStep(const AnswerTarget& target, std::function<void()> close);
    ~WaitingStep();
    WaitingStep(const WaitingStep&) = delete;
    WaitingStep& operator=(const WaitingStep&) = delete;

    const AnswerTarget& target() const { return m_target; }
    bool holds() const { return stillTarget(m_target); }

private:
    friend void closeVoidSteps();
    AnswerTarget m_target;
    std::function<void()> m_close;
};
// Closes every open step whose target no longer holds. The places that
// change the connection, the selection or a numbering call it.
void closeVoidSteps();

// Saves the edits of preset `index` where the preset lives, as every screen
// does with the preset being left (and the auto-save and the quit with the
// selected one): a local preset (up to 99) into both preset files, a device
// preset (100 + slot) through `saveDeviceSlot`. `saveLocal` stands in for the
// file save where a caller reaches the files through its own host.
void saveEditedPreset(int index, const std::function<void(int)>& saveDeviceSlot);
void saveEditedPreset(int index, const std::function<void(int)>& saveDeviceSlot,
    const std::function<void(int)>& saveLocal);

// User slot buttons in the "User Config" list (left and right count).
extern int32_t device_config_count;
extern int32_t device_config_count_R;

// Prefix of the numbered device button texts ("EQ3:Rock").
extern const QString EQ_str;
// Style sheet of every preset button: no indicator, the checked one on grey.
extern const QString qss;

// Points EQ and EQ_R at local preset 0; with no local preset its records are
// reset to the cleared values first (preamp off at 0 dB).
void EQ_value_update();
