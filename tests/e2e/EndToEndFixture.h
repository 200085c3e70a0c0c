#pragma once
// The whole program on the virtual devices, on a private X server, driven by real pointer events:
// the fixture every end-to-end scenario shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/base/ZelvaronUSBDevice.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/KeyTables.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ComboWnd.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/ToolTipWnd.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/sdl/ScreenWindow.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Folders.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/HeadsetFirmware.h"
#include "sim/HeadsetSoundCard.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "sim/MousePadFirmware.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

// Last: Xlib defines macros (Status, True, ...) that the project's own names would meet.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <SDL_events.h>

namespace e2etest {

using sdltest::PumpUntil;

inline constexpr uint8_t kReadProfileMemory = 0x05;   // the command that reads a device's record

class EndToEndFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<sdltest::XvfbServer>(std::vector<std::string>{"-screen", "0", screenMode});
        if (!server->Running())
            GTEST_SKIP() << "no X server for the end-to-end run: " << server->Failure();
        input = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(input, nullptr);
        ASSERT_NO_FATAL_FAILURE(StartDesktop());
        testsupport::UseSourceSkin();
        CPaintManagerUI::SetInstancePath(win::Utf8ToWide(SELA_E2E_PROGRAM_FOLDER).c_str());
        if (!programInProcess)
            return;
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
        ASSERT_NO_FATAL_FAILURE(PlugDevices());
        sim::InstallHeadsetSoundCard(MemoryFolder());
        program = std::make_unique<CProgram>();
        ASSERT_TRUE(program->Start());
        window = program->MainWindow();
    }
    void TearDown() override
    {
        if (program && window != nullptr && IsWindow(window->GetHWND()))
            EndProgram();
        program.reset();
        SDL_DelEventWatch(&CountRelease, this);
        SDL_DelEventWatch(&CountKeyRelease, this);
        if (input)
            XCloseDisplay(input);
        hid::TheVirtualBus().Reset();
    }

    // What a scenario runs on the display before the program starts (a window manager, a tray).
    virtual void StartDesktop() {}

    // Ends the program as the tray menu's "exit" does.
    void EndProgram()
    {
        PostExitCommand(window->GetHWND());
        FinishProgram();
    }
    // Runs the program's loop to its end, once it has been told to end, and lets the program go.
    void FinishProgram()
    {
        program->Run();
        program.reset();
        releasesAwaited = releasesRead;  // the program that was to read them is gone
        // A quit message left behind would end the next program's loop, or the next scenario's
        // waits, at once.
        MSG quit;
        while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // Ends the program and starts it again on the same devices; the headset's sound card is
    // found anew, with what it keeps, as a new process finds it.
    void Restart()
    {
        EndProgram();
        sim::InstallHeadsetSoundCard(MemoryFolder());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
    // Where the virtual devices keep their memory, as the program keeps it.
    std::string MemoryFolder() const { return folders.StateHome() + "/" + win::kProductName; }
    void StartProgram()
    {
        program = std::make_unique<CProgram>();
        ASSERT_TRUE(program->Start());
        window = program->MainWindow();
    }
    std::vector<sim::DeviceFirmware*> Firmwares() const { return {keyboard.get(), mouse.get(), pad.get(), headset.get()}; }
    // The six virtual devices: keyboard and mouse by cable and through their receivers, the pad
    // and the headset.
    void PlugDevices()
    {
        for (sim::DeviceFirmware* firmware : Firmwares())
            ASSERT_TRUE(firmware->Plug(sim::Link::Cable));
        ASSERT_TRUE(keyboard->Plug(sim::Link::Receiver));
        ASSERT_TRUE(mouse->Plug(sim::Link::Receiver));
    }

    // The device's page, chosen with a click on its entry in the device selector.
    void ShowDevice(CZelvaronUSBDevice* device)
    {
        ASSERT_NE(device, nullptr);
        Click(window->GetPaintManager()->FindSubControlByName(device->GetOptionItem(), L"device_select"));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    }
    // A function tab of the shown page clicked, until its panel (the page's number for it) shows
    // laid out.
    void OpenFunctionTab(CZelvaronUSBDevice* device, const wchar_t* tab, int panel)
    {
        CPaintManagerUI* manager = window->GetPaintManager();
        Click(manager->FindSubControlByName(device->GetProfilePanel(), tab));
        ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == panel && !manager->IsUpdateNeeded(); }))
            << win::WideToUtf8(tab);
    }

    // Opens the combo with a click and clicks one of its rows in the drop-down.
    void ChooseComboRow(CComboUI* combo, int row)
    {
        ASSERT_NE(combo, nullptr);
        const std::string name = win::WideToUtf8(combo->GetName().GetData());
        Click(combo);
        ASSERT_TRUE(PumpUntil([&] {
            return combo->GetDropDownWindow() != nullptr && ::IsWindowVisible(combo->GetDropDownWindow()->GetHWND());
        })) << name << " drops down";
        CPaintManagerUI& list = combo->GetDropDownWindow()->GetPaintManager();
        CControlUI* shown = nullptr;
        for (CControlUI* candidate : list.FindSubControlsByClass(list.GetRoot(), L"ButtonUI"))
            if (static_cast<int>(candidate->GetTag()) == row)
                shown = candidate;
        ASSERT_NE(shown, nullptr) << "row " << row << " of " << name;
        EXPECT_EQ(shown->GetText(), combo->GetItemAt(row)->GetText());
        // A row past the drop-down's shown rows is reached with the wheel over them.
        auto* rows = dynamic_cast<CListUI*>(list.GetRoot());
        ASSERT_NE(rows, nullptr);
        const auto place = [&] {
            const RECT area = rows->GetChildArea();
            const RECT rc = shown->GetPos();
            return rc.top < area.top ? -1 : rc.bottom > area.bottom ? 1 : 0;
        };
        for (int notch = 0; notch < combo->GetCount() && place() != 0; ++notch) {
            const LONG before = shown->GetPos().top;
            ASSERT_NO_FATAL_FAILURE(MoveTo(rows));
            const unsigned int wheel = place() < 0 ? 4 : 5;
            XTestFakeButtonEvent(input, wheel, True, 0);
            XTestFakeButtonEvent(input, wheel, False, 0);
            XFlush(input);
            ASSERT_TRUE(PumpUntil([&] { return !list.IsUpdateNeeded() && shown->GetPos().top != before; }))
                << "the wheel scrolls " << name << "'s drop-down";
        }
        Click(shown);
        ASSERT_TRUE(PumpUntil([&] { return combo->GetCurSel() == row && combo->GetDropDownWindow() == nullptr; }))
            << name << " takes row " << row << " and closes its drop-down";
    }
    // A click on the slider's bar where it takes the value: the thumb's middle runs along the bar
    // less half a thumb at each end.
    void ClickValue(CSliderUI* slider, int value)
    {
        ASSERT_NE(slider, nullptr);
        ASSERT_NO_FATAL_FAILURE(MoveTo(slider));
        const RECT bar = slider->GetBarPos();
        const RECT whole = slider->GetPos();
        const RECT thumb = slider->GetThumbRect();
        const int thumbWidth = thumb.right - thumb.left;
        const double along = static_cast<double>(value - slider->GetMinValue()) / (slider->GetMaxValue() - slider->GetMinValue());
        const double x = bar.left + thumbWidth / 2.0 + along * (bar.right - bar.left - thumbWidth);
        Click(slider, (x + 0.5 - whole.left) / (whole.right - whole.left));
        // A slider with more values than pixels: the arrow keys reach the value from where the
        // click left it, the click having given the slider the keyboard.
        ASSERT_TRUE(PumpUntil([&] { return releasesRead >= releasesAwaited && slider->IsFocused(); })) << "the slider has the keyboard";
        for (int steps = 0; slider->GetValue() != value && steps < 20; ++steps) {
            const int before = slider->GetValue();
            TypeKey(before < value ? XK_Right : XK_Left);
            ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() != before; })) << "an arrow key moves the slider";
        }
        ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() == value; })) << "at " << slider->GetValue();
    }
    // Presses on the slider's thumb, moves the pointer to the given height of the window and lets
    // go; once the drag before has reached the program and the slider is drawn where it left it.
    void DragThumbTo(CSliderUI* slider, int y)
    {
        MoveTo(slider);
        if (HasFatalFailure())
            return;
        AwaitRelease();
        RECT window_rc;
        ::GetWindowRect(window->GetHWND(), &window_rc);
        const RECT thumb = slider->GetThumbRect();
        const int x = window_rc.left + (thumb.left + thumb.right) / 2;
        XTestFakeMotionEvent(input, -1, x, window_rc.top + (thumb.top + thumb.bottom) / 2, 0);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeMotionEvent(input, -1, x, window_rc.top + y, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
    }
    // A real click through the X server at the middle of the control, or at the point given as
    // fractions of its width and height.
    void Click(CControlUI* control, double across = 0.5, double down = 0.5)
    {
        MoveTo(control, across, down);
        if (HasFatalFailure())
            return;
        AwaitRelease();
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
    }
    // The next button release sent is one the next MoveTo waits for the program to have read.
    void AwaitRelease()
    {
        // Watched anew each time: a program started again starts SDL's event loop again without it.
        SDL_DelEventWatch(&CountRelease, this);
        SDL_AddEventWatch(&CountRelease, this);
        releasesAwaited = releasesRead + 1;
    }
    // The pointer moved to the middle of the control (or the point given as fractions of its width
    // and height), once the control is shown and its window has been laid out and painted again,
    // and once the program has read the click sent before:
    // a window manager holds the pointer on every press until it has looked at it (click to
    // focus), and what is sent meanwhile reaches the program with the pointer where it is by
    // then, so a move sent too soon would carry that click onto the next control.
    void MoveTo(CControlUI* control, double across = 0.5, double down = 0.5)
    {
        EXPECT_TRUE(PumpUntil([&] { return releasesRead >= releasesAwaited; })) << "the click before reached the program";
        ASSERT_NE(control, nullptr);
        CPaintManagerUI* manager = control->GetManager();
        ASSERT_TRUE(PumpUntil([&] {
            const RECT rc = control->GetPos();
            return !manager->IsUpdateNeeded() && control->IsVisible() && rc.left < rc.right && rc.top < rc.bottom;
        })) << win::WideToUtf8(control->GetName().GetData()) << " is shown";
        RECT window_rc;
        ::GetWindowRect(manager->GetPaintWindow(), &window_rc);
        const RECT rc = control->GetPos();
        const auto along = [](LONG from, LONG to, double fraction) {
            return from + std::min<LONG>(to - from - 1, static_cast<LONG>((to - from) * fraction));
        };
        XTestFakeMotionEvent(input, -1, window_rc.left + along(rc.left, rc.right, across),
                             window_rc.top + along(rc.top, rc.bottom, down), 0);
        XFlush(input);
    }
    // A key pressed and released through the X server with the modifiers given held down, once
    // the program has read the key before: what the focused control makes of it is the
    // scenario's to wait for.
    void TypeKey(KeySym key, std::initializer_list<KeySym> held = {})
    {
        SDL_DelEventWatch(&CountKeyRelease, this);
        SDL_AddEventWatch(&CountKeyRelease, this);
        EXPECT_TRUE(PumpUntil([&] { return keyReleasesRead >= keyReleasesAwaited; })) << "the key before reached the program";
        for (KeySym modifier : held)
            XTestFakeKeyEvent(input, XKeysymToKeycode(input, modifier), True, 0);
        XTestFakeKeyEvent(input, XKeysymToKeycode(input, key), True, 0);
        XTestFakeKeyEvent(input, XKeysymToKeycode(input, key), False, 0);
        for (KeySym modifier : held)
            XTestFakeKeyEvent(input, XKeysymToKeycode(input, modifier), False, 0);
        XFlush(input);
        keyReleasesAwaited = keyReleasesRead + 1 + static_cast<int>(held.size());
        EXPECT_TRUE(PumpUntil([&] { return keyReleasesRead >= keyReleasesAwaited; })) << "the key reached the program";
    }
    // The edit clicked, its text selected with Ctrl+A and replaced by the text (digits and small
    // letters) typed key by key, each key once the program has read the one before; the scenario
    // waits for what the edit makes of it.
    void TypeInto(CEditUI* edit, const std::string& text)
    {
        ASSERT_NE(edit, nullptr);
        Click(edit);
        ASSERT_TRUE(PumpUntil([&] { return edit->IsFocused(); })) << win::WideToUtf8(edit->GetName().GetData());
        TypeKey(XK_a, {XK_Control_L});
        ASSERT_TRUE(PumpUntil([&] { return edit->IsAllSelected() || edit->GetText().IsEmpty(); }));
        for (char ch : text)
            TypeKey(static_cast<KeySym>(static_cast<unsigned char>(ch)));
        if (text.empty())
            TypeKey(XK_BackSpace);
    }
    // The key (an X key code) typed on the display until the macro recording's list holds its
    // press and release: the recording hook starts a moment after the click that starts it.
    void TypeUntilRecorded(CListUI* actions, unsigned keycode)
    {
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            if (actions->GetCount() == 0) {
                XTestFakeKeyEvent(input, keycode, True, 0);
                XTestFakeKeyEvent(input, keycode, False, 0);
                XFlush(input);
            }
            return actions->GetCount() >= 2;
        })) << "the typed key reaches the editor";
    }
    // The main window's control of that name under the parent, of that class.
    template <class Control>
    Control* Named(CControlUI* parent, const wchar_t* name)
    {
        auto* control = dynamic_cast<Control*>(window->GetPaintManager()->FindSubControlByName(parent, name));
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    // A point of a window's client area on the screen.
    static POINT OnScreen(CPaintManagerUI* manager, POINT client)
    {
        RECT window_rc;
        ::GetWindowRect(manager->GetPaintWindow(), &window_rc);
        return POINT{window_rc.left + client.x, window_rc.top + client.y};
    }
    static POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    // What the X server shows at a point of the screen, as 0xRRGGBB.
    unsigned long ScreenPixel(POINT at) const
    {
        XImage* image = XGetImage(input, DefaultRootWindow(input), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }
    // Rests the pointer on the control until the tooltip pop-up shows: its title and text.
    std::pair<std::wstring, std::wstring> RestOn(CControlUI* control)
    {
        MoveTo(control);
        CToolTipWnd* tip = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            tip = control->GetManager()->GetToolTipWindow();
            return tip != nullptr && tip->IsShown();
        })) << "the tooltip shows";
        if (tip == nullptr)
            return {};
        return {tip->GetTitle().GetData(), tip->GetText().GetData()};
    }
    // The names of the controls under root that are shown but reach past the window's client area.
    std::vector<std::string> ShownOutsideTheWindow(CControlUI* root)
    {
        PumpUntil([&] { return !window->GetPaintManager()->IsUpdateNeeded(); });
        RECT client;
        ::GetClientRect(window->GetHWND(), &client);
        std::vector<std::string> outside;
        root->FindControl(
            [&](CControlUI* control) -> CControlUI* {
                const RECT rc = control->GetPos();
                if (!control->GetName().IsEmpty() && (rc.left < client.left || rc.top < client.top ||
                                                      rc.right > client.right || rc.bottom > client.bottom))
                    outside.push_back(win::WideToUtf8(control->GetName().GetData()));
                return nullptr;
            },
            UIFIND_VISIBLE);
        return outside;
    }
    // The program has started once its window is on the display at the scale of its monitor (the
    // start-up timer may rescale it after the devices are in, and a click computed before that
    // lands where another control now is) and the four devices are attached.
    void WaitUntilStarted()
    {
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<CDeviceOptionUI*> shown = ShownOptions();
            MONITORINFO monitor;
            return ::IsWindowVisible(window->GetHWND()) && OnTheDisplay(window->GetHWND()) &&
                   GetMonitorInfo(MonitorFromWindow(window->GetHWND(), MONITOR_DEFAULTTONEAREST), &monitor) &&
                   window->GetPaintManager()->GetDPIObj()->GetDPI() == ChooseDpiForMonitor(monitor.rcMonitor) &&
                   shown.size() == 4 && std::all_of(shown.begin(), shown.end(), Attached);
        })) << "the window shown at its monitor's scale and every device attached";
    }
    // Started, and the keyboard's and the mouse's records read: their profiles take the lights the
    // devices keep.
    void WaitUntilSettled()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        for (sim::DeviceFirmware* firmware : std::initializer_list<sim::DeviceFirmware*>{keyboard.get(), mouse.get()}) {
            ASSERT_TRUE(PumpUntil([&] {
                const auto received = firmware->ReceivedPackets();
                return std::any_of(received.begin(), received.end(),
                                   [](const auto& r) { return r.packet.Command() == kReadProfileMemory; });
            })) << "the device's record is read";
        }
    }
    // Every device has run its connect sequence (its profile read, its page set from it), which
    // a page shown before would meet halfway.
    void WaitUntilConnected()
    {
        ASSERT_TRUE(PumpUntil([&] {
            for (CDeviceOptionUI* option : ShownOptions())
                if (option->GetDevice()->GetProfilePath().IsEmpty())
                    return false;
            return true;
        })) << "every device read its profile";
    }
    // Whether the display shows the toolkit window: shown there, a click reaches it.
    bool OnTheDisplay(HWND hwnd) const
    {
        const sdl::ScreenWindow* shown = program->Screen() != nullptr ? program->Screen()->WindowOf(hwnd) : nullptr;
        return shown != nullptr && (SDL_GetWindowFlags(shown->Window()) & SDL_WINDOW_SHOWN) != 0;
    }
    std::vector<CDeviceOptionUI*> ShownOptions() const
    {
        std::vector<CDeviceOptionUI*> shown;
        auto* selector = dynamic_cast<CContainerUI*>(window->FindControl(L"device_select_layout"));
        for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i)
            if (auto* option = dynamic_cast<CDeviceOptionUI*>(selector->GetItemAt(i)); option != nullptr && option->IsShown())
                shown.push_back(option);
        return shown;
    }
    // Counts the button releases SDL reads off the display, on the UI thread.
    static int CountRelease(void* self, SDL_Event* event)
    {
        if (event->type == SDL_MOUSEBUTTONUP)
            ++static_cast<EndToEndFixture*>(self)->releasesRead;
        return 1;
    }
    static int CountKeyRelease(void* self, SDL_Event* event)
    {
        if (event->type == SDL_KEYUP)
            ++static_cast<EndToEndFixture*>(self)->keyReleasesRead;
        return 1;
    }
    static bool Attached(const CDeviceOptionUI* option)
    {
        return option->GetDevice() != nullptr && option->GetDevice()->CommandChannel().IsOpen() != 0;
    }

    // The X server's screen, as Xvfb's -screen takes it; a scenario may set another before SetUp.
    std::string screenMode = "1920x1080x24";
    // Whether SetUp starts the program in this process on the fixture's devices; a scenario of
    // the program run as its own process clears it before SetUp.
    bool programInProcess = true;
    std::unique_ptr<sdltest::XvfbServer> server;
    Display* input = nullptr;
    testsupport::ScopedUserFolders folders;
    std::shared_ptr<sim::KeyboardFirmware> keyboard = std::make_shared<sim::KeyboardFirmware>();
    std::shared_ptr<sim::MouseFirmware> mouse = std::make_shared<sim::MouseFirmware>();
    std::shared_ptr<sim::MousePadFirmware> pad = std::make_shared<sim::MousePadFirmware>();
    std::shared_ptr<sim::HeadsetFirmware> headset = std::make_shared<sim::HeadsetFirmware>();
    std::unique_ptr<CProgram> program;
    CMainWnd* window = nullptr;
    int releasesRead = 0;
    int releasesAwaited = 0;
    int keyReleasesRead = 0;
    int keyReleasesAwaited = 0;
};

}  // namespace e2etest
