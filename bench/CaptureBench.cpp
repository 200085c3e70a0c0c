// The spectrum of one packet against FFTW's real transform of the same 1024 values with the same
// magnitudes, and the screen colour sampler: its cost per pass and that of the whole mode.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "capture/AudioManager.h"
#include "capture/CaptureTarget.h"
#include "capture/ScreenSampler.h"
#include "platform/screen/Screen.h"
#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/platform/input/XvfbDisplay.h"
#include "tests/platform/screen/Desktop.h"

namespace {

std::vector<int16_t> NoisePacket() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<int16_t> values(960);   // 10 ms of stereo sound at 48 kHz
    std::generate(values.begin(), values.end(), [&] { return static_cast<int16_t>(sample(random)); });
    return values;
}

class FftwSpectrum {
public:
    FftwSpectrum()
        : in_(fftw_alloc_real(CAudioManager::kFftSize)),
          out_(fftw_alloc_complex(CAudioManager::kFftSize / 2 + 1)),
          plan_(fftw_plan_dft_r2c_1d(CAudioManager::kFftSize, in_, out_, FFTW_MEASURE)) {}
    ~FftwSpectrum() {
        fftw_destroy_plan(plan_);
        fftw_free(out_);
        fftw_free(in_);
    }
    FftwSpectrum(const FftwSpectrum&) = delete;
    FftwSpectrum& operator=(const FftwSpectrum&) = delete;

    const int32_t* Analyse(const uint8_t* samples, uint32_t bytes) {
        const uint32_t count = std::min<uint32_t>(CAudioManager::kFftSize, bytes / 2);
        for (uint32_t i = 0; i < count; ++i) {
            int16_t value;
            std::memcpy(&value, samples + 2 * i, 2);
            in_[i] = value;
        }
        std::fill(in_ + count, in_ + CAudioManager::kFftSize, 0.0);
        fftw_execute(plan_);
        for (int k = 1; k < kSpectrumBins; ++k) {
            const double m = std::sqrt((out_[k][0] * out_[k][0] + out_[k][1] * out_[k][1]) / CAudioManager::kFftSize);
            spectrum_[k] = static_cast<int32_t>(std::min<double>(m, kSpectrumMaximum));
        }
        return spectrum_;
    }

private:
    double* in_;
    fftw_complex* out_;
    fftw_plan plan_;
    int32_t spectrum_[kSpectrumBins] = {};
};

const std::vector<int16_t> kPacket = NoisePacket();
const auto* const kBytes = reinterpret_cast<const uint8_t*>(kPacket.data());
const auto kByteCount = static_cast<uint32_t>(kPacket.size() * sizeof(int16_t));

void BM_Spectrum(benchmark::State& state) {
    CAudioManager manager;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.AnalysePacket(kBytes, kByteCount).values);
    }
}
BENCHMARK(BM_Spectrum);

void BM_FftwSpectrum(benchmark::State& state) {
    FftwSpectrum fftw;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fftw.Analyse(kBytes, kByteCount));
    }
}
BENCHMARK(BM_FftwSpectrum);

// Both in turn on the same packet; "ratio" is our time over FFTW's.
void BM_SpectrumOverFftw(benchmark::State& state) {
    CAudioManager manager;
    FftwSpectrum fftw;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration theirs{};
    constexpr int kRounds = 64;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            benchmark::DoNotOptimize(manager.AnalysePacket(kBytes, kByteCount).values);
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            benchmark::DoNotOptimize(fftw.Analyse(kBytes, kByteCount));
        }
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(theirs.count());
}
BENCHMARK(BM_SpectrumOverFftw);

// One sampling pass over a 1920 x 1040 screen image.
void BM_ScreenSamplerPass(benchmark::State& state) {
    screen::SyntheticScreen image;
    std::vector<uint32_t> pixels(1920 * 1040);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    }
    image.SetImage(1920, 1040, std::move(pixels));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SampleScreenColors(image));
    }
}
BENCHMARK(BM_ScreenSamplerPass);

