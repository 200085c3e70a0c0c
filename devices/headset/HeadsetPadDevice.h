#pragma once
// What the headset and the mouse pad share: both are lit devices without keys whose light runs
// on the PC, with a 21-byte light record, a profile of the base kind or above, one light
// thread and a sync listener on the consumer-control interface. The two device objects derive
// from this class and add what is their own.
#include <array>
#include <cstdint>

#include "devices/light/EffectPlayer.h"
#include "devices/headset/HeadsetPadLightEngine.h"
#include "devices/light/LightThread.h"
#include "devices/light/PerKeyLight.h"
#include "devices/base/ConsumerListener.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "profile/BasicProfiledata.h"

// The light state the light thread renders from, laid out like the on-device light record:
// byte 0 on-device profile index, 1 light-mode row, 2 brightness level, 3 speed level, 5
// multicolour flag, 6-8 red, green, blue; bytes 4 and 9-20 as last read from the device.
struct HeadsetPadLightState {
    static constexpr int kSize = 21;
    std::array<uint8_t, kSize> bytes{};
};

class CHeadsetPadDevice : public CZelvaronUSBDevice {
public:
    // The light modes 0-8 of the mode list; custom effects are numbered after them.
    static constexpr int kLightModeCount = 9;

    // The record is read 34 bytes at index x 33 and written 21 bytes at index x 64.
    static constexpr int kRecordReadSize = 34;
    static constexpr int kRecordReadSpacing = 33;
    static constexpr int kRecordWriteSpacing = 64;

    CHeadsetPadDevice(int kind, HeadsetPadKind lightKind);
    ~CHeadsetPadDevice() override;

    // Overrides of the device interface, in its order.
    void InitDevice() override;
    int ApplyProfileLight() override;
    void OnSyncRequest() override;
    void QueryPowerState() override { ReadPowerStatus(); }
    int ReloadProfile() override;
    void LoadDefaultProfile() override;
    int WriteDeviceRecord(int profileIndex, int firstByte, int flag, int width, int height) override;
    void LoadNameLists() override { ReadNameListFiles(L"tavix_macro.config"); }
    void SetProfilePaths() override;
    CDuiString GetProfilePath() override;
    void SaveProfile() override;
    void SetNameListIndex(int index) override;
    void LightPatternKeys() override { lightEngine_.LightPatternKeys(); }
    void SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) override;
    virtual void BindDeviceControls() = 0;

    // The light thread and what it hands to the effect player and the per-key passes.
    void StartLightThread();
    void StopLightThread() { lightThread_.Stop(); }
    bool IsLightThreadRunning() const { return lightThread_.IsRunning(); }
    // One light-thread turn.
    void RunLightTurn(unsigned& count);
    unsigned IdleLightTurns(unsigned count);
    void PlayEffectList();
    void ApplyKeyEffects();
    void KeyEffectBreathing(int start);
    void KeyEffectBlink(int start);
    void KeyEffectSpectrum(int start);

    // The sync listener on the consumer-control interface: when the device reports that its
    // settings were changed on the device (0x401), the tab item's timer 1002 asks for a sync
    // request half a second later. Opening an open channel does nothing; the listener runs also
    // when the open failed, idle until the channel is open.
    static constexpr uint16_t kSettingsChanged = 0x401;
    static constexpr UINT kSyncDelayMs = 500;
    void OpenSyncChannel(const CDuiString& path);
    void CloseSyncChannel() { syncListener_.Close(); }
    void StartSyncThread() { syncListener_.Start(); }
    void StopSyncThread() { syncListener_.Stop(); }
    bool IsSyncThreadRunning() const { return syncListener_.IsRunning(); }

    const HeadsetPadLightState& GetLightState() const { return lightState_; }
    virtual CBasicProfiledata& Profile() = 0;

protected:
    // Page binding both devices share: the LED buttons of the container, the profile bar and
    // the lighting panel; false when the page has no such container (binding then ends).
    bool BindLightPage(const wchar_t* containerName);
    // Reads the on-device profile index and its light record into the light state (the mode
    // code mapped back to its row, the speed back to a level); returns the profile index.
    int ReadLightRecord();
    // The light info's four words to the lighting panel.
    void ShowLightInfo();

    HeadsetPadLightState lightState_;

private:
    LightDeviceKind playerKind_;
    CHeadsetPadLightEngine lightEngine_;
    CPerKeyLight perKeyLight_;
    // Runs on the listener thread.
    void OnSyncCode(uint16_t code);

    CConsumerListener syncListener_{listenChannel_, CConsumerListener::Side::Cable,
                                    [this](uint16_t code) { OnSyncCode(code); }};
};
