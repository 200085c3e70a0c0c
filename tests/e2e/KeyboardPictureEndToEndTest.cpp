// The keyboard drawn on its page, under a real X server: a key found by its drawn legend and
// clicked there is assigned and shows the assignment mark and its new tooltip; a static colour
// shows in the pixels of the drawn keys, and the drawn keys follow the factory wave.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "panels/LightControlUI.h"
#include "platform/dui/DPI.h"
#include "platform/dui/PaintManagerUI.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/DevicePageFixture.h"

#include <X11/Xutil.h>

namespace {

using e2etest::PumpUntil;

struct Rgb {
    int r, g, b;
};

bool Near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Text(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

class KeyboardPictureEndToEndTest : public e2etest::DevicePageFixture {
protected:
    void SetUp() override
    {
        DevicePageFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !device->GetKeyList().empty(); }));
        ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    }
    // The drawn key whose legend reads the language's text for id; the one key of the picture.
    CDeviceKeyButtonUI* KeyWithLegend(const wchar_t* id) const
    {
        const CDuiString legend = CResourceManager::GetInstance()->GetText(id);
        std::vector<CDeviceKeyButtonUI*> found;
        auto* picture = dynamic_cast<CContainerUI*>(device->GetKeyLayoutContainer());
        for (int i = 0; picture != nullptr && i < picture->GetCount(); ++i)
            if (auto* key = dynamic_cast<CDeviceKeyButtonUI*>(picture->GetItemAt(i)); key != nullptr && key->GetText() == legend)
                found.push_back(key);
        EXPECT_EQ(found.size(), 1u) << win::WideToUtf8(legend.GetData());
        return found.size() == 1 ? found.front() : nullptr;
    }
    int IndexOf(const CDeviceKeyButtonUI* key) const
    {
        for (int k = 0; k < device->GetKeyCount(); ++k)
            if (device->GetKeyButton(k) == key)
                return k;
        return -1;
    }
    POINT ScreenPoint(int x, int y) const
    {
        RECT window_rc;
        ::GetWindowRect(window->GetHWND(), &window_rc);
        return POINT{window_rc.left + x, window_rc.top + y};
    }
    // The pixel the X server shows at a point of the window's client area.
    Rgb Pixel(int x, int y) const
    {
        const POINT at = ScreenPoint(x, y);
        XImage* image = XGetImage(input, DefaultRootWindow(input), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return {-1, -1, -1};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF)};
    }
    void ClickAt(int x, int y)
    {
        const POINT at = ScreenPoint(x, y);
        XTestFakeMotionEvent(input, -1, at.x, at.y, 0);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
    }
    // The key's tooltip text, the pointer moved off the key again after it.
    std::wstring TooltipOf(CControlUI* key)
    {
        const std::wstring text = RestOn(key).second;
        MoveTo(pm->FindSubControlByName(device->GetProfilePanel(), L"device_profile_combo"));
        PumpUntil([&] { return !pm->GetToolTipWindow()->IsShown(); });
        return text;
    }
    double Scale() const { return pm->GetDPIObj()->GetScale() / 100.0; }
    // A point of the key's cap away from its legend.
    POINT CapPoint(const CDeviceKeyButtonUI* key) const
    {
        const RECT rc = key->GetPos();
        return POINT{rc.left + static_cast<int>(6 * Scale()), rc.bottom - static_cast<int>(5 * Scale())};
    }
    // The colour the key's light gives its cap (#33363F) as it stands.
    static Rgb LitCap(const CDeviceKeyButtonUI* key)
    {
        const int s = key->GetLightStrength();
        const DWORD light = key->GetLightColor();
        const Rgb lit{static_cast<int>(light & 0xFF), static_cast<int>((light >> 16) & 0xFF),
                      static_cast<int>((light >> 8) & 0xFF)};
        return {(lit.r * s + 0x33 * (255 - s)) / 255, (lit.g * s + 0x36 * (255 - s)) / 255,
                (lit.b * s + 0x3F * (255 - s)) / 255};
    }

    CZelvaronKeyboardDevice* device = nullptr;
};

