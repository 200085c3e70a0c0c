/*
 * A mouse page is loaded or built by hand, and the tests check how the device binds its buttons,
 * switches its tabs and panels, and paints the LED preview. Most tests use the shared page
 * fixture; the last ones use a small page with a settings layout, where they add children before
 * InitDevice binds them by name. LED colours flow from the device's LED array to the second row
 * and the logo when a light frame is sent or the frame timer fires, and repainting is measured by
 * the rectangles the paint manager collects.
 */
#include <string>
#include <utility>

#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControlUI.h"
#include "panels/SelectPanelUI.h"
#include "panels/ShootControlUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/TabLayoutUI.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"

namespace mousetest {
namespace {

TEST_F(MousePage, PageBindsKeysLedsSecondRowLogoAndPanels) {
    // The mouse answers the class-name query as its base does.
    EXPECT_STREQ(mouse->GetClass(), L"ZelvaronUSBDevice");
    EXPECT_EQ(mouse->GetDeviceKind(), kKindMouse);
    for (int k = 0; k < kMouseKeyCount; ++k) {
        ASSERT_NE(mouse->GetKeyButton(k), nullptr) << k;
        EXPECT_EQ(mouse->GetKeyButton(k)->GetName(), CDuiString(L"key_") + std::to_wstring(k).c_str());
    }
    for (int i = 0; i < 15; ++i) {
        ASSERT_NE(mouse->GetLedButton(i), nullptr) << i;
        // Before any frame is shown, the LED buttons are white.
        EXPECT_EQ(mouse->GetLedButton(i)->GetLightColor(), 0xFFFFFFu);
    }
    ASSERT_EQ(mouse->GetSecondLedRow().size(), 15u);
    EXPECT_EQ(mouse->GetSecondLedRow()[12]->GetName(), CDuiString(L"light_0_12"));
    ASSERT_NE(mouse->GetLogoButton(), nullptr);
    // -1 means that no LED is tied to the logo, although the logo button itself is bound.
    EXPECT_EQ(mouse->GetLogoLedIndex(), -1);
    EXPECT_NE(mouse->GetProfilePanel(), nullptr);
    EXPECT_NE(mouse->GetLightPanel(), nullptr);
    EXPECT_EQ(mouse->GetKeySetPanel(), Find(L"KeySetControlItem"));
    EXPECT_EQ(mouse->GetMacroPanel(), Find(L"MacroControlItem"));
    ASSERT_NE(mouse->GetKeySetPanel(), nullptr);
    ASSERT_NE(mouse->GetMacroPanel(), nullptr);
    EXPECT_EQ(mouse->GetKeySetPanel()->GetKeySetMode(), kKindMouse);
    // The shoot editor shows the first bullet; missing gun files got the factory copies.
    ASSERT_NE(mouse->GetShootPanel(), nullptr);
    EXPECT_EQ(mouse->GetShootPanel()->GetCurrentBullet(), 0);
    EXPECT_FALSE(CJsonFile::ReadJson(mouse->GetUserDataDir() + L"ShootData_3.Shoot").isNull());
    EXPECT_EQ(mouse->GetKeyLayoutContainer()->GetClass(), CDuiString(L"SelectPanel"));
    EXPECT_TRUE(static_cast<COptionUI*>(Find(L"mouse_device_seting_option_0"))->IsSelected());
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Find(L"mouse_device_seting_layout"))->GetCurSel(), 0);
}

