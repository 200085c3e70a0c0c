// What the device pages show as the user moves between them: the headset's tabs after other
// devices' tabs, a typed DPI number on its slider; and the on-screen keyboard, started again once
// the user has closed it.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/SliderUI.h"
#include "tests/support/SessionDesktop.h"
#include "tests/support/TestEnvironment.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using e2etest::PumpUntil;

class PageViewsEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    CControlUI* InPage(CZelvaronUSBDevice* device, const wchar_t* name) const
    {
        return window->GetPaintManager()->FindSubControlByName(device, name);
    }
    CControlUI* InProfileBar(CZelvaronUSBDevice* device, const wchar_t* name) const
    {
        return window->GetPaintManager()->FindSubControlByName(device->GetProfilePanel(), name);
    }
    void Choose(CZelvaronUSBDevice* device)
    {
        Click(DeviceSelect(device));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    }
    void ChooseTab(CZelvaronUSBDevice* device, const wchar_t* tab, int panel)
    {
        Click(InProfileBar(device, tab));
        ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == panel; })) << win::WideToUtf8(tab);
    }
    // Shown, with room on the screen, as the user sees it once the window has been laid out.
    bool ShownWithRoom(CControlUI* control) const
    {
        if (control == nullptr || window->GetPaintManager()->IsUpdateNeeded())
            return false;
        const RECT rc = control->GetPos();
        return control->IsVisible() && rc.bottom - rc.top > 20 && rc.right - rc.left > 20;
    }
    void Press(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(input, symbol);
        XTestFakeKeyEvent(input, code, True, 0);
        XTestFakeKeyEvent(input, code, False, 0);
        XFlush(input);
    }
    // The pixels the X server shows of a control.
    std::vector<unsigned long> Pixels(CControlUI* control)
    {
        const RECT rc = control->GetPos();
        XImage* image = XGetImage(input, XWindowOf(window->GetHWND()), rc.left, rc.top, rc.right - rc.left,
                                  rc.bottom - rc.top, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
    }
};

// The keyboard's macros tab hides the key pages' strip; the headset's pages on that strip show
// all the same once their tab is chosen.
TEST_F(PageViewsEndToEndTest, TheHeadsetsTabsShowTheirPagesAfterAnotherDevicesMacrosTab)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronUSBDevice* keyboardDevice = window->Keyboards().at(0);
    CZelvaronUSBDevice* headsetDevice = window->Headsets().at(0);
    ASSERT_NO_FATAL_FAILURE(Choose(keyboardDevice));
    ASSERT_NO_FATAL_FAILURE(ChooseTab(keyboardDevice, L"macro_Op_tab", 3));
    ASSERT_NO_FATAL_FAILURE(Choose(window->MousePads().at(0)));
    ASSERT_NO_FATAL_FAILURE(Choose(headsetDevice));
    struct Tab {
        const wchar_t* name;
        int panel;
        const wchar_t* shows;
    };
    for (const Tab& tab : {Tab{L"6533_voice_Op_tab", 6, L"Voice6533ControlItem"}, Tab{L"magic_Op_tab", 7, L"MagicControlItem"},
                           Tab{L"Virtual7.1_Op_tab", 8, L"hs_virtual_surround_layout"}}) {
        SCOPED_TRACE(win::WideToUtf8(tab.name));
        ASSERT_NO_FATAL_FAILURE(ChooseTab(headsetDevice, tab.name, tab.panel));
        EXPECT_TRUE(PumpUntil([&] { return ShownWithRoom(InPage(headsetDevice, tab.shows)); }))
            << win::WideToUtf8(tab.shows) << " is shown";
    }
}

