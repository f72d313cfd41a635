#pragma once

// The program's start values of the device state (the workspace's clear
// included), for code that drives the dispatcher many times in one process.

#include "device/device_session.h"
#include "device/device_state.h"
#include "device/preset_records.h"
#include "editor/editor_state.h"
#include "store/settings.h"
#include "workspace/workspace_state.h"

inline void resetDeviceState()
{
    // Everything a connection leaves, then what the program keeps across
    // connections, and a local preset selected.
    endConnectionState();
    status_bar_value = StatusBarInfo {};
    status_bar_value.sample_rate = QStringLiteral("Sample");
    status_bar_value.audio_code = QStringLiteral("Audio Code");
    standby_state = 0;
    lianjiebz1 = 0;
    moveSelection(0);
    preselectedRadioIndex = 0;
    morendevice_name.clear();
}