TEST_F(MousePage, KeyCountChangeKeepsTheBoundButtons) {
    CDeviceKeyButtonUI* first = mouse->GetKeyButton(0);
    CDeviceKeyButtonUI* last = mouse->GetKeyButton(kMouseKeyCount - 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // Growing adds an empty slot at the end and must not lose or move the buttons already bound.
    mouse->SetKeyCount(kMouseKeyCount + 1);
    EXPECT_EQ(mouse->GetKeyButton(0), first);
    EXPECT_EQ(mouse->GetKeyButton(kMouseKeyCount - 1), last);
    EXPECT_EQ(mouse->GetKeyButton(kMouseKeyCount), nullptr);
    // Shrinking keeps the first five, and an index at or past the count gives null instead of
    // reading beyond the list.
    mouse->SetKeyCount(5);
    EXPECT_EQ(mouse->GetKeyCount(), 5);
    EXPECT_EQ(mouse->GetKeyButton(0), first);
    EXPECT_EQ(mouse->GetKeyButton(5), nullptr);
}

TEST_F(MousePage, SettingsTabsFallBackToTheFirstPage) {
    // Leaves the first page, so that the fallback for 7 is a real change of tab. The layout's page
    // and both options have to move together.
    mouse->SelectSettingsTab(1);
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Find(L"mouse_device_seting_layout"))->GetCurSel(), 1);
    EXPECT_TRUE(static_cast<COptionUI*>(Find(L"mouse_device_seting_option_1"))->IsSelected());
    EXPECT_FALSE(static_cast<COptionUI*>(Find(L"mouse_device_seting_option_0"))->IsSelected());
    for (int page : {7, -1}) {
        mouse->SelectSettingsTab(page);
        EXPECT_EQ(static_cast<CTabLayoutUI*>(Find(L"mouse_device_seting_layout"))->GetCurSel(), 0) << page;
        EXPECT_TRUE(static_cast<COptionUI*>(Find(L"mouse_device_seting_option_0"))->IsSelected()) << page;
        EXPECT_FALSE(static_cast<COptionUI*>(Find(L"mouse_device_seting_option_1"))->IsSelected()) << page;
    }
}

// Each side of the switch lists what its picture shows: the buttons beside the numbered buttons,
// the zones of lights beside the numbered lights.
TEST_F(MousePage, EachSideOfTheSwitchListsWhatItsPictureShows) {
    // A control's own flag is not enough, because a tab page hides its children through the
    // parent, so each ancestor is asked too. A null control counts as shown, which the assert on
    // keyRows rules out for the list.
    const auto shown = [](CControlUI* control) {
        for (; control != nullptr; control = control->GetParent())
            if (!control->IsVisible()) return false;
        return true;
    };
    CControlUI* keyRows = Find(L"device_setkeyinfo_list");
    ASSERT_NE(keyRows, nullptr);
    // Goes back and forth, so each side must be hidden and then shown again, not just set up once.
    for (int page : {1, 0, 1}) {
        mouse->SelectSettingsTab(page);
        const bool lights = page == 1;
        EXPECT_EQ(shown(keyRows), !lights) << page;
        EXPECT_EQ(shown(Find(L"mouse_key_number_0")), !lights) << page;
        for (int zone = 0; zone < 3; ++zone)
            EXPECT_EQ(shown(Find((L"mouse_light_number_" + std::to_wstring(zone)).c_str())), lights) << page;
        EXPECT_EQ(shown(mouse->GetSecondLedRow()[0]), lights) << page;
    }
}

TEST_F(MousePage, TheFunctionPanelHidesTheHint) {
    CControlUI* hint = Find(L"device_tishi_info");
    ASSERT_TRUE(hint->IsVisible());
    mouse->ShowFunctionPanel(2);
    EXPECT_FALSE(hint->IsVisible());
    EXPECT_EQ(mouse->GetFunctionPanel(), 2);
}

// The macro editor takes the page's whole height: the mouse picture goes while it shows and comes
// back with every other function tab.
TEST_F(MousePage, TheMacroTabTakesThePicturesRoom) {
    CControlUI* picture = Find(L"device_picture_layout");
    ASSERT_NE(picture, nullptr);
    // Type 3 is the macro editor. It is entered twice and left for a different tab each time, so
    // the picture must return by both ways.
    for (const auto& [type, shown] : {std::pair{1, true}, {3, false}, {2, true}, {3, false}, {5, true}, {4, true}}) {
        mouse->ShowFunctionPanel(type);
        EXPECT_EQ(picture->IsVisible(), shown) << "function panel " << type;
    }
}

