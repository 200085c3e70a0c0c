#pragma once
// A headset or mouse-pad page wired to its firmware model over the virtual bus, on the fake
// clock in auto-advance mode.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devices/light/LightOps.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Folders.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "platform/win/Clock.h"
#include "platform/win/Window.h"
#include "tests/devices/DevicePageTest.h"
#include "tests/support/DevicePage.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/HangDeadline.h"

namespace headsetpadtest {

using namespace std::chrono_literals;

using devicetest::PumpUntil;

// Moves the clock on by a millisecond at a time, without handling messages, until a message is
// queued for this thread; false once the wait is taken for hung.
inline bool WaitForQueuedMessage(win::FakeClock& clock) {
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) == FALSE) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        clock.Advance(1ms);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

template <class Device, class Firmware, int TabRow, int CommandRow, int ConsumerRow>
class DevicePageTest : public devicetest::DevicePageTest<Device, Firmware, TabRow, CommandRow> {
protected:
    using Base = devicetest::DevicePageTest<Device, Firmware, TabRow, CommandRow>;
    using Base::device;
    using Base::folders;

    // Spectrum frames the device's light thread renders in one second of clock time at speed
    // level 4, a frame every turn: each frame moves the first LED on by one colour-wheel entry.
    int SpectrumFramesPerSecond() {
        this->PlugCable();
        device->ReloadProfile();
        device->SetLightInfo(1 | 4 << 8 | 4 << 16 | 1 << 24, 0, 0, 0);
        device->SaveProfile();
        device->OnDeviceConnected();
        const auto wheelEntry = [&] {
            const uint32_t led = device->GetLedColor(0);
            for (int i = 0; i < 192; ++i)
                if (light::PackLed(ColorWheelTable[static_cast<std::size_t>(i)], 0) == (led & 0xFFFFFFu))
                    return i;
            return -1;
        };
        const auto ready = [] { return false; };
        win::WaitForCondition(ready, win::Now() + 100ms);
        const int first = wheelEntry();
        win::WaitForCondition(ready, win::Now() + 1s);
        const int last = wheelEntry();
        device->StopLightThread();
        EXPECT_GE(first, 0);
        EXPECT_GE(last, 0);
        return (last - first + 192) % 192;
    }

    void OpenSync() {
        device->OpenSyncChannel(testsupport::DevicePage::FindPath(HidInterfaceTable[ConsumerRow]).c_str());
    }
    // Gives the device a light table of its own: the program folder becomes a fresh one whose
    // "default_light.json" lists these mode codes for the device's name-list row, beside the
    // device's default profile.
    void UseModeCodes(const std::vector<int>& codes) {
        Json::Value entries(Json::arrayValue);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            Json::Value entry;
            entry["LightName"] = "mode_" + std::to_string(i);
            entry["visible"] = true;
            entry["value"] = codes[i];
            entries.append(entry);
        }
        UseModeList(entries);
    }
    // The same with the mode entries as given.
    void UseModeList(const Json::Value& entries) {
        const std::string program = folders.Root() + "/program/";
        const std::string data = program + "DefaultData/";
        win::EnsureFolder(program);
        win::EnsureFolder(data);
        Json::Value table;
        const int row = device->GetNameListIndex();
        for (int k = 0; k < 4; ++k) {
            table["DefaultLightName"][k] = Json::Value(Json::arrayValue);
            table["AreaLightName"][k] = Json::Value(Json::arrayValue);
        }
        table["DefaultLightName"][row] = entries;
        CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(data + "default_light.json")), table);
        const CDuiString profile = device->GetDeviceFolderName() + L".Json";
        CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(data)) + profile,
                             CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/"))) + profile));
        CPaintManagerUI::SetInstancePath(win::Utf8ToWide(program).c_str());
        device->LoadNameLists();
    }
};

}  // namespace headsetpadtest
