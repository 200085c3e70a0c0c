// What the display shows of the main window is what the window painted, though only the areas
// that changed are copied to it: after a minimise and a restore, a drop-down opened over the
// window and closed, and the pointer going over the device tabs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "panels/LightControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/Geometry.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

#include <X11/Xutil.h>

namespace {

using e2etest::PumpUntil;

class RepaintEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    // The window's pixels as the screen shows them, row by row (0xRRGGBB); empty when unread.
    std::vector<uint32_t> Displayed(unsigned long xid, int width, int height) const
    {
        std::vector<uint32_t> pixels;
        const RECT at = ScreenRect(xid);
        if (at.left < 0 || at.top < 0 || at.left + width > DisplayWidth(input, 0) || at.top + height > DisplayHeight(input, 0))
            return pixels;
        XImage* image = XGetImage(input, DefaultRootWindow(input), at.left, at.top, width, height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }
    static bool Hot(const CButtonUI* button) { return button != nullptr && (button->GetButtonState() & UISTATE_HOT) != 0; }
};

// An expose copies the whole window to the display again: what it shows before and after must be
// the same, but for the light picture, whose frames go on changing it.
TEST_F(RepaintEndToEndTest, TheDisplayShowsWhatTheWindowPaintedAfterAMinimiseADropDownAndHovers)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const unsigned long xid = XWindowOf(window->GetHWND());
    ASSERT_NE(xid, 0u);
    const std::string id = std::to_string(xid);

    ASSERT_EQ(std::system(("xdotool windowminimize --sync " + id).c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(xid); })) << "minimised";
    ASSERT_EQ(std::system(("xdotool windowactivate --sync " + id).c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(xid) && !IsIconic(window->GetHWND()); })) << "restored";

    CZelvaronUSBDevice* device = window->GetCurrentDevice();
    ASSERT_NE(device, nullptr);
    auto* modes = dynamic_cast<CComboUI*>(
        window->GetPaintManager()->FindSubControlByName(device->GetLightPanel(), L"light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    Click(modes);
    ASSERT_TRUE(PumpUntil([&] {
        return modes->GetDropDownWindow() != nullptr && ::IsWindowVisible(modes->GetDropDownWindow()->GetHWND());
    })) << "the light modes drop down over the window";
    // A row the drop-down shows, whichever mode it is: the drop-down closes with it.
    CPaintManagerUI& list = modes->GetDropDownWindow()->GetPaintManager();
    const std::vector<CControlUI*> rows = list.FindSubControlsByClass(list.GetRoot(), L"ButtonUI");
    ASSERT_FALSE(rows.empty());
    Click(rows.front());
    ASSERT_TRUE(PumpUntil([&] { return modes->GetDropDownWindow() == nullptr; })) << "and close again";

    // Each move leaves one tab and enters the next: two areas change in one paint.
    for (CDeviceOptionUI* option : ShownOptions()) {
        auto* tab = dynamic_cast<CButtonUI*>(DeviceSelect(option->GetDevice()));
        ASSERT_NE(tab, nullptr);
        MoveTo(tab);
        ASSERT_TRUE(PumpUntil([&] { return Hot(tab) && !window->GetPaintManager()->IsUpdateNeeded(); }))
            << "the tab under the pointer is drawn hot";
    }
    // Off the window, before a tooltip covers a part of it.
    XTestFakeMotionEvent(input, -1, DisplayWidth(input, 0) - 1, DisplayHeight(input, 0) - 1, 0);
    XFlush(input);
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<CDeviceOptionUI*> shown = ShownOptions();
        return !window->GetPaintManager()->IsUpdateNeeded() && std::none_of(shown.begin(), shown.end(), [&](CDeviceOptionUI* option) {
                   return Hot(dynamic_cast<CButtonUI*>(DeviceSelect(option->GetDevice())));
               });
    })) << "no tab is hot once the pointer has left";

    RECT client;
    ::GetClientRect(window->GetHWND(), &client);
    const int width = client.right, height = client.bottom;
    const RECT picture = device->GetKeyLayoutContainer()->GetPos();
    std::string first;
    const auto differing = [&](const std::vector<uint32_t>& was, const std::vector<uint32_t>& now) {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                if (PtInRect(&picture, POINT{x, y}) || was[at] == now[at])
                    continue;
                if (count++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        return count;
    };
    // The display looked at until two looks a while apart show the same: what the window shows
    // once every paint the moves caused has reached it.
    const std::size_t size = static_cast<std::size_t>(width) * height;
    std::vector<uint32_t> before;
    std::vector<uint32_t> look;
    auto nextLook = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] {
        if (std::chrono::steady_clock::now() < nextLook)
            return false;
        nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        before = std::move(look);
        look = Displayed(xid, width, height);
        return before.size() == size && look.size() == size && differing(before, look) == 0;
    })) << "the display settles";
    const auto stale = [&](const std::vector<uint32_t>& after) { return differing(before, after); };
    XClearArea(input, xid, 0, 0, 0, 0, True);
    XFlush(input);
    // The program answers the expose when it gets its turn, which a loaded machine may delay: the
    // display is looked at until it shows the window again, or the pump gives up.
    std::vector<uint32_t> after;
    nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    PumpUntil([&] {
        if (std::chrono::steady_clock::now() < nextLook)
            return false;
        nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        after = Displayed(xid, width, height);
        return after.size() == before.size() && stale(after) == 0;
    });
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(stale(after), 0) << "pixels the display showed stale, the first at " << first;
}

}  // namespace
