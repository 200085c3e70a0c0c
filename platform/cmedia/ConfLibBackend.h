#pragma once
// The library over a headset's USB sound card: one render and one capture device; the volume
// and mute properties go to the card's mixer, the other properties are kept per device in a
// JSON file, so that they survive a restart. A stored property the file has no value of starts
// at 0 once the device list is made, all of them in one save; the echo switch, which the program
// writes but never reads, reads as failed until written.
#include <map>
#include <memory>
#include <string>

#include "platform/cmedia/ConfLib.h"
#include "platform/cmedia/MixerControls.h"

namespace cmedia {

class ConfLibBackend final : public ConfLibrary {
public:
    // deviceKey names the device's entry in the property file at storePath.
    ConfLibBackend(std::unique_ptr<MixerControls> mixer, std::string storePath, std::string deviceKey);

    int ConfLibInit() override;
    int CreateDeviceList() override;
    int GetDeviceCount(int flow, unsigned* count) override;
    int GetDeviceById(int flow, unsigned index, ConfLibDeviceInfo* out) override;
    int PropertyControl(ConfLibDeviceInfo device, const wchar_t* name, void** value, void** extra, int op) override;

private:
    int MixerProperty(const std::wstring& name, void* value, int channel, int op);
    int StoredProperty(int flow, const std::wstring& name, void* value, int op);
    void LoadStore();
    void StoreStartValues();
    bool SaveStore() const;

    std::unique_ptr<MixerControls> mixer_;
    std::string storePath_;
    std::string deviceKey_;
    bool initialised_ = false;
    bool listed_ = false;
    // Per flow: property name -> value.
    std::map<std::wstring, int> stored_[2];
};

// The backend for the headset's card (USB 0c76:1630), its properties in the program's per-user
// data folder; null when no such card is present.
std::unique_ptr<ConfLibrary> StartHeadsetBackend();

}  // namespace cmedia
