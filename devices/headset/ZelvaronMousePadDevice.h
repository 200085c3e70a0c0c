#pragma once
// The mouse pad with lighting (kind 3): its profile, the light state of its on-device light
// record, and the operations it does not share with the headset.
#include "devices/headset/HeadsetPadDevice.h"
#include "profile/BasicProfiledata.h"

class CZelvaronMousePadDevice : public CHeadsetPadDevice {
public:
    CZelvaronMousePadDevice();
    ~CZelvaronMousePadDevice() override;

    static CControlUI* CreateControl();
    LPCTSTR GetClass() const override;

    // Overrides of the device interface, in its order.
    void OnDeviceConnected() override;
    void RefreshUI() override;
    void BindDeviceControls() override;

    // The information block (command 0x03) between the begin and end commands.
    void ReadDeviceInfo(int unused = 0);
    // The light state from the pad; the on-device profile index goes to profileIndex. Returns 1.
    int ReadLightState(int& profileIndex, int unused = 0);

    CBasicProfiledata& Profile() override { return profile_; }

private:
    CBasicProfiledata profile_;
};
