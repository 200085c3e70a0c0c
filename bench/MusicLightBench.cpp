// The whole program on the virtual devices under a private Xvfb, the sound coming from a
// synthetic capture source: the light-sync thread's CPU while the four devices follow the common
// light.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/audio/Audio.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Utf8.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "sim/MousePadFirmware.h"
#include "sim/HeadsetFirmware.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// On-CPU nanoseconds of each thread of the process, by thread id.
std::map<std::string, long long> ThreadCpu()
{
    std::map<std::string, long long> cpu;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return cpu;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/schedstat");
        long long onCpu = 0;
        if (stat >> onCpu)
            cpu[entry->d_name] = onCpu;
    }
    closedir(tasks);
    return cpu;
}

// Percent of one core each thread used between the two snapshots.
std::map<std::string, double> Percent(const std::map<std::string, long long>& before,
                                      const std::map<std::string, long long>& after, double seconds)
{
    std::map<std::string, double> used;
    for (const auto& [thread, ns] : after) {
        const auto was = before.find(thread);
        used[thread] = static_cast<double>(ns - (was != before.end() ? was->second : 0)) / 1e9 / seconds * 100.0;
    }
    return used;
}

void PumpFor(std::chrono::milliseconds time)
{
    const auto end = Clock::now() + time;
    sdltest::PumpUntil([&] { return Clock::now() >= end; });
}

// What the capture records: silence, 10 ms a packet. The
// capture runs until the process ends, so its source lives as long.
audio::SyntheticBackend& Sound()
{
    static audio::SyntheticBackend* const sound = [] {
        auto* backend = new audio::SyntheticBackend;
        backend->SetRepeatingPacket({audio::SilenceSignal(480, 2), 0});
        return backend;
    }();
    return *sound;
}

// The program with the four virtual devices by cable, shown and attached.
class Rig {
public:
    explicit Rig(audio::Backend& sound) : server_({"-screen", "0", "1920x1080x24"})
    {
        if (!server_.Running()) {
            failure_ = "no X server: " + server_.Failure();
            return;
        }
        char folder[] = "/tmp/sela-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            failure_ = "no folder for the program's files";
            return;
        }
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            setenv(variable, folder, 1);
        CPaintManagerUI::SetInstancePath(win::Utf8ToWide(std::string(SELA_SOURCE_DIR) + "/res/").c_str());
        audio::InstallBackend(&sound);
        hid::TheVirtualBus().Reset();
        hid::UseVirtualBackend();
        for (sim::DeviceFirmware* firmware : {static_cast<sim::DeviceFirmware*>(keyboard.get()),
                                              static_cast<sim::DeviceFirmware*>(mouse_.get()),
                                              static_cast<sim::DeviceFirmware*>(pad_.get()),
                                              static_cast<sim::DeviceFirmware*>(headset_.get())})
            firmware->Plug(sim::Link::Cable);
        program_ = std::make_unique<CProgram>();
        if (!program_->Start()) {
            failure_ = "the program did not start";
            return;
        }
        window = program_->MainWindow();
        if (!sdltest::PumpUntil([&] { return ::IsWindowVisible(window->GetHWND()) && AllAttached(); }))
            failure_ = "the devices were not attached";
        // Past the devices' connect sequences.
        PumpFor(std::chrono::milliseconds(1000));
    }
    ~Rig()
    {
        if (window != nullptr) {
            PostExitCommand(window->GetHWND());
            program_->Run();
        }
        program_.reset();
        // The window's end posts a second quit; the next program of this process must not see it.
        MSG quit;
        while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        hid::TheVirtualBus().Reset();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    const std::string& Failure() const { return failure_; }
    CZelvaronUSBDevice& Keyboard() const { return *window->Keyboards().at(0); }
    void Notify(const wchar_t* type, CControlUI* sender) const
    {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        window->Notify(msg);
    }
    CControlUI* PanelControl(CZelvaronUSBDevice& device, const wchar_t* name) const
    {
        return device.GetManager()->FindSubControlByName(device.GetLightPanel(), name);
    }
    void MakeCurrent(CZelvaronUSBDevice& device) const
    {
        device.GetOptionItem()->SetSelected(true);
        window->UpdateCurrentSelection();
    }
    void PickMode(CZelvaronUSBDevice& device, int mode) const
    {
        MakeCurrent(device);
        device.GetLightPanel()->SetBrightness(4);
        Notify(L"valuechanged", PanelControl(device, L"deng_light_slider"));
        device.GetLightPanel()->SelectLightMode(mode);
        Notify(L"itemselect", PanelControl(device, L"light_combo_modeSelect"));
    }

    std::shared_ptr<sim::KeyboardFirmware> keyboard = std::make_shared<sim::KeyboardFirmware>();
    CMainWnd* window = nullptr;

private:
    bool AllAttached() const
    {
        for (const auto* list : {&window->Keyboards(), &window->Mice(), &window->MousePads(), &window->Headsets()})
            if (list->empty() || list->front()->CommandChannel().IsOpen() == 0)
                return false;
        return true;
    }

    sdltest::XvfbServer server_;
    std::string failure_;
    std::shared_ptr<sim::MouseFirmware> mouse_ = std::make_shared<sim::MouseFirmware>();
    std::shared_ptr<sim::MousePadFirmware> pad_ = std::make_shared<sim::MousePadFirmware>();
    std::shared_ptr<sim::HeadsetFirmware> headset_ = std::make_shared<sim::HeadsetFirmware>();
    std::unique_ptr<CProgram> program_;
};

// Each of the program's threads over 3 s with the four devices in the common mode but their sync
// flags cleared, then 3 s with them set. The light-sync thread is the one that sleeps while no
// device follows the common light (under 1 % then) and rises most when they do. Counters: its
// percent of one core in both runs.
void BM_LightSyncThreadFourDevices(benchmark::State& state)
{
    Rig rig(Sound());
    if (!rig.Failure().empty()) {
        state.SkipWithError(rig.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        rig.PickMode(rig.Keyboard(), 5);
        CButtonUI same;
        same.SetName(L"deng_same_mode");
        rig.Notify(L"click", &same);
        const auto measure = [&](int flag) {
            for (const auto* list : {&rig.window->Keyboards(), &rig.window->Mice(), &rig.window->MousePads(),
                                     &rig.window->Headsets()})
                for (CZelvaronUSBDevice* device : *list)
                    device->CommandChannel().SetLightSync(flag);
            PumpFor(std::chrono::milliseconds(1500));
            const auto before = ThreadCpu();
            const auto start = Clock::now();
            PumpFor(std::chrono::seconds(3));
            return Percent(before, ThreadCpu(), std::chrono::duration<double>(Clock::now() - start).count());
        };
        const std::map<std::string, double> alone = measure(0);
        const std::map<std::string, double> following = measure(1);
        std::string sync;
        double most = -1e9;
        for (const auto& [thread, percent] : following) {
            const auto was = alone.find(thread);
            const double idle = was != alone.end() ? was->second : 0.0;
            const double rise = percent - idle;
            if (percent > 0.05 || idle > 0.05)
                std::fprintf(stderr, "thread %-8s %6.2f %% alone, %6.2f %% following\n", thread.c_str(), idle, percent);
            if (idle < 1.0 && rise > most) {
                most = rise;
                sync = thread;
            }
        }
        state.counters["light_sync_percent"] = following.at(sync);
        state.counters["light_sync_idle_percent"] = alone.count(sync) != 0 ? alone.at(sync) : 0.0;
    }
}
BENCHMARK(BM_LightSyncThreadFourDevices)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
