// The shoot editor of the mouse page under a real X server: it lies inside the window, and a
// bullet edited with real clicks and typed digits reaches the virtual mouse's shoot image.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/ShootControlUI.h"
#include "platform/dui/EditUI.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

#include <X11/keysym.h>

namespace {

using e2etest::PumpUntil;

constexpr std::size_t kImageSize = 24 + 4 * (4 + 4 * 180);

class ShootEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // The mouse's page with its cursor tab, where the shoot editor is.
    void ShowShootEditor()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        device = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().front());
        ASSERT_NE(device, nullptr);
        pm = window->GetPaintManager();
        Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
        Click(pm->FindSubControlByName(device->GetProfilePanel(), L"cursor_Op_tab"));
        ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == 5; }));
        shoot = device->GetShootPanel();
        ASSERT_NE(shoot, nullptr);
    }
    CControlUI* Shoot(const wchar_t* name) const { return pm->FindSubControlByName(shoot, name); }

    void Press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(input, key);
        XTestFakeKeyEvent(input, code, True, 0);
        XTestFakeKeyEvent(input, code, False, 0);
        XFlush(input);
    }
    // Clicks an edit and replaces its digits by typing, as a user would.
    void TypeInto(const wchar_t* name, const std::string& digits)
    {
        auto* edit = dynamic_cast<CEditUI*>(Shoot(name));
        ASSERT_NE(edit, nullptr) << win::WideToUtf8(name);
        Click(edit);
        ASSERT_TRUE(PumpUntil([&] { return pm->GetFocus() == edit; })) << win::WideToUtf8(name) << " takes the focus";
        ASSERT_TRUE(PumpUntil([&] {
            if (edit->GetText().IsEmpty())
                return true;
            Press(XK_BackSpace);
            return false;
        })) << win::WideToUtf8(name) << " is emptied";
        for (std::size_t n = 0; n < digits.size(); ++n) {
            Press(XK_0 + (digits[n] - '0'));
            ASSERT_TRUE(PumpUntil([&] { return edit->GetText().GetLength() == static_cast<int>(n + 1); }));
        }
        EXPECT_EQ(win::WideToUtf8(edit->GetText().GetData()), digits);
    }

    // The four bytes of a gun's event in the image the mouse holds.
    std::vector<uint8_t> Event(int gun, int event) const
    {
        const std::vector<uint8_t> image = mouse->ShootImage(kImageSize);
        const int block = image[16 + 2 * gun] | image[17 + 2 * gun] << 8;
        const auto at = image.begin() + block + 4 + 4 * event;
        return {at, at + 4};
    }

    CZelvaronMouseDevice* device = nullptr;
    CPaintManagerUI* pm = nullptr;
    CShootControlUI* shoot = nullptr;
};

// Every control of the editor can be reached: each one shown lies inside the window's client area.
TEST_F(ShootEndToEndTest, TheWholeEditorIsInsideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(ShowShootEditor());
    EXPECT_EQ(ShownOutsideTheWindow(shoot), std::vector<std::string>{});
    for (const wchar_t* name : {L"shoot_gun_op_3", L"bullet_op_29", L"bullet_delay_eidt", L"shootdate_save_btn"}) {
        const RECT rc = Shoot(name)->GetPos();
        EXPECT_TRUE(Shoot(name)->IsVisible() && rc.left < rc.right && rc.top < rc.bottom) << win::WideToUtf8(name);
    }
}

// Gun 3, bullet 8: 25 pixels to the left and 6 up, then 140 ms, typed into the editor; the save
// button sends the four guns to the mouse.
TEST_F(ShootEndToEndTest, ABulletEditedWithRealClicksReachesTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(ShowShootEditor());
    Click(Shoot(L"shoot_gun_op_2"));
    ASSERT_TRUE(PumpUntil([&] { return shoot->GetCurrentGun() == 2; }));
    Click(Shoot(L"bullet_op_7"));
    ASSERT_TRUE(PumpUntil([&] { return shoot->GetCurrentBullet() == 7; }));
    for (const wchar_t* name : {L"bullet_x_check", L"bullet_y_check"}) {
        auto* direction = dynamic_cast<COptionUI*>(Shoot(name));
        ASSERT_NE(direction, nullptr);
        if (direction->IsSelected())
            continue;
        Click(direction);
        ASSERT_TRUE(PumpUntil([&] { return direction->IsSelected(); })) << win::WideToUtf8(name);
    }
    EXPECT_EQ(Shoot(L"bullet_x_check")->GetTextId(), L"mouse_move_to_left_text");
    EXPECT_EQ(Shoot(L"bullet_y_check")->GetTextId(), L"mouse_move_to_up_text");
    // Each edit is saved when it loses the focus to the next one, the last one to the save button.
    ASSERT_NO_FATAL_FAILURE(TypeInto(L"bullet_x_eidt", "25"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(L"bullet_y_eidt", "6"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(L"bullet_delay_eidt", "140"));
    Click(Shoot(L"shootdate_save_btn"));

    const int first = 6 * 7;
    EXPECT_TRUE(PumpUntil([&] { return Event(2, first + 3) == std::vector<uint8_t>{140, 0, 0x85, 6}; }))
        << "6 up, then 140 ms";
    EXPECT_EQ(Event(2, first), (std::vector<uint8_t>{10, 0, 0x81, 1})) << "left button down";
    EXPECT_EQ(Event(2, first + 1), (std::vector<uint8_t>{0, 0, 0x01, 1})) << "left button up";
    EXPECT_EQ(Event(2, first + 2), (std::vector<uint8_t>{5, 0, 0x84, 25})) << "25 to the left";
    // The bullet shows again as saved once another is chosen and it is chosen back.
    Click(Shoot(L"bullet_selected_next"));
    ASSERT_TRUE(PumpUntil([&] { return shoot->GetCurrentBullet() == 8; }));
    Click(Shoot(L"bullet_selected_prev"));
    ASSERT_TRUE(PumpUntil([&] { return shoot->GetCurrentBullet() == 7; }));
    EXPECT_EQ(Shoot(L"bullet_x_eidt")->GetText(), L"25");
    EXPECT_EQ(Shoot(L"bullet_delay_eidt")->GetText(), L"140");
}

}  // namespace
