// The shoot editor of the mouse page driven through the main window's routing: bullet choice,
// saved bullets, the file buttons and the shoot image the mouse is sent.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/ShootControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/shell/PageFixture.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

// The head takes 24 bytes, ending with four two-byte block offsets from byte 16. Each of the four
// guns then has 4 bytes and 180 events of 4 bytes, 724 in all, so the image is 24 + 2896 = 2920
// bytes.
constexpr std::size_t kImageSize = 24 + 4 * (4 + 4 * 180);

// Reads in binary so that line ends are compared as stored. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Bytes(const CDuiString& path)
{
    std::ifstream file(win::WideToUtf8(path.GetData()), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A gun file of the given number of events, each a move of 40 + e pixels after 7 ms.
Json::Value GunFile(int events)
{
    Json::Value file;
    for (int e = 0; e < events; ++e) {
        Json::Value event;
        event["Action"] = "up";
        event["Button"] = 40 + e;
        // The delay is text here while the button is a number. The import test compares whole
        // events, so it also expects these types to be kept.
        event["Delay"] = "7";
        event["Type"] = 4;
        file["Events"].append(event);
    }
    return file;
}

class ShootForwarders : public shelltest::PageFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the devices must be open before the mouse page can
        // be looked up.
        PageFixture::SetUp();
        OpenWithDevices();
        device = dynamic_cast<CZelvaronMouseDevice*>(ShownDevice(window->Mice()));
        ASSERT_NE(device, nullptr);
        page = device;
        MakeCurrent(device);
        shoot = device->GetShootPanel();
        ASSERT_NE(shoot, nullptr);
    }
    // Setting the text alone saves nothing: the bullet is stored when its field loses the focus,
    // so that notification follows.
    void Type(const wchar_t* name, const wchar_t* text)
    {
        Page(name)->SetText(text);
        NotifyFrom(L"killfocus", Page(name));
    }
    CDuiString GunFilePath(int gun) const
    {
        return device->GetUserDataDir() + L"ShootData_" + std::to_wstring(gun).c_str() + L".Shoot";
    }
    // The factory file has the same name as the user's and differs only in its folder. Guns count
    // from 0 in both.
    CDuiString FactoryPath(int gun) const
    {
        return device->GetDefaultDataDir() + L"ShootData_" + std::to_wstring(gun).c_str() + L".Shoot";
    }
    CDuiString UserFile(const wchar_t* name) const { return device->GetUserDataDir() + name; }

    // The four bytes of a gun's event in the image the mouse holds.
    std::vector<uint8_t> Event(int gun, int event) const
    {
        const std::vector<uint8_t> image = mouse->ShootImage(kImageSize);
        // The offset of the gun's block is stored low byte first: for gun 2 it is in bytes 20 and
        // 21. The shift binds tighter than the bitwise or, so no brackets are needed.
        const int block = image[16 + 2 * gun] | image[17 + 2 * gun] << 8;
        // The block's own 4 bytes are skipped first. Event 42 therefore starts 4 + 168 = 172 bytes
        // into the block.
        const auto at = image.begin() + block + 4 + 4 * event;
        return {at, at + 4};
    }
    int EventCount(int gun) const
    {
        const std::vector<uint8_t> image = mouse->ShootImage(kImageSize);
        const int block = image[16 + 2 * gun] | image[17 + 2 * gun] << 8;
        // The block begins with its number of events, low byte first, so 180 is stored as 180, 0.
        return image[block] | image[block + 1] << 8;
    }

    // The scripted message boxes and file dialogs are members, so they are in place before SetUp
    // opens the window and stay for the whole test.
    testsupport::ScriptedMsgBox messages;
    testsupport::ScriptedFileDialog dialogs;
    CZelvaronMouseDevice* device = nullptr;
    CShootControlUI* shoot = nullptr;
};

