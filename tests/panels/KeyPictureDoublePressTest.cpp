// The key picture of a device page clicked quickly: the platform makes the second press of a quick
// pair a double click. Each press still selects its key, and a band may start with either press.
#include <algorithm>
#include <string>

#include "panels/DeviceKeyButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "tests/platform/dui/DoublePressFixture.h"

namespace {

class KeyPictureDoublePressTest : public duitest::DoublePressFixture {
protected:
    // Two keys side by side on the left of a key layout, room for a band on its right.
    static void BuildPicture(CContainerUI& rows) {
        auto* panel = new CSelectPanelUI;
        panel->SetName(L"picture");
        panel->SetFixedHeight(100);
        for (int i = 0; i < 2; ++i) {
            auto* key = new CDeviceKeyButtonUI;
            key->SetName(i == 0 ? L"key_0" : L"key_1");
            key->SetFloat(true);
            key->SetFixedXY(SIZE{10 + 40 * i, 10});
            key->SetFixedWidth(30);
            key->SetFixedHeight(30);
            panel->Add(key);
        }
        rows.Add(panel);
    }
    CDeviceKeyButtonUI* Key(int i) { return static_cast<CDeviceKeyButtonUI*>(window.Find(i == 0 ? L"key_0" : L"key_1")); }
    POINT KeyCentre(int i) { return Centre(Key(i)->GetPos()); }
    // The key last clicked: the one the page then selects for editing.
    std::wstring LastClickedKey() {
        for (auto it = window.recorder.records.rbegin(); it != window.recorder.records.rend(); ++it)
            if (it->type == L"click") return it->sender;
        return L"";
    }
    void Move(POINT pt) {
        ::SendMessage(window.GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    // A press (`press` being the down or the double-click message), a drag and the release.
    void Drag(UINT press, POINT from, POINT to) {
        const LPARAM at = MAKELPARAM(static_cast<WORD>(from.x), static_cast<WORD>(from.y));
        ::SendMessage(window.GetHWND(), WM_MOUSEMOVE, 0, at);
        ::SendMessage(window.GetHWND(), press, MK_LBUTTON, at);
        Move(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Move(to);
        ::SendMessage(window.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(to.x), static_cast<WORD>(to.y)));
        win::PumpPendingMessages();
    }
};

TEST_F(KeyPictureDoublePressTest, EachKeyOfAQuickPairIsClicked) {
    ExpectBothPressesAct({{"two keys of the picture", duitest::kLeftButton, BuildPicture,
                           [this] { return std::pair{KeyCentre(0), KeyCentre(1)}; },
                           [this] { return LastClickedKey(); }}});
}

// After a click, a band dragged at once comes with a double click's press; it selects the keys it
// touches all the same, begun on a key or beside the keys.
TEST_F(KeyPictureDoublePressTest, ABandBegunWithTheSecondPressOfAPairSelectsTheKeysItTouches) {
    BuildPicture(Rows());
    Layout();
    const RECT picture = window.Find(L"picture")->GetPos();
    const POINT beside{picture.left + 200, picture.top + 80};
    struct Case {
        const char* what;
        POINT from;
        POINT to;
        int first;
        int second;
    };
    const Case cases[] = {
        {"begun on the first key, over the second", KeyCentre(0), Within(Key(1)->GetPos(), 0.8, 0.8), 1, 1},
        {"begun beside the keys, over the second", beside, KeyCentre(1), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Key(0)->SetPanelSelected(0);
        Key(1)->SetPanelSelected(0);
        window.recorder.records.clear();
        Press(duitest::kLeftButton, WM_LBUTTONDOWN, c.from);
        Drag(WM_LBUTTONDBLCLK, c.from, c.to);
        EXPECT_EQ(Key(0)->IsPanelSelected(), c.first);
        EXPECT_EQ(Key(1)->IsPanelSelected(), c.second);
        const std::vector<std::wstring> events = window.recorder.Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), L"click_select_end:picture"), 1);
    }
}

}  // namespace
