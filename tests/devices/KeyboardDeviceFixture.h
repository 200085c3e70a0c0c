/*
 * Builds a keyboard page and a firmware model on a freshly reset virtual bus for each test, then
 * takes both down again. Tests plug one link, call Connect to run the device's connect handling,
 * and read back through Commands what the firmware received. WriteMacros puts macro files in the
 * user data folder for the page to load. The clock and the bus are process-wide, so SetUp installs
 * them before creating anything that may use them, and TearDown releases them last.
 */
#pragma once
// A keyboard page wired to a virtual keyboard over the bus, on the fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devices/ZelvaronKeyboardDevice.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/Window.h"
#include "profile/JsonFile.h"
#include "sim/KeyboardFirmware.h"
#include "tests/support/DevicePage.h"
#include "tests/support/TestEnvironment.h"

namespace keyboardtest {

// HidInterfaceTable rows of the keyboard.
inline constexpr int kCableCommandRow = 0;
inline constexpr int kCableConsumerRow = 1;
inline constexpr int kReceiverCommandRow = 2;
inline constexpr int kReceiverConsumerRow = 3;

// The virtual keyboard lists key j at position 2j (j < 63) or 2(j - 63) + 1, and places
// position k at frame place 125 - k.
inline int PositionOfKey(int key) { return key < 63 ? 2 * key : 2 * (key - 63) + 1; }
// Key 0 has position 0 and place 125, key 62 has 124 and 1, key 63 has 1 and 124, key 125 has 125
// and 0.
inline int FramePlaceOfKey(int key) { return 125 - PositionOfKey(key); }

class KeyboardPage : public ::testing::Test {
protected:
    void SetUp() override {
        clock.SetAutoAdvance(true);
        win::InstallClock(&clock);
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
        firmware = std::make_shared<sim::KeyboardFirmware>();
        page = std::make_unique<testsupport::DevicePage>(kTabRowKeyboard, kCableCommandRow);
        ASSERT_TRUE(page->IsBuilt());
        keyboard = page->DeviceAs<CZelvaronKeyboardDevice>();
    }
    void TearDown() override {
        // The page goes first, while firmware, bus and fake clock still exist; `keyboard` dangles
        // from here on.
        page.reset();
        firmware.reset();
        hid::TheVirtualBus().Reset();
        // The clock is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        win::InstallClock(nullptr);
    }

    void PlugCable() {
        ASSERT_TRUE(firmware->Plug(sim::Link::Cable));
        ASSERT_TRUE(page->AttachCommand(kCableCommandRow, false));
    }
    void PlugReceiver() {
        ASSERT_TRUE(firmware->Plug(sim::Link::Receiver));
        ASSERT_TRUE(page->AttachCommand(kReceiverCommandRow, true));
    }
    void Connect() {
        keyboard->OnDeviceConnected();
        // Drops the connect traffic, so Commands() starts with what the test itself triggers.
        firmware->ClearReceived();
    }
    std::vector<uint8_t> Commands() const {
        std::vector<uint8_t> commands;
        for (const auto& received : firmware->ReceivedPackets())
            commands.push_back(received.packet.Command());
        return commands;
    }
    CDuiString UserFile(const wchar_t* name) const { return keyboard->GetUserDataDir() + name; }
    void WriteMacros(const std::vector<int>& eventCounts) {
        Json::Value config;
        for (std::size_t i = 0; i < eventCounts.size(); ++i) {
            // The guid ties a config entry to its macro file: macro 0 ends in _100, and its events
            // go to the file of that name.
            const std::string guid = "2026_01_02_03_04_05_" + std::to_string(100 + i);
            config["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["MacroName"] = "macro" + std::to_string(i);
            config["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["Guid"] = guid;
            Json::Value file;
            // Set as an array up front, so a count of 0 writes an empty list instead of leaving
            // the member out.
            file["Events"] = Json::Value(Json::arrayValue);
            for (int e = 0; e < eventCounts[i]; ++e) {
                Json::Value event;
                // Event 0 is down, button 4, delay "1000"; event 1 is up, button 5, delay "1001".
                // An odd count ends on a down.
                event["Action"] = e % 2 == 0 ? "down" : "up";
                event["Button"] = 4 + e;
                event["Type"] = 10;
                event["Delay"] = std::to_string(1000 + e);
                file["Events"].append(event);
            }
            CJsonFile::WriteJson(UserFile(L"") + CDuiString(std::wstring(guid.begin(), guid.end())) + L".mac", file);
        }
        CJsonFile::WriteJson(UserFile(L"macro.config"), config);
    }

    testsupport::ScopedUserFolders folders;
    win::FakeClock clock;
    std::shared_ptr<sim::KeyboardFirmware> firmware;
    std::unique_ptr<testsupport::DevicePage> page;
    CZelvaronKeyboardDevice* keyboard = nullptr;
};

}  // namespace keyboardtest
