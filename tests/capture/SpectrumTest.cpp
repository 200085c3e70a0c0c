/*
 * Checks the spectrum computed from packets of 16-bit sound, and the Fourier transform beneath it.
 * Known signals go through the fixture, which wraps them in a packet and hands that to the
 * manager, and the bins are compared with values worked out by hand or with FFTW's. The transform
 * itself is held against a plain step-by-step version for exact equality and against the defining
 * sum within a tolerance. One manager serves all calls within a test, so a packet can be checked
 * for traces of the one before it.
 */
#include "capture/AudioManager.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>
#include <random>

#include "platform/audio/Audio.h"

namespace {

// The packet as the capture hands it over: a byte block of exactly its own size.
struct Packet {
    // The block has no spare room, so a memory checker can notice a read past the packet's end.
    // bytes is declared before data because it sets the size of the allocation.
    explicit Packet(const std::vector<int16_t>& samples)
        : bytes(samples.size() * sizeof(int16_t)), data(std::make_unique<uint8_t[]>(bytes)) {
        std::memcpy(data.get(), samples.data(), bytes);
    }
    uint32_t bytes;
    std::unique_ptr<uint8_t[]> data;
};

// What FFTW's real transform of the same values gives, with the same scaling and cap.
std::vector<int> FftwSpectrum(const std::vector<int16_t>& samples) {
    const int n = CAudioManager::kFftSize;
    double* in = fftw_alloc_real(n);
    // A real input's spectrum is mirrored around the middle, so FFTW returns only n / 2 + 1
    // values.
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) {
        // Values past the end of a short input count as silence, and those beyond n are left out,
        // as in the analysis being checked.
        in[i] = i < static_cast<int>(samples.size()) ? samples[i] : 0.0;
    }
    fftw_execute(plan);
    std::vector<int> spectrum(kSpectrumBins);
    for (int k = 1; k < kSpectrumBins; ++k) {
        // Dividing the power by n before the root scales the magnitude by 1 / sqrt(1024) = 1 / 32.
        // FFTW turns the opposite way to Fft, but for real input that only flips the sign of the
        // imaginary part, so the magnitudes agree.
        const double m = std::sqrt((out[k][0] * out[k][0] + out[k][1] * out[k][1]) / n);
        spectrum[k] = static_cast<int>(std::min<double>(m, kSpectrumMaximum));
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
    return spectrum;
}

// The transform written out step by step: the twiddle factor turned anew in every group, each
// index reversed bit by bit.
void SpecifiedFft(const CAudioManager::Complex* in, CAudioManager::Complex* out, uint16_t n, double angle) {
    uint16_t bits = 0;
    while ((1u << bits) < n) {
        ++bits;
    }
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t reversed = 0;
        for (uint16_t b = 0; b < bits; ++b) {
            // Bit b moves to place bits - 1 - b: with 10 bits, index 1 goes to 512.
            reversed = static_cast<uint16_t>(reversed | (((i >> b) & 1) << (bits - 1 - b)));
        }
        out[reversed] = in[i];
    }
    // Groups double in size until one spans the whole array. m is wider than n because a 16-bit m
    // would wrap to 0 after 32768 and never end the loop.
    for (uint32_t m = 2; m <= n; m <<= 1) {
        const uint32_t half = m / 2;
        const double theta = angle / m;
        const double s = std::sin(theta);
        // This is 1 - cos(theta), written with the half angle so that small angles keep their
        // precision.
        const double h = 2 * std::sin(theta / 2) * std::sin(theta / 2);
        for (uint32_t g = 0; g < n; g += m) {
            double re = 1;
            double im = 0;
            for (uint32_t j = 0; j < half; ++j) {
                auto& a = out[g + j];
                auto& b = out[g + j + half];
                const double tr = re * b.re - im * b.im;
                const double ti = re * b.im + im * b.re;
                // b is written first because it needs the old a; tr and ti already hold what is
                // needed of the old b.
                b = {a.re - tr, a.im - ti};
                a = {a.re + tr, a.im + ti};
                // Turns the factor by theta. The new real part waits in nextRe because the
                // imaginary part still needs the old one. With theta a quarter turn, s and h are
                // 1, and (1, 0) becomes (0, 1).
                const double nextRe = re - (h * re + s * im);
                im = im - (h * im - s * re);
                re = nextRe;
            }
        }
    }
}

