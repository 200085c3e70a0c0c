// Custom light effects as each device page finds them: in the device's own row of the light
// configuration, numbered after the device's built-in light modes.
#include <gtest/gtest.h>

#include <string>

#include "devices/headset/ZelvaronMousePadDevice.h"
#include "devices/light/LightOps.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "sim/MousePadFirmware.h"
#include "tests/devices/headset/HeadsetPageFixture.h"
#include "tests/devices/keyboard/KeyboardDeviceFixture.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"

namespace {

// Name-list rows: keyboard 0, mouse 1, mouse pad 2, headset 3. Built-in modes: the keyboard's
// 0-30, the mouse's 0-11, the pad's and the headset's 0-8.
struct KeyboardCase : keyboardtest::KeyboardPage {
    static constexpr int kRow = 0;
    static constexpr int kBuiltInModes = 31;
};
struct MouseCase : mousetest::MousePage {
    static constexpr int kRow = 1;
    static constexpr int kBuiltInModes = 12;
};
struct MousePadCase
    : headsetpadtest::DevicePageTest<CZelvaronMousePadDevice, sim::MousePadFirmware, kTabRowMousePad, 8, 9> {
    static constexpr int kRow = 2;
    static constexpr int kBuiltInModes = 9;
};
struct HeadsetCase : headsetpadtest::HeadsetPage {
    static constexpr int kRow = 3;
    static constexpr int kBuiltInModes = 9;
};

constexpr int kRows = 4;
constexpr int kEffectsPerRow = 2;

// Effect i of row r is a single static step in red 10 r + i + 1 at full brightness.
uint8_t RedOf(int row, int effect) { return static_cast<uint8_t>(10 * row + effect + 1); }

template <class Page>
class CustomLightEffectPage : public Page {
protected:
    void SetUp() override {
        Page::SetUp();
        Json::Value config;
        for (int row = 0; row < kRows; ++row) {
            for (int effect = 0; effect < kEffectsPerRow; ++effect) {
                const std::string guid = "row" + std::to_string(row) + "_effect" + std::to_string(effect);
                Json::Value& entry = config["LightInfo"][row][effect];
                entry["LightName"] = guid;
                entry["Guid"] = guid;
                Json::Value step;
                step["LEDREGMode"] = 1;
                step["LEDBrightness"] = 4;
                step["LEDSpeed"] = 4;
                step["red"] = RedOf(row, effect);
                step["green"] = 0;
                step["blue"] = 0;
                step["Time"] = 60000;
                Json::Value file;
                file["LEDEffectList"].append(step);
                CJsonFile::WriteJson(this->UserFile(L"") + Utf8ToDuiString(guid) + L".light", file);
            }
        }
        CJsonFile::WriteJson(this->UserFile(L"tavix_light.config"), config);
        this->device->ReloadProfile();
    }

    // The first LED after one turn of the device's effect player in light mode `mode`.
    uint32_t PlayedInMode(int mode) {
        this->device->SetLightInfo(static_cast<uint32_t>(mode) | 4u << 8 | 4u << 16, 0, 0, 0);
        this->device->ApplyProfileLight();
        this->device->SetLedColor(0, 0x12345678);
        this->device->PlayEffectList();
        return this->device->GetLedColor(0);
    }
};

using Pages = ::testing::Types<KeyboardCase, MouseCase, MousePadCase, HeadsetCase>;
TYPED_TEST_SUITE(CustomLightEffectPage, Pages);

TYPED_TEST(CustomLightEffectPage, ModesAfterTheBuiltInOnesPlayTheDevicesOwnEffects) {
    for (int effect = 0; effect < kEffectsPerRow; ++effect)
        EXPECT_EQ(this->PlayedInMode(TypeParam::kBuiltInModes + effect),
                  light::PackLed({RedOf(TypeParam::kRow, effect), 0, 0}, 255))
            << "effect " << effect;
    // Past the row's effects, and in a built-in mode, there is no effect: the player goes dark.
    EXPECT_EQ(this->PlayedInMode(TypeParam::kBuiltInModes + kEffectsPerRow), 0u);
    EXPECT_EQ(this->PlayedInMode(TypeParam::kBuiltInModes - 1), 0u);
}

}  // namespace