// A frame that changes one LED repaints the buttons that show it, not the second row around them.
TEST_F(MousePage, AFrameRepaintsOnlyTheLedsWhoseLightChanged) {
    mouse->SelectSettingsTab(1);
    // The frame timer repaints LEDs only while the device's tab is selected; the end of this test
    // relies on that.
    page->Option()->SetSelected(true);
    CPaintManagerUI& manager = page->Manager();
    // The page at the main window's size, where the whole mouse picture shows.
    manager.SetClientSize(SIZE{1500, 960});
    manager.GetRoot()->NeedUpdate();
    // What the paint after the frame paints.
    const auto frame = [&](uint32_t colour) {
        manager.Paint(nullptr);  // what was invalidated before counts as painted
        // The low three bytes are the colour and the top byte the brightness, here full, so two
        // calls differ in colour alone.
        mouse->SetLedColor(3, colour | 0xFFu << 24);
        page->Option()->OnDeviceTimer(kTimerLightFrame);
        CRecordingRender render;
        // The result is dropped: it holds what the paint at the top of the lambda covered, and the
        // union below must contain this frame's areas alone.
        manager.TakePaintedRects();
        manager.Paint(&render);
        RECT painted{0, 0, 0, 0};
        // UnionRect ignores an empty rectangle, so starting from zeros does not stretch the result
        // to the origin.
        for (const RECT& area : manager.TakePaintedRects()) UnionRect(&painted, &painted, &area);
        return painted;
    };
    const auto covers = [](const RECT& outer, const RECT& inner) {
        return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
               outer.bottom >= inner.bottom;
    };
    // Brings the page to a painted state with a known LED 3, so that the frame measured below
    // differs from it in this one LED.
    frame(0x10);
    RECT shown{0, 0, 0, 0};
    // LED 3 is shown by a button in the second row and by one on the page; whichever of them is
    // visible and has an area belongs to the expected rectangle.
    for (CDeviceKeyButtonUI* led : {mouse->GetSecondLedRow()[3], mouse->GetLedButton(3)}) {
        const RECT at = led->GetPos();
        if (led->IsVisible() && !IsRectEmpty(&at)) UnionRect(&shown, &shown, &at);
    }
    ASSERT_FALSE(IsRectEmpty(&shown));
    const RECT painted = frame(0x20);
    EXPECT_TRUE(EqualRect(&painted, &shown)) << painted.left << "," << painted.top << " " << painted.right << ","
                                             << painted.bottom;
    const RECT row = mouse->GetSecondLedRow()[3]->GetParent()->GetPos();
    // Keeps the equality above meaningful: if the buttons covered most of the row, repainting the
    // whole row could pass as well.
    EXPECT_LT((shown.right - shown.left) * (shown.bottom - shown.top),
              (row.right - row.left) * (row.bottom - row.top) / 10);
    const RECT unchanged = frame(0x20);
    EXPECT_TRUE(IsRectEmpty(&unchanged)) << "nothing changed: nothing repainted";
    // A change made while the tab was not selected is painted with the row once it is again.
    page->Option()->SetSelected(false);
    frame(0x30);
    page->Option()->SetSelected(true);
    RECT rowShown;
    // The row is clipped to the root, since what lies outside the window is not painted.
    IntersectRect(&rowShown, &row, &manager.GetRoot()->GetPos());
    // The colour is the same as in the frame before, so a comparison with the last light alone
    // would repaint nothing here.
    EXPECT_TRUE(covers(frame(0x30), rowShown));
}

TEST_F(MousePage, PreviewPaintsTheSecondRowAndTheLogoLed) {
    mouse->SelectSettingsTab(1);
    // Packed from the low byte as red, green, blue, brightness: LED 3 is red 10, green 20, blue
    // 30. The button takes green and blue the other way round, so 30 is expected in its middle
    // byte and 20 in its high one.
    mouse->SetLedColor(3, 10 | 20 << 8 | 30 << 16 | 0x80u << 24);
    mouse->SetLedColor(5, 1 | 2 << 8 | 3 << 16 | 0xFFu << 24);
    CDeviceKeyButtonUI* logo = mouse->GetLogoButton();
    logo->SetLight(0x123456, 7, true);
    mouse->EnableHostLighting(0);
    mouse->SendLightFrame();
    // Red | blue << 8 | green << 16, at the LED's brightness, also with host lighting off.
    EXPECT_EQ(mouse->GetSecondLedRow()[3]->GetLightColor(), 10u | 30u << 8 | 20u << 16);
    EXPECT_EQ(mouse->GetSecondLedRow()[3]->GetLightStrength(), 0x80);
    // With logo LED index -1 the logo is never painted.
    EXPECT_EQ(logo->GetLightColor(), 0x123456u);
    mouse->SelectSettingsTab(0);
    // The logo now shows LED 5, whose 1, 2, 3 become 1, 3, 2 in the button's order. This happens
    // on the keys tab too.
    mouse->SetLogoLedIndex(5);
    mouse->SendLightFrame();
    EXPECT_EQ(logo->GetLightColor(), 1u | 3u << 8 | 2u << 16);
    // An index beyond the LEDs names none.
    logo->SetLight(0x123456, 7, true);
    // The page has 15 LEDs, so 40 must be caught before the colour is looked up.
    mouse->SetLogoLedIndex(40);
    mouse->SendLightFrame();
    EXPECT_EQ(logo->GetLightColor(), 0x123456u);
}