class SpectrumTest : public ::testing::Test {
protected:
    // The packet is gone when this returns, so the frame must not depend on its memory.
    const SpectrumFrame& Analyse(const std::vector<int16_t>& samples) {
        const Packet packet(samples);
        return manager.AnalysePacket(packet.data.get(), packet.bytes);
    }

    // bin is the number of cycles in kFftSize frames, so a whole number falls exactly on a bin and
    // a fraction falls between two.
    static std::vector<int16_t> Mono(double bin, double amplitude, uint32_t frames = 1024) {
        return audio::ToneSignal(frames, 1, bin / CAudioManager::kFftSize, amplitude);
    }

    CAudioManager manager;
};

TEST_F(SpectrumTest, AnImpulseGivesTheSameValueInEveryBin) {
    // An impulse has the same magnitude in every bin: 3200 / 32 = 100. Bin 0 is reported as 0 all
    // the same.
    const SpectrumFrame& frame = Analyse(audio::ImpulseSignal(1024, 1, 3200));
    EXPECT_EQ(frame.values[0], 0);
    for (int k = 1; k < kSpectrumBins; ++k) {
        ASSERT_EQ(frame.values[k], 100) << "bin " << k;
    }
}

TEST_F(SpectrumTest, ASineOnABinPeaksThere) {
    struct Case {
        int bin;
        double amplitude;
        int expected;
    };
    // A sine of amplitude A reaches A * 512 in its bin, and after scaling A * 16: 256 gives 4096.
    // 32767 would give 524272 and is capped at 8192.
    for (const Case& c : {Case{5, 256, 4096}, Case{100, 256, 4096}, Case{499, 256, 4096}, Case{37, 32767, 8192}, Case{250, 32767, 8192}}) {
        SCOPED_TRACE(c.bin);
        const SpectrumFrame& frame = Analyse(Mono(c.bin, c.amplitude));
        EXPECT_NEAR(frame.values[c.bin], c.expected, 1);
        const auto peak = std::max_element(frame.values + 1, frame.values + kSpectrumBins);
        EXPECT_EQ(peak - frame.values, c.bin);
    }
}

TEST_F(SpectrumTest, SilenceAndAConstantGiveZeros) {
    for (const int16_t level : {int16_t{0}, int16_t{12000}, int16_t{-32768}}) {
        // A constant has all its energy in bin 0, which is not reported, so even the loudest level
        // looks like silence.
        const SpectrumFrame& frame = Analyse(std::vector<int16_t>(1024, level));
        for (int k = 0; k < kSpectrumBins; ++k) {
            ASSERT_EQ(frame.values[k], 0) << "level " << level << " bin " << k;
        }
    }
}

TEST_F(SpectrumTest, AShortPacketIsFollowedBySilenceNotTheLastPacket) {
    // Leaves a loud tone in the manager. The second packet fills 960 of 1024 values; if the last
    // 64 kept the tone, the bins would not all be 100.
    Analyse(Mono(64, 20000));
    // 10 ms of stereo sound at 48 kHz: 960 values. Read past its end, the sanitizer would stop here.
    const auto shortPacket = audio::ImpulseSignal(480, 2, 3200);
    const SpectrumFrame& frame = Analyse(shortPacket);
    EXPECT_EQ(frame.values[64], 100);
    EXPECT_EQ(std::vector<int>(frame.values + 1, frame.values + kSpectrumBins), std::vector<int>(kSpectrumBins - 1, 100));
}

TEST_F(SpectrumTest, OnlyWholeSamplesAndTheFirst1024AreUsed) {
    std::vector<int16_t> samples(2000, 0);
    samples[0] = 3200;
    samples[1500] = 30000;   // beyond the first 1024 values
    const Packet packet(samples);
    EXPECT_EQ(manager.AnalysePacket(packet.data.get(), packet.bytes).values[17], 100);
    EXPECT_EQ(manager.AnalysePacket(packet.data.get(), 3).values[17], 100);   // one sample and a stray byte
    // One byte holds no whole sample, so the input is silence.
    EXPECT_EQ(manager.AnalysePacket(packet.data.get(), 1).values[17], 0);
}

