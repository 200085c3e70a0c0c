#pragma once
// The main window as the program makes it, headless, over the virtual bus on the fake clock:
// the source skin, the program's control classes, and firmware models plugged by cable.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/WindowApi.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/ProgramNames.h"
#include "shell/Startup.h"
#include "sim/HeadsetFirmware.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "sim/MousePadFirmware.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/HeadlessMainWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/HangDeadline.h"

namespace shelltest {

class MainWindowFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        testsupport::PrepareHeadlessMainWindow();
    }
    void TearDown() override
    {
        Close();
        testsupport::StopCaptureProducers();
        keyboard.reset();
        mouse.reset();
        pad.reset();
        headset.reset();
        hid::TheVirtualBus().Reset();
        CResourceManager::GetInstance()->Release();
    }

    void PlugAll()
    {
        keyboard = std::make_shared<sim::KeyboardFirmware>();
        mouse = std::make_shared<sim::MouseFirmware>();
        pad = std::make_shared<sim::MousePadFirmware>();
        headset = std::make_shared<sim::HeadsetFirmware>();
        for (sim::DeviceFirmware* firmware : {static_cast<sim::DeviceFirmware*>(keyboard.get()),
                                              static_cast<sim::DeviceFirmware*>(mouse.get()),
                                              static_cast<sim::DeviceFirmware*>(pad.get()),
                                              static_cast<sim::DeviceFirmware*>(headset.get())})
            ASSERT_TRUE(firmware->Plug(sim::Link::Cable));
    }

    // Creates the window as start-up does and handles messages until "windowinit" has run.
    void Open()
    {
        window = std::make_unique<CMainWnd>();
        ASSERT_NE(window->Create(nullptr, kProductName, WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), nullptr);
        window->CenterWindow();
        ASSERT_TRUE(PumpUntil([&] { return window->GetSlotCount() > 0; })) << "windowinit never came";
    }

    // Plugs the four devices, opens the window and waits until it shows all four connected.
    void OpenWithFourDevices()
    {
        PlugAll();
        Open();
        ASSERT_TRUE(PumpUntil([&] {
            int first = 0;
            int count = 0;
            return Visible() && window->GetFirstConnectedOption(first, count) && count == 4;
        }));
    }
    // As OpenWithFourDevices, and past every device's connect sequence (500 ms after the attach,
    // it reads the device's record); the clock then moves by itself, as the forwarders wait for
    // the devices' answers on this thread.
    void OpenWithAllDevices()
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
        clocks.clock.SetAutoAdvance(true);
        PumpFor(std::chrono::milliseconds(600));
    }
    // A notification of the type from the sender, as the toolkit gives it to the window.
    void NotifyFrom(const wchar_t* type, CControlUI* sender)
    {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        window->Notify(msg);
    }
    // Selects the device's entry as a click on it does; the device is then the current one.
    CZelvaronUSBDevice* MakeCurrent(CZelvaronUSBDevice* device)
    {
        device->GetOptionItem()->SetSelected(true);
        window->UpdateCurrentSelection();
        EXPECT_EQ(window->GetCurrentDevice(), device);
        return device;
    }
    // A control of the device's lighting panel, which must be there.
    CControlUI* PanelControl(CZelvaronUSBDevice* device, const wchar_t* name)
    {
        CControlUI* control = device->GetManager()->FindSubControlByName(device->GetLightPanel(), name);
        EXPECT_NE(control, nullptr) << "no control of that name";
        return control;
    }
    // As NotifyFrom, from a control that must be there, and then what the handling posted is handled.
    void NotifyAndHandle(const wchar_t* type, CControlUI* sender)
    {
        ASSERT_NE(sender, nullptr) << "no control for " << win::WideToUtf8(type);
        NotifyFrom(type, sender);
        win::PumpPendingMessages();
    }
    // Whether some LED of the keyboard's last streamed frame shows the colour, as full brightness
    // scales it (255 gives 253 or 254).
    bool KeyboardFrameShows(int red, int green, int blue) const
    {
        const std::vector<uint8_t> frame = keyboard->LightFrame();
        const auto near = [](uint8_t shown, int component) { return std::abs(shown - component * 255 / 256) <= 1; };
        for (std::size_t led = 0; led + 2 < frame.size(); led += 3)
            if (near(frame[led], red) && near(frame[led + 1], green) && near(frame[led + 2], blue))
                return true;
        return false;
    }

    // Ends the program as the tray menu's "exit" does and handles messages until the window is gone.
    void Close()
    {
        if (!window)
            return;
        const HWND hwnd = window->GetHWND();
        if (IsWindow(hwnd)) {
            ASSERT_TRUE(PostExitCommand(hwnd));
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
        }
        MSG quit;
        while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        window.reset();
    }

    // Moves the fake clock on a millisecond at a time, handling the UI thread's messages, until
    // the condition holds; false once the wait is taken for hung.
    template <typename Condition>
    bool PumpUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Step();
            std::this_thread::yield();
        }
        return true;
    }
    // With the clock in auto-advance: handles messages while the clock moves by itself, until the
    // condition holds or the fake time given has passed. The clock moves only while every other
    // thread waits too, so a worker the machine's load holds back costs real time, never the
    // clock's: a bound on the time taken holds however loaded the machine is.
    template <typename Condition>
    bool PumpWithin(std::chrono::milliseconds within, Condition condition)
    {
        const auto end = win::Now() + within;
        while (!condition()) {
            if (win::Now() > end)
                return false;
            win::WaitForCondition([] { return false; }, win::Now() + std::chrono::milliseconds(1));
            win::PumpPendingMessages();
        }
        return true;
    }
    // Handles messages while the fake clock moves on by the time given.
    void PumpFor(std::chrono::milliseconds time)
    {
        for (auto i = std::chrono::milliseconds(0); i < time; ++i)
            Step();
    }
    // Moves the fake clock on a millisecond and handles what came. In lockstep the worker threads
    // first do all the step lets them do, and whatever the handling wakes is handled in the same
    // step: every run then goes the same way (unsettled tells of a worker that never settled).
    void Step()
    {
        clocks.clock.Advance(std::chrono::milliseconds(1));
        if (!lockstep) {
            win::PumpPendingMessages();
            return;
        }
        do {
            if (!win::SettleOtherThreads(std::chrono::seconds(10)))
                unsettled = true;
        } while (win::PumpPendingMessages() > 0);
    }

    // The mice and keyboards whose models report power: the ones whose queries pause and resume.
    std::vector<CZelvaronUSBDevice*> PowerReporters() const
    {
        std::vector<CZelvaronUSBDevice*> found;
        for (const auto* list : {&window->Mice(), &window->Keyboards()})
            for (CZelvaronUSBDevice* device : *list)
                if (device->HasPowerReporting() != 0)
                    found.push_back(device);
        return found;
    }
    void PowerStatesAre(int state) const
    {
        const std::vector<CZelvaronUSBDevice*> devices = PowerReporters();
        ASSERT_FALSE(devices.empty());
        for (CZelvaronUSBDevice* device : devices)
            EXPECT_EQ(device->GetPowerState(), state);
    }

    bool Visible() const { return ::IsWindowVisible(window->GetHWND()) != FALSE; }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessage(window->GetHWND(), message, wParam, lParam);
    }

    testsupport::ScopedUserFolders folders;
    wintest::InstalledFakeClock clocks;
    std::shared_ptr<sim::KeyboardFirmware> keyboard;
    std::shared_ptr<sim::MouseFirmware> mouse;
    std::shared_ptr<sim::MousePadFirmware> pad;
    std::shared_ptr<sim::HeadsetFirmware> headset;
    std::unique_ptr<CMainWnd> window;
    bool lockstep = false;
    bool unsettled = false;
};

}  // namespace shelltest