// CPU time spent so far by this process (all threads) and by the X server (all its threads).
std::chrono::nanoseconds ProcessCpu() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds ServerCpu(pid_t server) {
    std::chrono::nanoseconds total{0};
    const std::filesystem::path tasks = "/proc/" + std::to_string(server) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        long long onCpu = 0;
        if (stat >> onCpu) total += std::chrono::nanoseconds(onCpu);
    }
    return total;
}

double Milliseconds(std::chrono::nanoseconds span) { return static_cast<double>(span.count()) / 1e6; }

// A 1920 x 1080 X server of its own, its bottom 40 rows a panel, the screen a grid of colours;
// with or without MIT-SHM.
struct SampledDesktop {
    explicit SampledDesktop(bool sharedMemory)
        : server("1920x1080x24", xtest::SharedMemory(sharedMemory)) {
        if (!server.Running() || !desktop.Connected()) return;
        desktop.PublishWorkArea(0, 0, 1920, 1040);
        for (int y = 0; y < 1080; y += 40)
            for (int x = 0; x < 1920; x += 40)
                desktop.Fill(x, y, 40, 40, static_cast<uint32_t>(x * 7 + y * 131) & 0xFFFFFF);
    }
    bool Ready() const { return server.Running() && desktop.Connected(); }

    xtest::XvfbDisplay server;
    xtest::Desktop desktop;
};

// One pass on the X server; argument 1 with the server's shared memory, 0 without. Counters:
// CPU per pass of this program, of the server and of both.
void BM_ScreenSamplerPassX11(benchmark::State& state) {
    const SampledDesktop screen(state.range(0) != 0);
    const auto display = screen.Ready() ? screen::OpenX11Screen() : nullptr;
    if (!display) {
        state.SkipWithError("no X server");
        return;
    }
    const auto programStart = ProcessCpu();
    const auto serverStart = ServerCpu(screen.server.Pid());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SampleScreenColors(*display));
    }
    const double passes = static_cast<double>(state.iterations());
    const double program = Milliseconds(ProcessCpu() - programStart) / passes;
    const double server = Milliseconds(ServerCpu(screen.server.Pid()) - serverStart) / passes;
    state.counters["program_cpu_ms"] = program;
    state.counters["server_cpu_ms"] = server;
    state.counters["total_cpu_ms"] = program + server;
}
BENCHMARK(BM_ScreenSamplerPassX11)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The whole screen-colour mode for 3 s: the sampler thread passing and sending to a window this
// thread serves, as the main window does. CPU of the program, of the X server and of both over
// the time, in percent of one core.
void BM_ScreenColourMode(benchmark::State& state) {
    const SampledDesktop screen(state.range(0) != 0);
    if (!screen.Ready()) {
        state.SkipWithError("no X server");
        return;
    }
    using Clock = std::chrono::steady_clock;
    int received = 0;
    const HWND target = CreateMessageWindow([&received](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_COPYDATA) ++received;
        return 0;
    });
    SetCaptureTarget(target);
    for (auto _ : state) {
        received = 0;
        const auto wallStart = Clock::now();
        const auto programStart = ProcessCpu();
        const auto serverStart = ServerCpu(screen.server.Pid());
        StartScreenSampler();
        const HWND ticker = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        SetTimer(ticker, 1, 100, nullptr);
        MSG msg;
        while (Clock::now() - wallStart < std::chrono::seconds(3) && GetMessage(&msg, nullptr, 0, 0) > 0) {
            DispatchMessage(&msg);
        }
        DestroyWindow(ticker);
        StopScreenSampler();
        const auto program = ProcessCpu() - programStart;
        const auto server = ServerCpu(screen.server.Pid()) - serverStart;
        const double wall = static_cast<double>(std::chrono::nanoseconds(Clock::now() - wallStart).count());
        state.counters["program_percent"] = 100.0 * static_cast<double>(program.count()) / wall;
        state.counters["server_percent"] = 100.0 * static_cast<double>(server.count()) / wall;
        state.counters["core_percent"] = 100.0 * static_cast<double>((program + server).count()) / wall;
        state.counters["passes_per_s"] = received / (wall / 1e9);
    }
    SetCaptureTarget(nullptr);
    DestroyWindow(target);
}
BENCHMARK(BM_ScreenColourMode)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