TEST_F(SpectrumTest, MatchesFftwWithinOnePerBin) {
    // Fixed seeds give the same noise on each run, so a failure can be repeated.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<std::vector<int16_t>> inputs = {
        audio::ImpulseSignal(1024, 1, 32767),
        Mono(3.5, 9000),
        Mono(200, 1500),
        audio::ToneSignal(480, 2, 1000.0 / 48000, 12000),
    };
    for (int noise = 0; noise < 8; ++noise) {
        std::vector<int16_t> values(1024);
        std::generate(values.begin(), values.end(), [&] { return static_cast<int16_t>(sample(random)); });
        inputs.push_back(values);
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const SpectrumFrame& frame = Analyse(inputs[i]);
        const std::vector<int> reference = FftwSpectrum(inputs[i]);
        for (int k = 1; k < kSpectrumBins; ++k) {
            // Both sides cut to whole numbers, so a tiny rounding difference around 100 can give
            // 99 on one side and 100 on the other.
            ASSERT_NEAR(frame.values[k], reference[k], 1) << "bin " << k;
        }
    }
}

TEST_F(SpectrumTest, TheTransformGivesExactlyTheSpecifiedValues) {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<CAudioManager::Complex> in(CAudioManager::kFftSize);
    for (int round = 0; round < 4; ++round) {
        for (auto& value : in) {
            // Three rounds use real input, as sound does; the last fills the imaginary part as
            // well.
            value = {static_cast<double>(sample(random)), round == 3 ? static_cast<double>(sample(random)) : 0.0};
        }
        std::vector<CAudioManager::Complex> ours(in.size());
        std::vector<CAudioManager::Complex> specified(in.size());
        CAudioManager::Fft(in.data(), ours.data(), CAudioManager::kFftSize, CAudioManager::kFftAngle);
        SpecifiedFft(in.data(), specified.data(), CAudioManager::kFftSize, CAudioManager::kFftAngle);
        for (size_t k = 0; k < in.size(); ++k) {
            ASSERT_EQ(ours[k].re, specified[k].re) << k;
            ASSERT_EQ(ours[k].im, specified[k].im) << k;
        }
    }
}

TEST(FftTest, IndexHelpers) {
    EXPECT_EQ(CAudioManager::Log2(1024), 10);
    EXPECT_EQ(CAudioManager::Log2(1), 0);
    EXPECT_EQ(CAudioManager::Log2(0), 0);
    EXPECT_EQ(CAudioManager::Log2(12), 2);   // the lowest set bit
    EXPECT_EQ(CAudioManager::ReverseBits(1, 10), 512);
    EXPECT_EQ(CAudioManager::ReverseBits(0b1101, 4), 0b1011);
    // Bits above the given width are ignored.
    EXPECT_EQ(CAudioManager::ReverseBits(0xFFFF, 3), 0b111);
    EXPECT_EQ(CAudioManager::ReverseBits(0x8001, 16), 0x8001);
    EXPECT_EQ(CAudioManager::ReverseBits(0x0100, 9), 1);
    EXPECT_EQ(CAudioManager::ReverseBits(5, 0), 0);
}

TEST(FftTest, SmallTransformsMatchTheDefinition) {
    for (uint16_t n : {2, 8, 64}) {
        std::vector<CAudioManager::Complex> in(n);
        std::vector<CAudioManager::Complex> out(n);
        for (uint16_t i = 0; i < n; ++i) {
            in[i] = {std::cos(i * 0.7) * 100, std::sin(i * 1.3) * 50};
        }
        CAudioManager::Fft(in.data(), out.data(), n, 2 * M_PI);
        for (uint16_t k = 0; k < n; ++k) {
            // The twiddle factor turns forward, so this is the transform with a positive exponent.
            double re = 0;
            double im = 0;
            for (uint16_t i = 0; i < n; ++i) {
                const double angle = 2 * M_PI * i * k / n;
                // The real and imaginary parts of the input times cos(angle) + i sin(angle),
                // summed over all inputs. This adds in another order than the fast transform,
                // hence the tolerance.
                re += in[i].re * std::cos(angle) - in[i].im * std::sin(angle);
                im += in[i].re * std::sin(angle) + in[i].im * std::cos(angle);
            }
            EXPECT_NEAR(out[k].re, re, 1e-6) << n << " " << k;
            EXPECT_NEAR(out[k].im, im, 1e-6) << n << " " << k;
        }
    }
}

}  // namespace