TEST_F(MousePage, SyncRequestReadsTheRecordAndSendsNoMessage) {
    PlugCable();
    Connect();
    // Drops what connecting put in the queue, so that the check at the end sees the sync request
    // alone.
    page->ClearMessages();
    mouse->OnSyncRequest();
    // One byte for the selector, then the 71-byte record in two packets.
    EXPECT_EQ(Count(Commands(), 0x05), 3);
    win::PumpPendingMessages();
    EXPECT_TRUE(page->Messages().empty());
}

// A mouse object on a hand-made page: a settings layout whose children the test chooses.
class MouseBinding : public ::testing::Test {
protected:
    // The counts and a non-empty page name are set before any InitDevice: binding fills slots that
    // already exist, and an empty name would clear the layout instead. Each test then adds its
    // panels and calls InitDevice itself.
    void SetUp() override {
        window = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        manager.Init(window);
        mouse = new CZelvaronMouseDevice();
        layout = new CTabLayoutUI();
        layout->SetName(L"mouse_device_seting_layout");
        mouse->Add(layout);
        manager.AttachDialog(mouse);
        mouse->SetPanelXml(L"page.xml");
        mouse->SetKeyCount(11);
        mouse->SetLedCount(15);
    }
    // Runs before the members are destroyed, so the window goes while the manager still exists.
    void TearDown() override { DestroyWindow(window); }
    // The panel must be a container, as the cast does not check it. The button must be added
    // before InitDevice to be found.
    CDeviceKeyButtonUI* AddButton(CControlUI* panel, const wchar_t* name) {
        auto* button = new CDeviceKeyButtonUI();
        button->SetName(name);
        static_cast<CContainerUI*>(panel)->Add(button);
        return button;
    }

    // Declared first and so destroyed last, which keeps the user folders in place until the
    // manager is gone.
    testsupport::ScopedUserFolders folders;
    HWND window = nullptr;
    CPaintManagerUI manager;
    CZelvaronMouseDevice* mouse = nullptr;
    CTabLayoutUI* layout = nullptr;
};

TEST_F(MouseBinding, WithoutSelectPanelsNothingIsBound) {
    auto* plain = new CContainerUI();
    layout->Add(plain);
    // The name is a valid key name, so it is the plain container around it that keeps the button
    // from being bound.
    AddButton(plain, L"key_0");
    mouse->InitDevice();
    EXPECT_EQ(mouse->GetKeyButton(0), nullptr);
    EXPECT_EQ(mouse->GetKeyLayoutContainer(), nullptr);
}

TEST_F(MouseBinding, SecondRowButtonsBeyondTheRowAreAppended) {
    auto* panel = new CSelectPanelUI();
    layout->Add(panel);
    for (int i = 0; i < 5; ++i)
        AddButton(panel, (CDuiString(L"light_0_") + std::to_wstring(i).c_str()).GetData());
    // Its number, 12, lies beyond the five buttons bound before it, so it goes to the next free
    // place, index 5, and no gap is left.
    CDeviceKeyButtonUI* late = AddButton(panel, L"light_0_12");
    // The upper-case name still binds key 3, so names are matched without regard to case.
    CDeviceKeyButtonUI* key = AddButton(panel, L"KEY_3");
    mouse->InitDevice();
    ASSERT_EQ(mouse->GetSecondLedRow().size(), 6u);
    EXPECT_EQ(mouse->GetSecondLedRow()[5], late);
    EXPECT_EQ(late->GetLightColor(), 0xFFFFFFu);
    EXPECT_EQ(mouse->GetKeyButton(3), key);
    EXPECT_EQ(mouse->GetKeyLayoutContainer(), panel);
}

TEST_F(MouseBinding, AnEmptyPageXmlEmptiesTheLayout) {
    mouse->SetPanelXml(L"");
    mouse->InitDevice();
    // The empty name overrides the 11 keys and 15 LEDs set up before.
    EXPECT_EQ(mouse->GetKeyCount(), 0);
    EXPECT_EQ(mouse->GetLedCount(), 0);
}

}  // namespace
}  // namespace mousetest