TEST_F(PageViewsEndToEndTest, ATypedDpiNumberMovesAndRedrawsItsSlider)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronUSBDevice* mouseDevice = window->Mice().at(0);
    ASSERT_NO_FATAL_FAILURE(Choose(mouseDevice));
    ASSERT_NO_FATAL_FAILURE(ChooseTab(mouseDevice, L"system_Op_tab", 4));
    auto* slider = dynamic_cast<CSliderUI*>(InPage(mouseDevice, L"DPI_slider_0"));
    CControlUI* edit = InPage(mouseDevice, L"DPI_edit_0");
    ASSERT_TRUE(slider != nullptr && edit != nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ShownWithRoom(slider); }));
    const int before = slider->GetValue();
    std::vector<unsigned long> shown;
    ASSERT_TRUE(PumpUntil([&] {
        shown = Pixels(slider);
        return !shown.empty();
    }));
    Click(edit);
    ASSERT_TRUE(PumpUntil([&] { return edit->IsFocused(); }));
    Press(XK_End);
    for (int i = 0; i < 6; ++i)
        Press(XK_BackSpace);
    const std::string typed = before > 64 ? "400" : "12000";
    for (char digit : typed)
        Press(XK_0 + (digit - '0'));
    // The number is taken when the edit loses the focus.
    Click(InProfileBar(mouseDevice, L"device_profile_name_edit"));
    ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() != before; })) << "the slider takes the number";
    EXPECT_TRUE(PumpUntil([&] { return Pixels(slider) != shown; })) << "and is drawn anew";
}

// A stand-in on-screen keyboard: writes its process id to a file and runs until it is ended.
class OnScreenKeyboardEndToEndTest : public PageViewsEndToEndTest {
protected:
    void StartDesktop() override
    {
        ASSERT_NO_FATAL_FAILURE(PageViewsEndToEndTest::StartDesktop());
        const std::string bin = folders.Root() + "/bin";
        ::mkdir(bin.c_str(), 0700);
        log = folders.Root() + "/osk.log";
        const std::string script = bin + "/onboard";
        std::ofstream(script) << "#!/bin/sh\necho $$ >> '" << log << "'\nexec sleep 600\n";
        ::chmod(script.c_str(), 0700);
        if (const char* path = std::getenv("PATH"))
            savedPath = path;
        ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override
    {
        PageViewsEndToEndTest::TearDown();
        for (pid_t pid : Started())
            ::kill(pid, SIGTERM);
        ::setenv("PATH", savedPath.c_str(), 1);
    }
    std::vector<pid_t> Started() const
    {
        std::vector<pid_t> pids;
        std::ifstream in(log);
        for (pid_t pid = 0; in >> pid;)
            pids.push_back(pid);
        return pids;
    }

    testsupport::SessionDesktop desktop{nullptr};
    std::string log;
    std::string savedPath;
};

TEST_F(OnScreenKeyboardEndToEndTest, ItStartsAgainOnceTheUserHasClosedIt)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* device = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !device->GetKeyList().empty(); }));
    ASSERT_NO_FATAL_FAILURE(Choose(device));
    ASSERT_NO_FATAL_FAILURE(ChooseTab(device, L"key_Op_tab", 2));
    // The button is on the key panel's page for a keyboard key.
    Click(device->GetKeyButton(2));
    ASSERT_TRUE(PumpUntil([&] { return device->GetSelectedKey() == 2; }));
    CPaintManagerUI* manager = window->GetPaintManager();
    ChooseComboRow(dynamic_cast<CComboUI*>(manager->FindSubControlByName(device->GetKeySetPanel(), L"keyset_function_combo")),
                   CKeySetControlUI::kFunctionKeyboard);
    CControlUI* button = manager->FindSubControlByName(device->GetKeySetPanel(), L"key_fictitious_keyboard");
    // A control below the window's bottom edge takes no click.
    EXPECT_EQ(ShownOutsideTheWindow(device->GetKeySetPanel()), std::vector<std::string>{});
    Click(button);
    ASSERT_TRUE(PumpUntil([&] { return Started().size() == 1; })) << "started";
    Click(button);
    Click(button);
    // A start, had there been one, would be written by now: the clicks were handled in order
    // before the next one below.
    Click(InProfileBar(device, L"device_profile_name_edit"));
    ASSERT_TRUE(PumpUntil([&] { return InProfileBar(device, L"device_profile_name_edit")->IsFocused(); }));
    EXPECT_EQ(Started().size(), 1u) << "not a second one while it runs";
    ::kill(Started().front(), SIGTERM);
    // Its end is seen by the program's own watch of it: the button starts it once that is known.
    auto clicked = std::chrono::steady_clock::now();
    EXPECT_TRUE(PumpUntil([&] {
        if (Started().size() == 1 && std::chrono::steady_clock::now() - clicked > std::chrono::milliseconds(200)) {
            Click(button);
            clicked = std::chrono::steady_clock::now();
        }
        return Started().size() == 2;
    })) << "started again";
}

}  // namespace
