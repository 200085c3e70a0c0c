// The spectrum of one packet against FFTW's real transform of the same 1024 values with the same
// magnitudes, and the screen colour sampler's cost per pass.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "capture/AudioManager.h"
#include "capture/ScreenSampler.h"
#include "platform/screen/Screen.h"
#include "tests/platform/input/XvfbDisplay.h"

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

// The same pass on an X server of its own.
void BM_ScreenSamplerPassX11(benchmark::State& state) {
    const xtest::XvfbDisplay server;
    const auto display = server.Running() ? screen::OpenX11Screen() : nullptr;
    if (!display) {
        state.SkipWithError("no X server");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SampleScreenColors(*display));
    }
}
BENCHMARK(BM_ScreenSamplerPassX11)->Unit(benchmark::kMillisecond);

}  // namespace
