// End to end on a device page's profile bar: the further commands open without hiding a function
// tab, in both languages and at both scales, and each refusal of an import says what is wrong.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dui/ResourceManager.h"
#include "profile/JsonFile.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/ScriptedMsgBox.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

struct BarCase {
    const char* screen;  // 100 % below 1500 x 960, 150 % above
    int language;
    const char* name;
};

class ProfileMenuEndToEndTest : public e2etest::DevicePageFixture, public ::testing::WithParamInterface<BarCase> {
protected:
    ProfileMenuEndToEndTest() { screenMode = GetParam().screen; }
};

// With the menu open every function tab of the page is whole inside the window, clear of the
// menu's buttons, and a click on it opens its function.
TEST_P(ProfileMenuEndToEndTest, EveryFunctionTabStaysShownAndReachableWithTheMenuOpen)
{
    window->ApplyLanguage(GetParam().language);
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    // The mouse has the most tabs before the menu, the headset the widest.
    const struct {
        CZelvaronUSBDevice* device;
        std::vector<std::pair<const wchar_t*, int>> tabs;
    } pages[] = {
        {window->Mice().front(),
         {{L"system_Op_tab", 4}, {L"cursor_Op_tab", 5}, {L"macro_Op_tab", 3}, {L"key_Op_tab", 2}, {L"deng_Op_tab", 1}}},
        {window->Headsets().front(),
         {{L"Virtual7.1_Op_tab", 8}, {L"magic_Op_tab", 7}, {L"6533_voice_Op_tab", 6}, {L"deng_Op_tab", 1}}},
    };
    for (const auto& page : pages) {
        CZelvaronUSBDevice* device = page.device;
        ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
        CDeviceProfileUI* bar = device->GetProfilePanel();
        Click(pm->FindSubControlByName(bar, L"profile_fun_spread_btn"));
        ASSERT_TRUE(PumpUntil([&] { return bar->IsProfileMenuVisible() && !pm->IsUpdateNeeded(); }));
        EXPECT_EQ(ShownOutsideTheWindow(bar), std::vector<std::string>{});
        const RECT row = bar->GetPos();
        std::vector<CControlUI*> commands;
        for (const wchar_t* name : {L"device_copy_btn", L"device_import_btn", L"device_export_btn", L"device_reset_btn",
                                    L"default_btn", L"device_profile_combo", L"profile_fun_spread_btn"})
            commands.push_back(pm->FindSubControlByName(bar, name));
        for (const auto& [name, panel] : page.tabs) {
            CControlUI* option = pm->FindSubControlByName(bar, name);
            ASSERT_NE(option, nullptr);
            const RECT rc = option->GetPos();
            EXPECT_TRUE(option->IsVisible() && rc.left >= row.left && rc.right <= row.right && rc.right - rc.left > 0)
                << win::WideToUtf8(name) << " " << rc.left << "-" << rc.right << " in " << row.left << "-" << row.right;
            for (CControlUI* command : commands) {
                RECT overlap;
                ASSERT_NE(command, nullptr);
                EXPECT_FALSE(command->IsVisible() && IntersectRect(&overlap, &rc, &command->GetPos()))
                    << win::WideToUtf8(name) << " under " << win::WideToUtf8(command->GetName().GetData());
            }
            Click(option);
            const int wanted = panel;
            EXPECT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == wanted; })) << win::WideToUtf8(name);
        }
        EXPECT_TRUE(bar->IsProfileMenuVisible()) << "the menu stays open";
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndLanguages, ProfileMenuEndToEndTest,
                         ::testing::Values(BarCase{"1280x800x24", 0, "English100"}, BarCase{"1920x1080x24", 0, "English150"},
                                           BarCase{"1280x800x24", 1, "Chinese100"}, BarCase{"1920x1080x24", 1, "Chinese150"}),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

class ProfileBarEndToEndTest : public e2etest::DevicePageFixture {};

// A name too long for the device and a file that is no profile are told apart; the name edit
// takes no more than a name may hold and says why it stops, once.
TEST_F(ProfileBarEndToEndTest, ALongNameAndAFileThatIsNoProfileEachGetTheirOwnMessage)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    CZelvaronUSBDevice* device = window->Mice().front();
    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    CDeviceProfileUI* bar = device->GetProfilePanel();
    auto* name = dynamic_cast<CEditUI*>(pm->FindSubControlByName(bar, L"device_profile_name_edit"));
    testsupport::ScriptedMsgBox box;
    ASSERT_NO_FATAL_FAILURE(TypeInto(name, std::string(40, 'a')));
    EXPECT_TRUE(PumpUntil([&] { return name->GetText() == CDuiString(std::wstring(16, L'a').c_str()); }))
        << "the edit holds " << name->GetText().GetLength() << " characters";
    // A Backspace typed after them shows once every key before it has been handled.
    XTestFakeKeyEvent(input, XKeysymToKeycode(input, XK_BackSpace), True, 0);
    XTestFakeKeyEvent(input, XKeysymToKeycode(input, XK_BackSpace), False, 0);
    XFlush(input);
    ASSERT_TRUE(PumpUntil([&] { return name->GetText() == CDuiString(std::wstring(15, L'a').c_str()); }));
    EXPECT_EQ(box.Texts(), std::vector<std::wstring>{L"message_text_32_1"}) << "the name's own message, once";

    // Beside the user's folders, where a user keeps files of their own.
    const std::string folder = folders.Root();
    const std::string longName = folder + "/" + std::string(200, 'p') + ".json";
    CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(longName)), CJsonFile::ReadJson(device->GetProfilePath()));
    const std::string picture = folder + "/photo.png";
    std::ofstream(picture, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    testsupport::ScriptedFileDialog dialogs;
    dialogs.QueuePath(win::Utf8ToWide(longName));
    dialogs.QueuePath(win::Utf8ToWide(picture));
    Click(pm->FindSubControlByName(bar, L"profile_fun_spread_btn"));
    for (std::size_t told = 2; told <= 3; ++told) {
        Click(pm->FindSubControlByName(bar, L"device_import_btn"));
        ASSERT_TRUE(PumpUntil([&] { return box.Texts().size() == told; })) << "import " << told;
    }
    EXPECT_EQ(box.Texts(),
              (std::vector<std::wstring>{L"message_text_32_1", L"message_text_32_1", L"message_text_32_2"}));
    EXPECT_NE(CResourceManager::GetInstance()->GetText(L"message_text_32_1"),
              CResourceManager::GetInstance()->GetText(L"message_text_32_2"));
}

// Enter in the name edit renames the profile as the Rename button does, and the new name is what
// the list holds after a restart.
TEST_F(ProfileBarEndToEndTest, EnterInTheNameEditRenamesTheProfile)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    CZelvaronUSBDevice* device = window->Mice().front();
    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    CDeviceProfileUI* bar = device->GetProfilePanel();
    auto* name = dynamic_cast<CEditUI*>(pm->FindSubControlByName(bar, L"device_profile_name_edit"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(name, "renamed"));
    XTestFakeKeyEvent(input, XKeysymToKeycode(input, XK_Return), True, 0);
    XTestFakeKeyEvent(input, XKeysymToKeycode(input, XK_Return), False, 0);
    XFlush(input);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelectedProfileName() == CDuiString(L"renamed"); })) << "Enter renames";

    Restart();
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    EXPECT_EQ(window->Mice().front()->GetProfilePanel()->GetSelectedProfileName(), CDuiString(L"renamed"));
}

}  // namespace
