#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "tests/platform/audio/PulseServer.h"
#include "tests/support/HangDeadline.h"

namespace {

// Without a sound server the backend finds no endpoint, at once and without a crash.
TEST(PulseBackendTest, NoServerMeansNoEndpoint) {
    ASSERT_EQ(setenv("PULSE_SERVER", "unix:/nonexistent/sela-test-socket", 1), 0);
    auto backend = audio::CreatePulseBackend();
    EXPECT_EQ(backend->GetDefaultRenderEndpoint(), nullptr);
    EXPECT_EQ(backend->GetDefaultRenderEndpoint(), nullptr);
    unsetenv("PULSE_SERVER");
}

// The capture polls at half the device period and analyses one packet a poll: packets of about one
// period, as the platform's engine hands them, and not a stream of short ones twice as often.
TEST(PulseBackendTest, PacketsFromTheServerAreAboutOnePeriodLong) {
    audiotest::PulseServer server;
    if (!server.Running())
        GTEST_SKIP() << "no PulseAudio server: " << server.Failure();
    ASSERT_TRUE(server.StartTone());
    const auto backend = audio::CreatePulseBackend();
    const auto endpoint = backend->GetDefaultRenderEndpoint();
    ASSERT_NE(endpoint, nullptr);
    const auto client = endpoint->Activate();
    ASSERT_NE(client, nullptr);
    int64_t period = 0;
    WAVEFORMATEXTENSIBLE mix;
    ASSERT_TRUE(client->GetDevicePeriod(period));
    ASSERT_TRUE(client->GetMixFormat(mix));
    WAVEFORMATEX format = mix.Format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<uint16_t>(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    format.cbSize = 0;
    ASSERT_TRUE(client->Initialize(AUDCLNT_STREAMFLAGS_LOOPBACK, format));
    ASSERT_TRUE(client->Start());

    // The tone reaches the monitor once the server has buffered its start, and what was recorded
    // before a poll comes at once; the packets after that show the pace. They are counted, not
    // timed: a loaded machine only takes longer to hand them.
    using Clock = std::chrono::steady_clock;
    constexpr int kPackets = 40;
    const auto deadline = Clock::now() + testsupport::kHangDeadline;
    std::optional<Clock::time_point> settled;
    double frames = 0;
    int packets = 0;
    while (Clock::now() < deadline && packets < kPackets) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(period * 100 / 2));
        uint32_t waiting = 0;
        ASSERT_TRUE(client->GetNextPacketSize(waiting));
        if (waiting == 0)
            continue;
        const uint8_t* data = nullptr;
        uint32_t flags = 0;
        ASSERT_TRUE(client->GetBuffer(data, waiting, flags));
        ASSERT_TRUE(client->ReleaseBuffer(waiting));
        if (!settled)
            settled = Clock::now() + std::chrono::milliseconds(300);
        else if (Clock::now() >= *settled) {
            frames += waiting;
            ++packets;
        }
    }
    ASSERT_EQ(packets, kPackets) << "the tone comes back through the monitor";
    const double periodFrames = static_cast<double>(format.nSamplesPerSec) * static_cast<double>(period) / 1e7;
    EXPECT_GE(frames / packets, 0.7 * periodFrames);
    EXPECT_LE(frames / packets, 1.3 * periodFrames);
}

}  // namespace