TEST_F(ShootForwarders, TheBulletArrowsStepWithinTheThirty)
{
    Click(L"bullet_selected_next");
    ClickNamed(L"BULLET_SELECTED_NEXT");
    EXPECT_EQ(shoot->GetCurrentBullet(), 2);
    // The index counts from 0 and the label from 1, so bullet 2 is shown as 3.
    EXPECT_EQ(Page(L"bullet_select_index")->GetText(), L"3");
    EXPECT_TRUE(Page<COptionUI>(L"bullet_op_2")->IsSelected());
    Click(L"bullet_selected_prev");
    EXPECT_EQ(shoot->GetCurrentBullet(), 1);
    // Three steps back from bullet 1 are more than there is room for: the arrows stop at the ends
    // and do not wrap around.
    for (int i = 0; i < 3; ++i)
        Click(L"bullet_selected_prev");
    EXPECT_EQ(shoot->GetCurrentBullet(), 0);
    Choose(L"bullet_op_29");
    Click(L"bullet_selected_next");
    EXPECT_EQ(shoot->GetCurrentBullet(), 29);
    EXPECT_EQ(Page(L"bullet_select_index")->GetText(), L"30");
}

TEST_F(ShootForwarders, AnEditedBulletIsSavedOnLeavingItsFieldsAndReachesTheMouse)
{
    Choose(L"shoot_gun_op_2");
    EXPECT_EQ(shoot->GetCurrentGun(), 2);
    Choose(L"bullet_op_7");
    EXPECT_EQ(shoot->GetCurrentBullet(), 7);
    Choose(L"bullet_x_check", true);
    EXPECT_EQ(Page(L"bullet_x_check")->GetTextId(), L"mouse_move_to_left_text");
    Choose(L"bullet_y_check", false);
    EXPECT_EQ(Page(L"bullet_y_check")->GetTextId(), L"mouse_move_to_down_text");
    Type(L"bullet_x_eidt", L"33");
    Type(L"bullet_y_eidt", L"9");
    Type(L"bullet_delay_eidt", L"300");
    // The file is read before the save button is clicked: leaving a field writes the gun file, and
    // the button is what sends the image to the mouse.
    const Json::Value events = CJsonFile::ReadJson(GunFilePath(2))["Events"];
    ASSERT_EQ(events.size(), 180u);
    // A bullet takes six events, so bullet 7 starts at event 42. Its third event holds the
    // horizontal move, its fourth the vertical move and the delay.
    EXPECT_EQ(events[6 * 7 + 2]["Button"].asInt(), 33);
    EXPECT_EQ(events[6 * 7 + 3]["Delay"].asInt(), 300);

    Click(L"shootdate_save_btn");
    for (int gun = 0; gun < 4; ++gun)
        EXPECT_EQ(EventCount(gun), 180) << gun;
    const int first = 6 * 7;
    EXPECT_EQ(Event(2, first), (std::vector<uint8_t>{10, 0, 0x81, 1})) << "left button down";
    // The first two bytes are the delay, the third the action and the fourth the distance.
    EXPECT_EQ(Event(2, first + 2), (std::vector<uint8_t>{5, 0, 0x84, 33})) << "33 pixels to the left";
    // 300 is 0x012C, so the low byte is 0x2C and the high byte 1.
    EXPECT_EQ(Event(2, first + 3), (std::vector<uint8_t>{300 & 0xFF, 300 >> 8, 0x05, 9})) << "9 down, then 300 ms";
    EXPECT_EQ(Event(1, first + 2), Event(3, first + 2)) << "the other guns keep their factory data";
    // Another gun shows its own bullet at once.
    Choose(L"shoot_gun_op_1");
    EXPECT_NE(Page(L"bullet_x_eidt")->GetText(), L"33");
    EXPECT_TRUE(messages.Calls().empty());
}

