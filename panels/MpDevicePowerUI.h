#pragma once
// The battery and charging state of one device: level, charge state, the wireless sign of a
// keyboard or mouse on its receiver, and the phone on a mouse pad's charging pad.
#include <cstddef>
#include <cstdint>

#include "platform/dui/HorizontalLayoutUI.h"

class CProgressUI;

// The bytes a device reads with its power status command.
struct PowerStatusReport {
    static constexpr std::size_t kLength = 6;
    uint8_t bytes[kLength] = {};
};

class CMpDevicePowerUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    bool Activate() override;

    void SetDeviceInfo(int kind, int number);
    void ShowPowerLayout(bool show);
    void UpdatePowerStatus(const uint8_t* report, int length);

private:
    bool FindControls();

    CControlUI* m_pPowerLayout = nullptr;
    CControlUI* m_pLevelLabel = nullptr;
    CControlUI* m_pWirelessSign = nullptr;
    CControlUI* m_pChargePicture = nullptr;
    CControlUI* m_pBattery = nullptr;  // "device_power_battery", the outline; optional
    CProgressUI* m_pLevelBar = nullptr;
    CControlUI* m_pPhonePicture = nullptr;
    int m_nKind = 0;
    int m_nNumber = 0;
};
