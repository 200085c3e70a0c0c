// The program's per-user folders end to end: a fresh account (a home without .config and .local)
// keeps a DPI stage and a key assignment across a restart, and a data folder that cannot be made
// is told once while the program goes on.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/platform/win/ScopedVariable.h"
#include "tests/support/ScriptedMsgBox.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;
namespace fs = std::filesystem;

class UserFoldersEndToEndTest : public e2etest::EndToEndFixture {
protected:
    template <typename Device>
    Device* WaitForDevice(const std::vector<CZelvaronUSBDevice*>& list)
    {
        WaitUntilStarted();
        if (HasFatalFailure() || list.empty())
            return nullptr;
        auto* device = dynamic_cast<Device*>(list.front());
        EXPECT_TRUE(device != nullptr && PumpUntil([&] { return !device->GetProfilePath().IsEmpty(); }));
        return device;
    }
    CControlUI* Control(CControlUI* parent, const wchar_t* name)
    {
        CControlUI* control = window->GetPaintManager()->FindSubControlByName(parent, name);
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    // The device's page with one of its function tabs, by real clicks.
    void OpenTab(CZelvaronUSBDevice* device, const wchar_t* tab, int panel)
    {
        Click(Control(device->GetOptionItem(), L"device_select"));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
        Click(Control(device->GetProfilePanel(), tab));
        ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == panel; }));
    }
    static Json::Value DeviceProfile(CZelvaronUSBDevice* device)
    {
        const Json::Value profile = CJsonFile::ReadJson(device->GetProfilePath());
        return profile.isObject() && profile["Device"].isArray() ? profile["Device"][0] : Json::Value();
    }
    static int StageCode(CZelvaronUSBDevice* mouse)
    {
        return DeviceProfile(mouse)["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt();
    }
};

// A home without .config and .local, as a new account (or /root on a fresh machine) has it.
class FreshAccountEndToEndTest : public UserFoldersEndToEndTest {
protected:
    void SetUp() override
    {
        fs::create_directories(home);
        UserFoldersEndToEndTest::SetUp();
    }

    std::string home = folders.Root() + "/home";
    wintest::ScopedVariable homeVariable{"HOME", home.c_str()};
    wintest::ScopedVariable noData{"XDG_DATA_HOME", nullptr};
    wintest::ScopedVariable noConfig{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(FreshAccountEndToEndTest, ADpiStageAndAKeyAreThereAfterARestart)
{
    auto* mouseDevice = WaitForDevice<CZelvaronMouseDevice>(window->Mice());
    ASSERT_NE(mouseDevice, nullptr);
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/KARVO Sela V2"));
    EXPECT_TRUE(fs::is_directory(home + "/.config/KARVO Sela V2"));
    ASSERT_NO_FATAL_FAILURE(OpenTab(mouseDevice, L"system_Op_tab", 4));
    auto* slider = static_cast<CSliderUI*>(Control(mouseDevice, L"DPI_slider_1"));
    const int before = StageCode(mouseDevice);
    Click(slider);
    ASSERT_TRUE(PumpUntil([&] { return StageCode(mouseDevice) != before; })) << "the stage is stored";
    const int stage = StageCode(mouseDevice);

    auto* keyboardDevice = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(keyboardDevice, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenTab(keyboardDevice, L"key_Op_tab", 2));
    constexpr int kKey = 10;
    Click(keyboardDevice->GetKeyButton(kKey));
    ASSERT_TRUE(PumpUntil([&] { return keyboardDevice->GetSelectedKey() == kKey; })) << "the click selects the key";
    CKeySetControlUI* keys = keyboardDevice->GetKeySetPanel();
    ASSERT_NE(keys, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(dynamic_cast<CComboUI*>(Control(keys, L"keyset_function_combo")),
                                           keys->FindFunctionRow(CKeySetControlUI::kFunctionMedia)));
    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(dynamic_cast<CComboUI*>(Control(keys, L"keyset_media_combo")), 2));
    const Json::Value assigned = DeviceProfile(keyboardDevice)["KeyList"][kKey]["Assignment"];
    Click(Control(keys, L"key_butt_prosave"));
    const KeyAssignCode media = MediaKeyCodeTable[2];
    ASSERT_TRUE(PumpUntil([&] { return DeviceProfile(keyboardDevice)["KeyList"][kKey]["Assignment"] != assigned; }))
        << "the key is stored";

    Restart();
    auto* mouseAgain = WaitForDevice<CZelvaronMouseDevice>(window->Mice());
    ASSERT_NE(mouseAgain, nullptr);
    EXPECT_EQ(StageCode(mouseAgain), stage);
    EXPECT_TRUE(PumpUntil([&] { return static_cast<CSliderUI*>(Control(mouseAgain, L"DPI_slider_1"))->GetValue() == stage; }))
        << "the page shows the stage";
    auto* keyboardAgain = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(keyboardAgain, nullptr);
    EXPECT_TRUE(PumpUntil([&] {
        return keyboardAgain->GetKeyList().size() > kKey &&
               keyboardAgain->GetKeyList()[kKey].Current.FunctionType == media.FunctionType;
    })) << "the key keeps its media function";
}

// A regular file where the data folder must be: no one can make the folder, root included (the
// tests run as root in CI, where permission bits stop nothing).
class BlockedDataFolderEndToEndTest : public UserFoldersEndToEndTest {
protected:
    void SetUp() override
    {
        std::ofstream(blocked) << "not a folder";
        UserFoldersEndToEndTest::SetUp();
    }

    std::string blocked = folders.DataHome() + "/KARVO Sela V2";
};

TEST_F(BlockedDataFolderEndToEndTest, TheUserIsToldOnceAndTheProgramGoesOn)
{
    testsupport::ScriptedMsgBox box;
    auto* mouseDevice = WaitForDevice<CZelvaronMouseDevice>(window->Mice());
    ASSERT_NE(mouseDevice, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !box.Calls().empty(); })) << "the message box comes";
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].textIsId, 0);
    EXPECT_NE(box.Calls()[0].text.find(win::Utf8ToWide(blocked)), std::wstring::npos) << win::WideToUtf8(box.Calls()[0].text);
    EXPECT_EQ(box.Calls()[0].owner, window->GetHWND());

    // Every later save fails the same way and tells nothing more; the page still works.
    ASSERT_NO_FATAL_FAILURE(OpenTab(mouseDevice, L"system_Op_tab", 4));
    for (const wchar_t* name : {L"DPI_slider_1", L"DPI_slider_2"}) {
        auto* slider = static_cast<CSliderUI*>(Control(mouseDevice, name));
        const int before = slider->GetValue();
        Click(slider);
        EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() != before; })) << "the slider takes the click";
    }
    EXPECT_EQ(box.Calls().size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(blocked)) << "the file is left as it was";
}

}  // namespace
