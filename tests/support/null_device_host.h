/*
 * NullDeviceHost is one object that serves as both the device host and the status view, so a
 * single instance can be handed wherever either is needed. Each setter, sender and upload below
 * ignores its arguments, and each query returns a fixed answer, so a test subclass overrides only
 * the calls it records or needs answered differently.
 */
#pragma once

// A device host and status view that do nothing and answer with neutral
// values, for code that drives the dispatcher without a window; override
// what is watched.

#include <QString>

#include "device/device_session.h"

class NullDeviceHost : public DeviceStatusView, public DeviceHost
{
public:
    // Frames are dropped here, so nothing reaches a device unless a subclass overrides this.
    void sendFrame(const qv_hid_new::CustomHidFrameInfo&) override { }
    void startReceiving() override { }
    void startSearching() override { }
    void setStatusText(int, const QString&) override { }
    void setStatusStyle(int, const QString&) override { }
    void setStatusVisible(int, bool) override { }
    bool channelSwitchChecked() const override { return false; }
    // A fixed mode text, the same on every call, since no mode index set below is stored.
    QString peqModeText() const override { return QStringLiteral("L/R"); }
    void setPeqModeIndex(int) override { }
    void setPeqModeVisible(bool) override { }
    void setPeqModeLabelVisible(bool) override { }
    void setChannelSwitchChecked(bool) override { }
    void setChannelSwitchVisible(bool) override { }
    void setBandControlsLocked(bool) override { }
    // Every band row counts as shown, whatever the index.
    bool isBandRowShown(int) const override { return true; }
    void updateUi() override { }
    void configUpdateUi() override { }
    void configUpdateUi2() override { }
    void updateEqNum() override { }
    void startStreamTimer() override { }
    void refreshSettingsWindow() override { }
    // Auto-save always reads as off; override to turn it on.
    bool autoSave() const override { return false; }
    void setOldName(const QString&) override { }
    void rememberChannelModeSlot() override { }
    void saveLocalPreset(int) override { }
    void writeSettings() override { }
    void deviceConfigUpload() override { }
    void morenDeviceConfigUpload() override { }
    void deviceSelectUpload(int) override { }
    void layoutTag(const QString&) override { }
    void muteState(int) override { }
    void eqUsable(bool) override { }
    void deviceConfigClear() override { }
    void saveDevicePreset(int) override { }
    void settleCrossingIn(qint64) override { }
};
