/*
 * A device-slot button whose context menu offers rename and, on models other than the three-slot
 * ones, delete. The menu opens only on a checked button. The right-clicked button is kept in a
 * global pointer, and its slot is its radioIndexOf value minus 100. A rename writes the left slot
 * record, and the right one too in the left-right mode. It then relabels the button and emits the
 * new name with the slot.
 */
#include "workspace/customradiobuttondevice.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "device/device_state.h"
#include "device/preset_records.h"
#include "store/presets.h"
#include "store/shared_state.h"
#include "widgets/shared_style.h"
#include "workspace/mydialog.h"
#include "workspace/preset_names.h"
#include "workspace/workspace_state.h"

// The button whose menu was opened last. The rename and delete handlers act on the button it
// names.
CustomRadioButtonDevice* currentRightClickedRadioButton = nullptr;

namespace {

const char* const kDeviceMenuSheet
    = QV_MENU_SHEET("width: 50px;high: 50px;padding: 4px 24px 4px 24px;");

QStringList namesOf(EQ_config_data* const* table, int count)
{
    QStringList names;
    for (int i = 0; i < count && i < kDevicePresetSlots; ++i)
        names << (table[i] ? table[i]->config_name : QString());
    return names;
}

} // namespace

CustomRadioButtonDevice::CustomRadioButtonDevice(QWidget* parent)
    : PresetButton(parent)
    , m_save(makeMenuAction(&WorkspaceTexts::save))
    , m_rename(makeMenuAction(&WorkspaceTexts::rename))
    , m_delete(makeMenuAction(&WorkspaceTexts::remove))
{
    menu()->addAction(m_rename);
    connect(m_rename, &QAction::triggered, this, &CustomRadioButtonDevice::renameActionTriggered);
    // The three-slot models keep their three slots: no "Delete".
    if (!Ostra2_Sign && !Mirel1_Sign) {
        menu()->addAction(m_delete);
        connect(
            m_delete, &QAction::triggered, this, &CustomRadioButtonDevice::deleteActionTriggered);
    }
    // The 16-pixel font is also the font that setSlotLabel measures the numbered text with.
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
}

void CustomRadioButtonDevice::setSlotLabel(int slot, const QString& name, bool numbered)
{
    // Without numbering, the name is shown as it is, with "&" doubled so that it is not read as a
    // shortcut mark. The tooltip is left as it was.
    if (!numbered) {
        setText(doubledAmpersands(name));
        return;
    }
    const QFontMetrics metrics(font());
    // Slots are shown counted from one: slot 0 is labelled with 1. The width function measures
    // text in the button's font, and the full name goes into the tooltip.
    setText(numberedSlotText(
        slot + 1, name, [&metrics](const QString& t) { return metrics.horizontalAdvance(t); }));
    setToolTip(name);
}

void CustomRadioButtonDevice::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click on an unchecked slot opens no menu and leaves the pointer as it was.
    if (!isChecked())
        return;
    currentRightClickedRadioButton = this;
    openMenu(event->globalPos(), kDeviceMenuSheet);
}

PresetNameDialog* CustomRadioButtonDevice::makeNameDialog() { return new MyDialog2(this); }

void CustomRadioButtonDevice::saveActionTriggered()
{
    if (!menuTargetHolds())
        return;
    emit Save_Index(radioIndexOf(currentRightClickedRadioButton->objectName()));
}

// The workspace checks the slot and lowers the slot counts only when the
// deletion takes place.
void CustomRadioButtonDevice::deleteActionTriggered()
{
    if (!menuTargetHolds())
        return;
    // Subtracting 100 gives the slot number: an index of 102 emits slot 2.
    emit radio_remove(radioIndexOf(currentRightClickedRadioButton->objectName()) - 100);
}

// Slot records hold names as the device knows them (single "&"); only the
// button text doubles them.
void CustomRadioButtonDevice::renameActionTriggered()
{
    const QString typed = askName();
    CustomRadioButtonDevice* button = currentRightClickedRadioButton;
    const int slot = radioIndexOf(button->objectName()) - 100;
    // Only these two modes rename. "QAZWS" keeps a single set of slots; "ABCD" keeps a left and a
    // right record per slot. Any other mode returns without a change.
    const bool oneSet = test_str == QLatin1String("QAZWS");
    const bool leftRight = test_str == QLatin1String("ABCD");
    if (typed.isEmpty() || !menuTargetHolds() || !isDeviceSlot(slot) || (!oneSet && !leftRight))
        return;
    EQ_config_data& left = deviceSlot(slot);
    EQ_config_data& right = deviceSlotR(slot);
    // Both records lose their old names first, so the slot's own name does not count as taken.
    left.config_name.clear();
    right.config_name.clear();
    QString name = typed;
    if (oneSet) {
        // With one set, only the left table's first device_config_count slots are checked, and the
        // right record keeps its empty name.
        name = distinctName(name, namesOf(Device_CB_data, device_config_count));
    } else {
        // In the left-right mode, every slot of both tables is checked, and the right record also
        // gets the name.
        name = distinctName(name, namesOf(Device_CB_data, kDevicePresetSlots));
        name = distinctName(name, namesOf(Device_CB_data_R, kDevicePresetSlots));
        right.config_name = name;
    }
    left.config_name = name;
    button->setSlotLabel(slot, name, execute_biaozhi);
    emit device_radio_rename(slot, name);
}
