/*
 * Turns packets of captured sound into spectrum frames and sends them to the capture target.
 * StartCapture hands this object to the capture holder as its event sink. A packet then arrives in
 * OnCaptureData, which has AnalysePacket load input_, transform it into output_ with Fft and write
 * the scaled magnitudes to spectrum_. These buffers are reused from packet to packet, so one
 * packet must be finished before the next begins.
 */
#include "capture/AudioManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "capture/CaptureTarget.h"
#include "devicelink/WindowMessages.h"
#include "platform/win/DebugLog.h"

namespace {

// Maps a byte to the byte with its bits in opposite order: 6 (00000110) becomes 96 (01100000).
constexpr std::array<uint8_t, 256> ReversedBytes() {
    std::array<uint8_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            reversed |= ((value >> bit) & 1u) << (7 - bit);
        }
        table[value] = static_cast<uint8_t>(reversed);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kReversedBytes = ReversedBytes();

}  // namespace

CAudioManager::CAudioManager() : input_(kBufferSize), output_(kBufferSize) {}

CAudioManager::~CAudioManager() {
    capture_.Uninit();
}

CAudioManager& CAudioManager::Instance() {
    // Never destroyed: the capture is stopped at exit by whoever started it.
    static CAudioManager* const manager = new CAudioManager;
    return *manager;
}

void CAudioManager::OnCaptureStarted(uint32_t) {}

void CAudioManager::OnCaptureStopped() {}

void CAudioManager::OnCaptureFormat(const WAVEFORMATEX* format) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(format);
    // The engine hands a whole WAVEFORMATEXTENSIBLE: no extra data beyond it is read.
    const size_t extra = std::min<size_t>(format->cbSize, kWaveFormatExtensibleExtra);
    format_.assign(bytes, bytes + sizeof(WAVEFORMATEX) + extra);
}

void CAudioManager::OnCaptureData(const uint8_t* samples, uint32_t bytes) {
    AnalysePacket(samples, bytes);
    // The frame is cleared only after a send went through; with no target set it stays readable
    // through Spectrum().
    if (SendToCaptureTarget(COPYDATA_SPECTRUM_FRAME, sizeof spectrum_, &spectrum_)) {
        spectrum_ = {};
    }
}

int CAudioManager::StartCapture() {
    if (capture_.IsRunning()) {
        return 1;
    }
    const int started = capture_.Init(this) ? capture_.Start() : 0;
    if (win::DebugOn(win::DebugChannel::Capture))
        win::DebugPrint(win::DebugChannel::Capture, "sound capture %s", started ? "started" : "could not start");
    return started;
}

void CAudioManager::StopCapture() {
    if (capture_.IsRunning() && win::DebugOn(win::DebugChannel::Capture))
        win::DebugPrint(win::DebugChannel::Capture, "sound capture stopped");
    capture_.Stop();
    capture_.Uninit();
}

const SpectrumFrame& CAudioManager::AnalysePacket(const uint8_t* samples, uint32_t bytes) {
    // A packet of 1920 bytes gives 960 values and leaves 64 zeros; a longer one is cut at 1024
    // values.
    const uint32_t count = std::min<uint32_t>(kFftSize, bytes / sizeof(int16_t));
    for (uint32_t i = 0; i < count; ++i) {
        int16_t value = 0;
        std::memcpy(&value, samples + i * sizeof(int16_t), sizeof value);
        input_[i] = {static_cast<double>(value), 0.0};
    }
    // Past a short packet the transform sees silence, not the previous packet's end.
    std::fill(input_.begin() + count, input_.begin() + kFftSize, Complex{});
    Fft(input_.data(), output_.data(), kFftSize, kFftAngle);
    // Bin 0, the plain sum of the inputs, is skipped, so values[0] is not written here.
    for (int k = 1; k < kSpectrumBins; ++k) {
        const Complex& bin = output_[k];
        // Dividing by 1024 under the root scales the magnitude by 1/32: a bin of (3200, 0) gives
        // 100.
        const auto magnitude = static_cast<int64_t>(std::sqrt((bin.re * bin.re + bin.im * bin.im) / kFftSize));
        spectrum_.values[k] = static_cast<int32_t>(std::min<int64_t>(magnitude, kSpectrumMaximum));
    }
    return spectrum_;
}

// The stages work in place on out once the inputs are copied there in bit-reversed order, so in
// and out must not overlap.
void CAudioManager::Fft(const Complex* in, Complex* out, uint16_t n, double angle) {
    const uint16_t bits = Log2(n);
    for (uint16_t i = 0; i < n; ++i) {
        out[ReverseBits(i, bits)] = in[i];
    }
    // m is 32 bits wide because doubling 32768 in 16 bits would wrap to 0 and the loop would never
    // end.
    for (uint32_t m = 2; m <= n; m <<= 1) {
        const uint32_t half = m / 2;
        const double theta = angle / m;
        const double s = std::sin(theta);
        const double halfSine = std::sin(theta / 2);
        // h equals 1 - cos(theta); the half-angle form keeps digits that subtracting a cosine
        // close to 1 would lose.
        const double h = 2 * halfSine * halfSine;
        // Every group of a stage turns its twiddle factor through the same values, so each value
        // is worked out once and applied to all groups: the results are those of a turn per group.
        double wr = 1.0;
        double wi = 0.0;
        for (uint32_t j = 0; j < half; ++j) {
            for (uint32_t g = 0; g < n; g += m) {
                Complex& a = out[g + j];
                Complex& b = out[g + j + half];
                // b is written before a, because both results need a's old value.
                const double tr = wr * b.re - wi * b.im;
                const double ti = wr * b.im + wi * b.re;
                b.re = a.re - tr;
                b.im = a.im - ti;
                a.re += tr;
                a.im += ti;
            }
            // Turns (wr, wi) by theta; each new part needs both old ones, hence the temporaries.
            const double nextRe = wr - (h * wr + s * wi);
            const double nextIm = wi - (h * wi - s * wr);
            wr = nextRe;
            wi = nextIm;
        }
    }
}

// Counts trailing zero bits, which is the logarithm only for a power of two: 1024 gives 10, but 12
// gives 2. Zero would never leave the loop, so it is answered first.
uint16_t CAudioManager::Log2(uint16_t n) {
    if (n == 0) {
        return 0;
    }
    uint16_t position = 0;
    while (!(n & 1)) {
        n >>= 1;
        ++position;
    }
    return position;
}

uint16_t CAudioManager::ReverseBits(uint16_t index, uint16_t bits) {
    if (bits == 0) {
        return 0;
    }
    // Reversing each byte and swapping the two reverses all 16 bits, and the shift drops the
    // unused low ones. Index 1 with 10 bits: 0x8000 >> 6 = 512.
    const auto reversed = static_cast<uint16_t>(kReversedBytes[index & 0xFF] << 8 | kReversedBytes[index >> 8]);
    return static_cast<uint16_t>(reversed >> (16 - std::min<uint16_t>(bits, 16)));
}
