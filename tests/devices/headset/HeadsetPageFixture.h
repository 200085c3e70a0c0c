#pragma once
// A headset page over the virtual bus whose configuration library is a scripted fake: a render
// and a capture device, their feature texts, and the properties the library can read.
#include <memory>
#include <string>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "platform/cmedia/FakeConfLibrary.h"
#include "sim/HeadsetFirmware.h"
#include "tests/devices/headset/HeadsetLibrary.h"
#include "tests/devices/headset/HeadsetPadFixture.h"

namespace headsetpadtest {

inline constexpr int kHeadsetRow = 10;

class HeadsetPage
    : public DevicePageTest<CZelvaronHS6533Device, sim::HeadsetFirmware, kTabRowHeadset, kHeadsetRow, kHeadsetRow> {
protected:
    void SetUp() override {
        auto fake = HeadsetLibrary();
        Script(*fake);
        library = fake.get();
        cmedia::InstallConfLibrary(std::move(fake));
        DevicePageTest::SetUp();
    }
    void TearDown() override {
        DevicePageTest::TearDown();
        cmedia::InstallConfLibrary(nullptr);
    }
    // The properties the library answers before the page is built.
    virtual void Script(cmedia::FakeConfLibrary& fake) {
        fake.SetProperty(L"MuteControl", L"0");
        fake.SetProperty(L"VolumeScalarControl", L"0.530000");
        fake.SetProperty(L"GetAAMaxVol", L"100");
        fake.SetProperty(L"AAMuteControl", L"1");
        fake.SetProperty(L"AAVolumeScalarControl", L"0.250000");
        fake.SetProperty(L"Enable_MAGICVOICE", L"1");
        fake.SetProperty(L"MagicVoice_Selection", L"2");
    }
    // The written property names in order, and the writes of one property.
    std::vector<std::wstring> WrittenNames() const {
        std::vector<std::wstring> names;
        for (const auto& call : library->Writes())
            names.push_back(call.name);
        return names;
    }
    std::vector<cmedia::FakeConfLibrary::Call> WritesOf(const std::wstring& name) const {
        std::vector<cmedia::FakeConfLibrary::Call> found;
        for (const auto& call : library->Writes())
            if (call.name == name)
                found.push_back(call);
        return found;
    }
    // The user's profile file of the headset as saved.
    Json::Value SavedDocument() const {
        return CJsonFile::ReadJson(device->GetProfilePath())["Device"][0];
    }

    cmedia::FakeConfLibrary* library = nullptr;
};

}  // namespace headsetpadtest
