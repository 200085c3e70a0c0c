// The main window, headless on the fake clock, while a keyboard or a mouse on its cable or its
// receiver stops answering: how long the UI thread is held by the user's actions (light mode,
// "deng_same_mode", profile switch, page switch, a second start activating the window) and by
// the device timers over the next 10 s. Times are the fake clock's, which runs the devices'
// time-outs as the real one would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/WindowApi.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/ProgramNames.h"
#include "shell/Startup.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "tests/support/HeadlessMainWindow.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Nanos = std::chrono::nanoseconds;

constexpr auto kWindow = 10s;

double Milliseconds(Nanos time) { return std::chrono::duration<double, std::milli>(time).count(); }

// The UI thread's time in the handling of each message, on the installed clock.
struct Blocks {
    Nanos longest{0};
    Nanos total{0};

    void Add(Nanos block)
    {
        longest = std::max(longest, block);
        total += block;
    }
};

// Handles the UI thread's messages until the clock reaches `end`, adding the handling time of
// each one (waits for the next message are not blocks).
void PumpUntil(Nanos end, Blocks& blocks)
{
    const HWND stop = CreateMessageWindow([](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER)
            ::KillTimer(hwnd, 1);
        return 0;
    });
    const Nanos left = end - win::Now();
    ::SetTimer(stop, 1, static_cast<UINT>(std::max<Nanos::rep>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 1)),
               nullptr);
    MSG msg;
    while (win::Now() < end && GetMessage(&msg, nullptr, 0, 0) > 0) {
        const Nanos started = win::Now();
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        blocks.Add(std::min(win::Now(), end) - std::min(started, end));
    }
    DestroyWindow(stop);
}

// Runs one user action on the UI thread and adds its time.
void Timed(Blocks& blocks, const std::function<void()>& action)
{
    const Nanos started = win::Now();
    action();
    blocks.Add(win::Now() - started);
}

class SilentDeviceRun {
public:
    SilentDeviceRun(bool mouseFails, sim::Link link) : mouseFails_(mouseFails), link_(link)
    {
        win::InstallClock(&clock_);
        testsupport::PrepareHeadlessMainWindow();
    }
    ~SilentDeviceRun()
    {
        if (window_) {
            const HWND hwnd = window_->GetHWND();
            clock_.SetAutoAdvance(true);
            PostExitCommand(hwnd);
            Blocks ignored;
            const Nanos giveUp = win::Now() + 60s;
            while (IsWindow(hwnd) && win::Now() < giveUp)
                PumpUntil(win::Now() + 100ms, ignored);
            window_.reset();
        }
        testsupport::StopCaptureProducers();
        keyboard_.reset();
        mouse_.reset();
        hid::TheVirtualBus().Reset();
        CResourceManager::GetInstance()->Release();
        win::InstallClock(nullptr);
    }

    // Plugs the keyboard and the mouse, opens the window and waits past their connect sequences.
    bool Open()
    {
        keyboard_ = std::make_shared<sim::KeyboardFirmware>();
        mouse_ = std::make_shared<sim::MouseFirmware>();
        if (!keyboard_->Plug(link_) || !mouse_->Plug(link_))
            return false;
        window_ = std::make_unique<CMainWnd>();
        if (window_->Create(nullptr, kProductName, WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572) == nullptr)
            return false;
        window_->CenterWindow();
        for (int i = 0; i < 60000 && window_->GetSlotCount() == 0; ++i) {
            clock_.Advance(1ms);
            win::PumpPendingMessages();
        }
        // The clock moves by itself from here: the connect sequences wait for the devices' answers
        // on this thread.
        clock_.SetAutoAdvance(true);
        Blocks ignored;
        const Nanos giveUp = win::Now() + 60s;
        while (!BothShown() && win::Now() < giveUp)
            PumpUntil(win::Now() + 100ms, ignored);
        PumpUntil(win::Now() + 2500ms, ignored);
        return BothShown() && Current() != nullptr;
    }

