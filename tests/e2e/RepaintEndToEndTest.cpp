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
#include "platform/dui/sdl/ScreenWindow.h"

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

// What the window painted reaches the display, but for the light picture, whose frames go on
// changing it: after the moves, and again after an expose.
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

    const sdl::ScreenWindow* shown = program->Screen()->WindowOf(window->GetHWND());
    ASSERT_NE(shown, nullptr);
    const RECT picture = device->GetKeyLayoutContainer()->GetPos();
    // The pixels, outside the light picture whose frames go on changing it, where the display
    // does not show what the window painted; the first of them in `first`.
    std::string first;
    const auto unshown = [&] {
        const sdl::Surface& painted = shown->Painted();
        const int width = painted.Width(), height = painted.Height();
        const std::vector<uint32_t> look = Displayed(xid, width, height);
        if (look.size() != static_cast<std::size_t>(width) * height)
            return -1;
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (PtInRect(&picture, POINT{x, y}) ||
                    look[static_cast<std::size_t>(y) * width + x] == (painted.Pixel(x, y) & 0xFFFFFF))
                    continue;
                if (count++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        return count;
    };
    // Each look is taken between two turns of the program's loop: what it painted by then and
    // is still to present reaches the display at a later turn, which a loaded machine may delay.
    const auto shownInFull = [&] {
        auto nextLook = std::chrono::steady_clock::now();
        int count = -1;
        const bool reached = PumpUntil([&] {
            if (std::chrono::steady_clock::now() < nextLook)
                return false;
            nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            count = unshown();
            return count == 0;
        });
        return testing::AssertionResult(reached) << count << " pixels the display does not show as painted, the first at " << first;
    };
    EXPECT_TRUE(shownInFull()) << "after the moves";

    // An expose of the whole window, its background first filled with a colour the skin never
    // paints: the window is copied to the display again, all of it.
    XSetWindowBackground(input, xid, 0xFF00FF);
    XClearArea(input, xid, 0, 0, 0, 0, True);
    XSetWindowBackgroundPixmap(input, xid, None);
    XFlush(input);
    EXPECT_TRUE(shownInFull()) << "after an expose";
}

}  // namespace
