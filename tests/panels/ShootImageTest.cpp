// The shoot editor on a mouse page: what it saves in the four gun files is what the mouse is sent.
#include <cstdint>
#include <vector>

#include "panels/ShootControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win/Utf8.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"
#include "tests/support/ScriptedMsgBox.h"

namespace mousetest {
namespace {

// Comes to 24 + 4 * 724 = 2920 bytes: 16 leading bytes, four 2-byte block offsets, then for each
// gun a 4-byte block head and 180 events of 4 bytes. Event() and EventCount() rely on this layout.
constexpr std::size_t kImageSize = 24 + 4 * (4 + 4 * 180);

class ShootEditorOnTheMouse : public MousePage {
protected:
    void SetUp() override {
        MousePage::SetUp();
        PlugCable();
        Connect();
        shoot = mouse->GetShootPanel();
        ASSERT_NE(shoot, nullptr);
    }
    // The four bytes of a gun's event in the image the mouse holds.
    std::vector<uint8_t> Event(int gun, int event) const {
        const std::vector<uint8_t> image = firmware->ShootImage(kImageSize);
        // The offset is little-endian and counts from the start of the image: for gun 2 it is read
        // from bytes 20 and 21. Event 42 of that gun then starts at block + 4 + 168.
        const int block = image[16 + 2 * gun] | image[17 + 2 * gun] << 8;
        const auto at = image.begin() + block + 4 + 4 * event;
        return std::vector<uint8_t>(at, at + 4);
    }
    int EventCount(int gun) const {
        const std::vector<uint8_t> image = firmware->ShootImage(kImageSize);
        const int block = image[16 + 2 * gun] | image[17 + 2 * gun] << 8;
        return image[block] | image[block + 1] << 8;
    }
    void Edit(const wchar_t* name, const wchar_t* text) { Find(name)->SetText(text); }
    COptionUI* Option(const wchar_t* name) { return static_cast<COptionUI*>(Find(name)); }

    CShootControlUI* shoot = nullptr;
    testsupport::ScriptedMsgBox messages;
};

TEST_F(ShootEditorOnTheMouse, ASavedBulletReachesTheMouse) {
    shoot->SelectGun(2);
    shoot->LoadCurrentBullet();
    shoot->SelectBullet(7);
    Option(L"bullet_x_check")->Selected(true, false);
    Option(L"bullet_y_check")->Selected(false, false);
    Edit(L"bullet_x_eidt", L"33");
    Edit(L"bullet_y_eidt", L"9");
    Edit(L"bullet_delay_eidt", L"300");
    shoot->SaveCurrentBullet();
    mouse->WriteShootData();
    for (int gun = 0; gun < 4; ++gun)
        EXPECT_EQ(EventCount(gun), 180) << gun;
    // A bullet takes six events in a row, so bullet 7, counted from 0, starts at event 42.
    const int first = 6 * 7;
    // The first two bytes are the delay, low byte first, the third is the kind and the fourth its
    // value. Bit 0x80 of the kind marks a press here, and a move to the left in the x event below.
    EXPECT_EQ(Event(2, first), (std::vector<uint8_t>{10, 0, 0x81, 1})) << "left button down";
    EXPECT_EQ(Event(2, first + 1), (std::vector<uint8_t>{0, 0, 0x01, 1})) << "left button up";
    EXPECT_EQ(Event(2, first + 2), (std::vector<uint8_t>{5, 0, 0x84, 33})) << "33 pixels to the left";
    // The unticked y box leaves 0x80 clear, so 9 goes down as 0x05. The bullet's delay of 300 is
    // sent as 44, 1, since 1 * 256 + 44 = 300.
    EXPECT_EQ(Event(2, first + 3), (std::vector<uint8_t>{300 & 0xFF, 300 >> 8, 0x05, 9})) << "9 down, then 300 ms";
    EXPECT_EQ(Event(2, first + 4), (std::vector<uint8_t>{0, 0, 0x84, 0}));
    EXPECT_EQ(Event(2, first + 5), (std::vector<uint8_t>{0, 0, 0x05, 0}));
    // Guns 1 and 3 are compared with each other, not with fixed bytes, so this needs factory data
    // that is alike in both at this event.
    EXPECT_EQ(Event(1, first + 2), Event(3, first + 2)) << "the other guns keep their factory data";
}

TEST_F(ShootEditorOnTheMouse, ImportAndResetChangeWhatTheMouseGets) {
    Json::Value file;
    for (int e = 0; e < 12; ++e) {
        Json::Value event;
        event["Action"] = "up";
        event["Button"] = 40 + e;
        event["Delay"] = "7";
        // Delay is written as a string while Button and Type are numbers; the import has to take
        // this mix.
        event["Type"] = 4;
        file["Events"].append(event);
    }
    const CDuiString chosen = UserFile(L"chosen.shoot");
    ASSERT_EQ(CJsonFile::WriteJson(chosen, file), 0);
    shoot->SelectGun(1);
    ASSERT_TRUE(shoot->ImportShootData(chosen));
    mouse->WriteShootData();
    // A short file is padded to the gun's full length when it is read; its own events come first.
    EXPECT_EQ(EventCount(1), 180);
    // The last of the twelve events: button 40 + 11 = 51, and "up" leaves 0x80 out of the kind 4.
    EXPECT_EQ(Event(1, 11), (std::vector<uint8_t>{7, 0, 0x04, 51}));
    ASSERT_TRUE(shoot->ResetCurrentGun());
    // Drops the imported image, so that the count below can only come from the write after the
    // reset.
    firmware->ClearReceived();
    mouse->WriteShootData();
    EXPECT_EQ(EventCount(1), 180);
    EXPECT_TRUE(messages.Calls().empty());
}

}  // namespace
}  // namespace mousetest
