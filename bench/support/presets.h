#pragma once

// The presets the window benchmarks select: local presets with every band
// in use in both preset files, and a device announcing ten left/right slots.

#include <QList>
#include <QString>

#include "device/device_state.h"
#include "device/preset_records.h"
#include "dsp/band.h"
#include "store/shared_state.h"
#include "workspace/workspace_state.h"

#include "preset_files.h"

// `count` presets, every band on: band k of preset i at 100 k + i Hz, of
// type 1 + k % 5, +2.5 dB on the left and -1.5 dB on the right; preamp on at -3 dB.
inline void writeLocalPresets(const QString& base, int count)
{
    QList<wsfix::LocalPreset> presets;
    for (int i = 0; i < count; ++i) {
        wsfix::LocalPreset p { QStringLiteral("Preset%1").arg(i), {}, {} };
        p.left[0] = p.right[0] = { 1, 1, 632, -3.0, 0.707 };
        for (int k = 1; k <= 11; ++k) {
            p.left[size_t(k)] = { 1, 1 + k % 5, 100 * k + i, 2.5, 0.707 };
            p.right[size_t(k)] = { 1, 1 + k % 5, 100 * k + i, -1.5, 0.707 };
        }
        presets << p;
    }
    wsfix::writeLocalPresetSets(base, presets);
}

// A device with ten left/right slots, as its stream leaves them.
inline void announceTenSlots()
{
    test_str = QStringLiteral("ABCD");
    execute_biaozhi = true;
    Gain_flag = true;
    device_config_num = 10;
    MCU_Switch_Config_Index = 0;
    for (int s = 0; s < 10; ++s) {
        deviceSlot(s).config_name = QStringLiteral("Slot%1").arg(s + 1);
        deviceSlotR(s).config_name = deviceSlot(s).config_name;
        for (int k = 1; k < 12; ++k) {
            *deviceSlot(s).eq[k] = EQ_data { 1, 1 + k % 5, 90 * k, -2.5, 1.4 };
            *deviceSlotR(s).eq[k] = EQ_data { 1, 1 + k % 5, 80 * k, 3.5, 0.9 };
        }
    }
    device_config_count = device_config_count_R = 0;
}