    // The silent device is the current one; it stops answering; the user works on.
    void Measure(benchmark::State& state)
    {
        CZelvaronUSBDevice* device = Current();
        device->GetOptionItem()->SetSelected(true);
        window_->UpdateCurrentSelection();
        Firmware().InjectFault(sim::FaultPlan{sim::FaultKind::NoReply, -1});

        Blocks first;
        Timed(first, [&] { ChangeLightMode(*device); });
        Blocks later;
        Timed(later, [&] { ChangeLightMode(*device); });
        Timed(later, [&] { Click(L"deng_same_mode"); });
        Timed(later, [&] { SwitchProfile(*device); });
        PumpUntil(win::Now() + 1s, later);   // the profile switch runs 400 ms later
        Timed(later, [&] { SelectTab(L"key_Op_tab"); });
        Timed(later, [&] {
            ::SendMessage(window_->GetHWND(), RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG), 0, 1);
        });
        Timed(later, [&] { SelectTab(L"deng_Op_tab"); });

        Blocks idle;
        PumpUntil(win::Now() + kWindow, idle);

        state.counters["first_block_ms"] = Milliseconds(first.longest);
        state.counters["later_block_ms"] = Milliseconds(std::max(later.longest, idle.longest));
        state.counters["blocked_percent"] = 100.0 * Milliseconds(idle.total) / Milliseconds(kWindow);
        state.counters["actions_ms"] = Milliseconds(first.total + later.total);
    }

private:
    bool BothShown() const
    {
        int first = 0;
        int count = 0;
        return window_->GetFirstConnectedOption(first, count) && count == 2;
    }
    CZelvaronUSBDevice* Current() const
    {
        const auto& list = mouseFails_ ? window_->Mice() : window_->Keyboards();
        for (CZelvaronUSBDevice* device : list)
            if (device->CommandChannel().IsOpen() != 0)
                return device;
        return nullptr;
    }
    sim::DeviceFirmware& Firmware() const
    {
        return mouseFails_ ? static_cast<sim::DeviceFirmware&>(*mouse_) : static_cast<sim::DeviceFirmware&>(*keyboard_);
    }

    void Notify(const wchar_t* type, CControlUI* sender)
    {
        if (sender == nullptr)
            return;
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        window_->Notify(msg);
    }
    void Click(const wchar_t* name)
    {
        CButtonUI button;
        button.SetName(name);
        Notify(L"click", &button);
    }
    void SelectTab(const wchar_t* name)
    {
        COptionUI option;
        option.SetName(name);
        Notify(L"selectchanged", &option);
    }
    void ChangeLightMode(CZelvaronUSBDevice& device)
    {
        CLightControlUI* panel = device.GetLightPanel();
        if (panel == nullptr)
            return;
        panel->SelectLightMode(panel->GetLightMode() == 2 ? 3 : 2);
        Notify(L"itemselect", device.GetManager()->FindSubControlByName(panel, L"light_combo_modeSelect"));
    }
    void SwitchProfile(CZelvaronUSBDevice& device)
    {
        auto* combo = dynamic_cast<CComboUI*>(device.GetManager()->FindSubControlByName(&device, L"device_profile_combo"));
        if (combo == nullptr || combo->GetCount() == 0)
            return;
        combo->SelectItem1(combo->GetCurSel() == 0 && combo->GetCount() > 1 ? 1 : 0, false, false);
        Notify(L"itemselect", combo);
    }

    const bool mouseFails_;
    const sim::Link link_;
    testsupport::ScopedUserFolders folders_;
    win::FakeClock clock_;
    std::shared_ptr<sim::KeyboardFirmware> keyboard_;
    std::shared_ptr<sim::MouseFirmware> mouse_;
    std::unique_ptr<CMainWnd> window_;
};

// Arguments: 0 keyboard / 1 mouse; 0 cable / 1 receiver.
void BM_SilentDevice(benchmark::State& state)
{
    const bool mouse = state.range(0) != 0;
    const sim::Link link = state.range(1) != 0 ? sim::Link::Receiver : sim::Link::Cable;
    state.SetLabel(std::string(mouse ? "mouse" : "keyboard") + (link == sim::Link::Receiver ? " receiver" : " cable"));
    for (auto _ : state) {
        SilentDeviceRun run(mouse, link);
        if (!run.Open()) {
            state.SkipWithError("the window did not show both devices");
            return;
        }
        run.Measure(state);
    }
}
BENCHMARK(BM_SilentDevice)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