// A direction ticked and nothing else changed is saved with the tick: the save button sends it
// and the bullet shows it again after another one.
TEST_F(ShootForwarders, ADirectionTickedAloneIsSavedAndSent)
{
    Choose(L"bullet_op_3");
    // Ticking comes first and unticking second, so both changes are seen to be saved.
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        Choose(L"bullet_x_check", ticked);
        Choose(L"bullet_y_check", ticked);
        const Json::Value events = CJsonFile::ReadJson(GunFilePath(0))["Events"];
        EXPECT_EQ(events[6 * 3 + 2]["Action"].asString(), ticked ? "down" : "up");
        EXPECT_EQ(events[6 * 3 + 3]["Action"].asString(), ticked ? "down" : "up");
        Click(L"shootdate_save_btn");
        EXPECT_EQ(Event(0, 6 * 3 + 2)[2], ticked ? 0x84 : 0x04) << "the mouse moves left, or right";
        EXPECT_EQ(Event(0, 6 * 3 + 3)[2], ticked ? 0x85 : 0x05) << "the mouse moves up, or down";
        // Going to the next bullet and back makes the panel fill its controls again, so the ticks
        // checked below come from the saved bullet.
        Click(L"bullet_selected_next");
        Click(L"bullet_selected_prev");
        EXPECT_EQ(Page<COptionUI>(L"bullet_x_check")->IsSelected(), ticked);
        EXPECT_EQ(Page<COptionUI>(L"bullet_y_check")->IsSelected(), ticked);
    }
}

// Each direction alone: a tick of one saves the bullet, the other's direction as it was.
TEST_F(ShootForwarders, EachDirectionTickedAloneIsSaved)
{
    // Each case names a check, the place of its event among the bullet's six, and the place of the
    // other direction's event.
    const struct {
        const wchar_t* check;
        int ticked;
        int other;
    } cases[] = {{L"bullet_x_check", 2, 3}, {L"bullet_y_check", 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.check));
        Choose(L"bullet_op_4");
        // Ending with the tick taken away puts the direction back to up, which the second case
        // relies on when it expects the first one's event to be unchanged.
        for (const bool ticked : {true, false}) {
            Choose(c.check, ticked);
            const Json::Value events = CJsonFile::ReadJson(GunFilePath(0))["Events"];
            EXPECT_EQ(events[6 * 4 + c.ticked]["Action"].asString(), ticked ? "down" : "up");
            EXPECT_EQ(events[6 * 4 + c.other]["Action"].asString(), "up");
        }
    }
}

