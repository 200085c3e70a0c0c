/*
 * Gives the keyboard tests a page, its virtual device and macro files on disk. KeyboardPage binds
 * the shared page test to the keyboard's device class, firmware model and interface rows, and the
 * helpers translate key numbers into the places the model uses. Tests write macro files first and
 * then let the page read them.
 */
#pragma once
// A keyboard page wired to a virtual keyboard over the bus, on the fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "profile/JsonFile.h"
#include "sim/KeyboardFirmware.h"
#include "tests/devices/DevicePageTest.h"
#include "tests/support/KeyboardBoards.h"

namespace keyboardtest {

// HidInterfaceTable rows of the keyboard.
inline constexpr int kCableCommandRow = 0;
inline constexpr int kCableConsumerRow = 1;
inline constexpr int kReceiverCommandRow = 2;
inline constexpr int kReceiverConsumerRow = 3;

// The virtual keyboard places position k at frame place 125 - k.
using testsupport::PositionOfKey;
// The sum of position and frame place is 125: a key at position 0 has place 125, one at position 1
// has place 124.
inline int FramePlaceOfKey(int key) { return 125 - PositionOfKey(key); }

using devicetest::Count;
using devicetest::PumpUntil;
using devicetest::WaitUntil;

class KeyboardPage : public devicetest::DevicePageTest<CZelvaronKeyboardDevice, sim::KeyboardFirmware, kTabRowKeyboard,
                                                       kCableCommandRow, kReceiverCommandRow> {
protected:
    // Writes one macro file per count and a macro.config listing them in the same order, so a
    // macro's row is its index in eventCounts. A later call replaces the list and reuses the names
    // from 100 upward.
    void WriteMacros(const std::vector<int>& eventCounts) {
        Json::Value config;
        for (std::size_t i = 0; i < eventCounts.size(); ++i) {
            const std::string guid = "2026_01_02_03_04_05_" + std::to_string(100 + i);
            config["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["MacroName"] = "macro" + std::to_string(i);
            config["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["Guid"] = guid;
            Json::Value file;
            // Set explicitly so that a count of 0 still writes an empty array and not null.
            file["Events"] = Json::Value(Json::arrayValue);
            for (int e = 0; e < eventCounts[i]; ++e) {
                Json::Value event;
                // Events alternate, starting with "down"; the button rises with each event, so a
                // pair does not share one.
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

    // A reference to the base's pointer and not a copy, so it follows when the base assigns the
    // device later.
    CZelvaronKeyboardDevice*& keyboard = device;
};

}  // namespace keyboardtest