// "B" found by its legend, clicked where the legend is drawn, given a media function: the key
// carries the assignment dot and its tooltip names the new function.
TEST_F(KeyboardPictureEndToEndTest, AKeyClickedAtItsLegendIsAssignedMarkedAndRenamed)
{
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"key_Op_tab", 2));
    CDeviceKeyButtonUI* key = KeyWithLegend(KeyTextIdTable[kDeviceKeyTextIdBase + 9]);
    ASSERT_NE(key, nullptr);
    const int index = IndexOf(key);
    ASSERT_GE(index, 0);
    const std::wstring before = TooltipOf(key);
    EXPECT_TRUE(key->IsKeySetImageHidden()) << "a key at its own function carries no mark";

    const RECT rc = key->GetPos();
    const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    // Once the page is on the screen, a pixel near the key's middle differs from its cap.
    const bool legendDrawn = PumpUntil([&] {
        const Rgb cap = Pixel(rc.left + static_cast<int>(6 * Scale()), rc.bottom - static_cast<int>(5 * Scale()));
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (!Near(Pixel(x + dx, y + dy), cap, 40))
                    return true;
        return false;
    });
    EXPECT_TRUE(legendDrawn) << "the legend is drawn in the middle of the key";
    ClickAt(x, y);
    ASSERT_TRUE(PumpUntil([&] { return device->GetSelectedKey() == index; })) << "the click selects the key";

    CKeySetControlUI* panel = device->GetKeySetPanel();
    ASSERT_NE(panel, nullptr);
    ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(panel, L"keyset_function_combo")),
                   panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia));
    constexpr int kMedia = 2;
    ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(panel, L"keyset_media_combo")), kMedia);
    Click(pm->FindSubControlByName(panel, L"key_butt_prosave"));
    ASSERT_TRUE(PumpUntil([&] { return !key->IsKeySetImageHidden() && !pm->IsUpdateNeeded(); }))
        << "the saved key is marked";

    // The dot sits in the key's top right corner, in the accent.
    const int dotX = rc.right - static_cast<int>(6.5 * Scale()), dotY = rc.top + static_cast<int>(6.5 * Scale());
    EXPECT_TRUE(PumpUntil([&] { return Near(Pixel(dotX, dotY), Rgb{0xFF, 0x7A, 0x2E}, 24); }))
        << "assignment dot: " << Text(Pixel(dotX, dotY));
    const std::wstring after = TooltipOf(key);
    const std::wstring media = CResourceManager::GetInstance()->GetText(KeyTextIdTable[30 + kMedia]).GetData();
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.ends_with(media)) << win::WideToUtf8(after);
}

// Static red chosen on the lighting tab: the keys of the picture are drawn in the colour their
// light gives them, over their whole cap.
TEST_F(KeyboardPictureEndToEndTest, AStaticColourIsReadBackFromTheDrawnKeys)
{
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"deng_Op_tab", 1));
    CControlUI* lighting = device->GetLightPanel();
    ASSERT_NE(lighting, nullptr);
    constexpr int kStatic = 6;
    ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(lighting, L"light_combo_modeSelect")), kStatic);
    ASSERT_TRUE(PumpUntil([&] { return device->GetLightInfo().SelectItem == kStatic; }));
    auto* multicolour = dynamic_cast<COptionUI*>(pm->FindSubControlByName(lighting, L"deng_7color_check"));
    ASSERT_NE(multicolour, nullptr);
    if (multicolour->IsSelected())
        Click(multicolour);
    Click(pm->FindSubControlByName(lighting, L"color_option_0"));
    ASSERT_TRUE(PumpUntil([&] {
        const LightInfoRecord info = device->GetLightInfo();
        return info.Red == 255 && info.Green == 0 && info.Blue == 0 && info.MultiColor == 0;
    })) << "static red is the keyboard's light";

    for (const wchar_t* id : {L"keyboard_key_Esc", L"keyboard_key_Space", L"key_legend_NumLock", L"keyboard_key_F12"}) {
        CDeviceKeyButtonUI* key = KeyWithLegend(id);
        ASSERT_NE(key, nullptr);
        const POINT at = CapPoint(key);
        Rgb shown{};
        const bool red = PumpUntil([&] {
            shown = Pixel(at.x, at.y);
            const DWORD light = key->GetLightColor();
            return key->IsLightShown() && light == 0xFF && Near(shown, LitCap(key), 10);
        });
        EXPECT_TRUE(red) << win::WideToUtf8(id) << " shows " << Text(shown) << " at strength " << key->GetLightStrength();
    }
}

// The factory wave on the lighting tab: the drawn keys take colour after colour as the light
// gives them, each read back from the screen while it is the key's light (or was, a frame ago).
TEST_F(KeyboardPictureEndToEndTest, TheDrawnKeysFollowTheFactoryWaveFrameAfterFrame)
{
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"deng_Op_tab", 1));
    for (const wchar_t* id : {L"keyboard_key_Esc", L"keyboard_key_Space"}) {
        CDeviceKeyButtonUI* key = KeyWithLegend(id);
        ASSERT_NE(key, nullptr);
        const POINT at = CapPoint(key);
        constexpr std::size_t kColours = 6;
        std::vector<DWORD> followed;
        DWORD before = key->GetLightColor();
        Rgb beforeCap = LitCap(key);
        const bool follows = PumpUntil([&] {
            const Rgb now = LitCap(key);
            const DWORD light = key->GetLightColor();
            const Rgb shown = Pixel(at.x, at.y);
            for (const auto& [colour, cap] : {std::pair{light, now}, std::pair{before, beforeCap}})
                if (key->IsLightShown() && Near(shown, cap, 10) && std::find(followed.begin(), followed.end(), colour) == followed.end())
                    followed.push_back(colour);
            if (light != before) {
                before = light;
                beforeCap = now;
            }
            return followed.size() >= kColours;
        });
        EXPECT_TRUE(follows) << win::WideToUtf8(id) << " was drawn in " << followed.size() << " of the wave's colours";
    }
}

}  // namespace