TEST_F(ShootForwarders, ImportAndExportGoThroughTheShootFileDialogs)
{
    Choose(L"shoot_gun_op_1");
    const CDuiString chosen = UserFile(L"chosen.shoot");
    ASSERT_EQ(CJsonFile::WriteJson(chosen, GunFile(12)), 0);
    const std::string before = Bytes(GunFilePath(1));
    // The queued answers are used up in order: a cancel, then the path to import, and later the
    // path to export.
    dialogs.QueueCancel();
    Click(L"shootdate_import_btn");
    EXPECT_EQ(Bytes(GunFilePath(1)), before) << "a cancelled dialog does nothing";
    dialogs.QueuePath(chosen.GetData());
    Click(L"shootdate_import_btn");
    // A short file is padded to thirty bullets, its own events first.
    const Json::Value imported = CJsonFile::ReadJson(GunFilePath(1))["Events"];
    // Twelve events are two bullets; the file is filled up to 30 bullets of six events, which
    // makes 180.
    ASSERT_EQ(imported.size(), 180u);
    for (Json::ArrayIndex e = 0; e < 12; ++e)
        EXPECT_EQ(imported[e], GunFile(12)["Events"][e]) << e;
    Click(L"shootdate_save_btn");
    EXPECT_EQ(EventCount(1), 180);
    // The last imported event moves 40 + 11 = 51 pixels after 7 ms, and its action up gives 0x04.
    EXPECT_EQ(Event(1, 11), (std::vector<uint8_t>{7, 0, 0x04, 51}));

    const CDuiString exported = UserFile(L"out.shoot");
    dialogs.QueuePath(exported.GetData());
    Click(L"shootdate_export_btn");
    EXPECT_EQ(Bytes(exported), Bytes(GunFilePath(1)));

    // A fatal check, because the loop below runs over the recorded calls while the array of kinds
    // has exactly three entries.
    ASSERT_EQ(dialogs.Calls().size(), 3u);
    const testsupport::ScriptedFileDialog::Kind kinds[] = {testsupport::ScriptedFileDialog::Kind::Open,
                                                           testsupport::ScriptedFileDialog::Kind::Open,
                                                           testsupport::ScriptedFileDialog::Kind::Save};
    for (std::size_t i = 0; i < dialogs.Calls().size(); ++i) {
        const testsupport::ScriptedFileDialog::Call& call = dialogs.Calls()[i];
        EXPECT_EQ(call.kind, kinds[i]) << i;
        EXPECT_EQ(call.owner, window->GetHWND()) << i;
        EXPECT_EQ(call.description, L"Shoot Files(*.shoot)") << i;
        EXPECT_EQ(call.patterns, L"*.shoot;") << i;
    }
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(ShootForwarders, ARefusedImportIsToldAndResetBringsBackTheFactoryGun)
{
    const std::string factory = Bytes(FactoryPath(0));
    ASSERT_FALSE(factory.empty());
    const CDuiString tooLong = UserFile(L"long.shoot");
    // 181 is one event more than a gun can hold, the smallest file that is too long.
    ASSERT_EQ(CJsonFile::WriteJson(tooLong, GunFile(181)), 0);
    const CDuiString notJson = UserFile(L"broken.shoot");
    std::ofstream(win::WideToUtf8(notJson.GetData())) << "{\"Events\": [";
    for (const CDuiString& refused : {tooLong, notJson}) {
        const std::string before = Bytes(GunFilePath(0));
        dialogs.QueuePath(refused.GetData());
        Click(L"shootdate_import_btn");
        EXPECT_EQ(Bytes(GunFilePath(0)), before) << win::WideToUtf8(refused.GetData());
    }
    // One message for each refused file. The script records the text's id, so the check does not
    // depend on the language.
    EXPECT_EQ(messages.Texts(), (std::vector<std::wstring>{L"shoot_import_failed_text", L"shoot_import_failed_text"}));

    Type(L"bullet_x_eidt", L"77");
    // Makes sure the edit really changed the file, otherwise the reset below would have nothing to
    // undo.
    ASSERT_NE(Bytes(GunFilePath(0)), factory);
    Click(L"shootdate_reset_btn");
    // Compared as parsed values, so the layout of the text does not matter.
    EXPECT_EQ(CJsonFile::ReadJson(GunFilePath(0)), CJsonFile::ReadJson(FactoryPath(0)));
    EXPECT_NE(Page(L"bullet_x_eidt")->GetText(), L"77") << "the bullet is shown again";
    EXPECT_EQ(messages.Calls().size(), 2u);
}

TEST_F(ShootForwarders, TheShootButtonsDoNothingOnAnotherPage)
{
    // The mouse's image and the gun file are recorded before another page becomes current, as both
    // must come through unchanged.
    const std::vector<uint8_t> image = mouse->ShootImage(kImageSize);
    const std::string gunFile = Bytes(GunFilePath(0));
    for (const auto* list : {&window->Keyboards(), &window->MousePads(), &window->Headsets()}) {
        CZelvaronUSBDevice* other = ShownDevice(*list);
        ASSERT_NE(other, nullptr);
        // From here on the current device is not the mouse, while the shoot controls are operated
        // just as before.
        MakeCurrent(other);
        for (const wchar_t* name : {L"shootdate_save_btn", L"shootdate_reset_btn", L"shootdate_import_btn",
                                    L"shootdate_export_btn", L"bullet_selected_next"})
            Click(name);
        Type(L"bullet_x_eidt", L"55");
        Choose(L"bullet_op_9");
        EXPECT_TRUE(dialogs.Calls().empty());
        EXPECT_EQ(shoot->GetCurrentBullet(), 0);
        EXPECT_EQ(Bytes(GunFilePath(0)), gunFile);
    }
    EXPECT_EQ(mouse->ShootImage(kImageSize), image);
}

}  // namespace
