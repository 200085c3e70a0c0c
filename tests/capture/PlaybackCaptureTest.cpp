/*
 * Runs the playback capture engine against a synthetic sound device, on a clock that moves by
 * itself, and checks the notices its sink receives for starts, formats, packets and stops.
 * RecordingSink owns the engine and plays the part of its owner, so a retry after a failed start
 * comes back through its StartCapture. The tests wait by pumping messages, since a notice is
 * handed over to this thread, and then compare clock times. The fixture's backend outlives the
 * sinks, which are locals of the tests. The last test checks the format conversion by itself.
 */
#include "capture/PlaybackCapture.h"

#include <gtest/gtest.h>

#include "capture/AudioManager.h"
#include "tests/capture/CaptureTestSupport.h"

namespace {

using audio::SyntheticBackend;
using capturetest::NowMs;
using capturetest::PumpUntil;
using Step = SyntheticBackend::Step;
using namespace std::chrono_literals;

// Starts its engine as the audio manager does and keeps every notice with the clock time.
class RecordingSink final : public IPlaybackCaptureEvent {
public:
    // The engine is declared before the lists and so would be destroyed after them; ending it here
    // means no notice can reach a list that is gone.
    ~RecordingSink() override { engine.Uninit(); }

    void OnCaptureStarted(uint32_t periodMs) override { started.push_back({periodMs, NowMs()}); }
    void OnCaptureStopped() override { ++stopped; }
    void OnCaptureFormat(const WAVEFORMATEX* received) override {
        // The parameter type covers only the leading WAVEFORMATEX, but the copy reads a whole
        // WAVEFORMATEXTENSIBLE, so the engine has to pass one.
        std::memcpy(static_cast<void*>(&format), received, sizeof format);
    }
    void OnCaptureData(const uint8_t* samples, uint32_t bytes) override {
        // Two bytes make one 16-bit sample: 480 stereo frames are 1920 bytes and give 960 samples.
        // They are copied so that tests can compare them after the call.
        packets.push_back({std::vector<int16_t>(reinterpret_cast<const int16_t*>(samples),
                                                reinterpret_cast<const int16_t*>(samples) + bytes / 2),
                           NowMs()});
    }
    int StartCapture() override {
        // Counted before the running check, so starts includes the calls that the engine makes for
        // its retries, successful or not.
        ++starts;
        if (engine.IsRunning()) {
            return 1;
        }
        // Start is called only after Init has succeeded; a failure of either gives 0.
        return engine.Init(this) ? engine.Start() : 0;
    }

    struct Started {
        uint32_t period;
        std::chrono::milliseconds at;
    };
    struct Data {
        std::vector<int16_t> samples;
        std::chrono::milliseconds at;
    };
    CPlaybackCapture engine;
    std::vector<Started> started;
    std::vector<Data> packets;
    WAVEFORMATEXTENSIBLE format{};
    int stopped = 0;
    int starts = 0;
};

class PlaybackCaptureTest : public ::testing::Test {
protected:
    PlaybackCaptureTest() { audio::InstallBackend(&backend); }
    ~PlaybackCaptureTest() override { audio::InstallBackend(nullptr); }

    SyntheticBackend::Packet Tone(uint32_t frames = 480) {
        // 480 frames last 10 ms at 48000 frames per second.
        return {audio::ToneSignal(frames, 2, 0.01, 5000), 0};
    }

    capturetest::AutoClock clock;
    SyntheticBackend backend;
};

TEST_F(PlaybackCaptureTest, CapturesTheDefaultDeviceInSixteenBitPcm) {
    RecordingSink sink;
    ASSERT_EQ(sink.StartCapture(), 1);
    EXPECT_TRUE(sink.engine.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return !sink.started.empty(); }));

    const auto initialized = backend.InitializedFormat();
    ASSERT_TRUE(initialized);
    // Loopback records what the device plays, not a microphone.
    EXPECT_EQ(backend.InitializedFlags(), AUDCLNT_STREAMFLAGS_LOOPBACK);
    EXPECT_EQ(initialized->wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(initialized->wBitsPerSample, 16);
    // Two channels of two bytes make a 4-byte frame, and 48000 of them make 192000 bytes per
    // second.
    EXPECT_EQ(initialized->nBlockAlign, 4);
    EXPECT_EQ(initialized->nAvgBytesPerSec, 4u * 48000);
    EXPECT_EQ(sink.format.Format.wBitsPerSample, 16);
    EXPECT_TRUE(sink.format.SubFormat == KSDATAFORMAT_SUBTYPE_PCM);
    EXPECT_EQ(sink.format.wValidBitsPerSample, 16);
}

TEST_F(PlaybackCaptureTest, PollsAtHalfTheDevicePeriod) {
    RecordingSink sink;
    for (int i = 0; i < 3; ++i) {
        backend.QueuePacket(Tone());
    }
    // Taken after the packets are queued and just before the start, so the times below measure
    // only the engine's polling.
    const auto start = NowMs();
    ASSERT_EQ(sink.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return sink.packets.size() == 3; }));
    ASSERT_EQ(sink.started.size(), 1u);
    EXPECT_EQ(sink.started[0].period, 5u);
    // Each poll brings one of the three packets, 5 ms apart. The times can be compared exactly
    // because the clock is a fake one.
    EXPECT_EQ(sink.packets[0].at - start, 5ms);
    EXPECT_EQ(sink.packets[1].at - start, 10ms);
    EXPECT_EQ(sink.packets[2].at - start, 15ms);
    EXPECT_EQ(sink.packets[0].samples, Tone().samples);
}

TEST_F(PlaybackCaptureTest, AShortDevicePeriodStillPollsEveryMillisecond) {
    SyntheticBackend::Device device;
    // Periods are in units of 100 ns. Half of 1.5 ms is 0.75 ms, which would be 0 in whole
    // milliseconds, so the poll period has a floor of 1 ms.
    device.period = 15000;   // 1.5 ms
    backend.SetDefaultDevice(device);
    for (int i = 0; i < 4; ++i) {
        backend.QueuePacket(Tone(48));
    }
    RecordingSink sink;
    ASSERT_EQ(sink.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return sink.packets.size() == 4; }, 1s));
    EXPECT_EQ(sink.started[0].period, 1u);
}

TEST_F(PlaybackCaptureTest, SilentPacketsArriveAsZeros) {
    auto packet = Tone();
    // The packet still holds the tone, so the zeros must come from the flag; 480 frames of two
    // channels make 960 of them.
    packet.flags = AUDCLNT_BUFFERFLAGS_SILENT;
    backend.QueuePacket(packet);
    RecordingSink sink;
    ASSERT_EQ(sink.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !sink.packets.empty(); }));
    EXPECT_EQ(sink.packets[0].samples, std::vector<int16_t>(960, 0));
}

TEST_F(PlaybackCaptureTest, FollowsAChangeOfTheDefaultDevice) {
    RecordingSink sink;
    ASSERT_EQ(sink.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return sink.started.size() == 1; }));
    // The change has to be noticed within 32 polls of 5 ms and one more poll, 165 ms from here.
    const auto switched = NowMs();
    backend.SetDefaultDevice({L"Headphones", SyntheticBackend::FloatMixFormat(1, 44100), 100000});
    ASSERT_TRUE(PumpUntil([&] { return sink.started.size() == 2; }));
    // Noticed at the check after more than 30 empty polls.
    EXPECT_LE(sink.started[1].at - switched, 32 * 5ms + 5ms);
    EXPECT_EQ(sink.stopped, 1);
    EXPECT_EQ(backend.InitializedFormat()->nChannels, 1);
    EXPECT_EQ(backend.InitializedFormat()->nSamplesPerSec, 44100u);
    // One client means that the one on the old device was released.
    EXPECT_EQ(backend.ActiveClients(), 1);
}

TEST_F(PlaybackCaptureTest, ADeviceOfTheSameNameInAnyCaseIsNotAChange) {
    RecordingSink sink;
    ASSERT_EQ(sink.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return sink.started.size() == 1; }));
    SyntheticBackend::Device same;
    same.friendlyName = L"SPEAKERS";
    backend.SetDefaultDevice(same);
    // 100 polls of 5 ms are 500 ms, enough for several of the default-device checks that follow
    // more than 30 empty polls.
    capturetest::PumpFor(100 * 5ms);
    EXPECT_EQ(sink.started.size(), 1u);
    EXPECT_EQ(sink.stopped, 0);
}

TEST_F(PlaybackCaptureTest, AFailedStartIsReportedAndRetriedWithABackOff) {
    for (const Step step : {Step::DefaultEndpoint, Step::Activate, Step::DevicePeriod, Step::MixFormat,
                            Step::Initialize, Step::Start}) {
        SCOPED_TRACE(static_cast<int>(step));
        backend.FailAt(step);
        // A new sink for each step starts with a new engine, so the waits begin at 0.5 s again.
        RecordingSink sink;
        ASSERT_EQ(sink.StartCapture(), 0);
        EXPECT_FALSE(sink.engine.IsRunning());
        EXPECT_TRUE(sink.started.empty());
        // Also holds for the late steps, where a client had already been activated when the start
        // failed.
        EXPECT_EQ(backend.ActiveClients(), 0);

        // Retried after 0.5 s, 1 s, 2 s, ... while it keeps failing.
        const auto failedAt = NowMs();
        // Four starts are the first one and three retries. Their waits add up to 0.5 + 1 + 2 = 3.5
        // s, and the checks below allow 100 ms more.
        ASSERT_TRUE(PumpUntil([&] { return sink.starts == 4; }));
        EXPECT_GE(NowMs() - failedAt, 500ms + 1000ms + 2000ms);
        EXPECT_LT(NowMs() - failedAt, 500ms + 1000ms + 2000ms + 100ms);
        backend.FailAt(Step::None);
        ASSERT_TRUE(PumpUntil([&] { return sink.started.size() == 1; }));
        EXPECT_TRUE(sink.engine.IsRunning());
    }
}

TEST_F(PlaybackCaptureTest, AMixFormatThatIsNotFloatingPointFailsTheStart) {
    SyntheticBackend::Device device;
    // Plain PCM has no extension, hence the extra size of 0 below.
    device.mixFormat.Format.wFormatTag = WAVE_FORMAT_PCM;
    device.mixFormat.Format.cbSize = 0;
    backend.SetDefaultDevice(device);
    RecordingSink sink;
    EXPECT_EQ(sink.StartCapture(), 0);
    // No format means that the start failed before the client was initialized.
    EXPECT_EQ(backend.InitializedFormat(), std::nullopt);
}

TEST_F(PlaybackCaptureTest, AFailureWhileCapturingRestartsTheCapture) {
    for (const Step step : {Step::NextPacketSize, Step::GetBuffer}) {
        SCOPED_TRACE(static_cast<int>(step));
        RecordingSink sink;
        ASSERT_EQ(sink.StartCapture(), 1);
        // Long enough for a default-device check to find the same device first.
        capturetest::PumpFor(40 * 5ms);
        backend.FailAt(step);
        // The failure is lifted only after the stop is seen; lifted earlier, the engine might not
        // have met it yet.
        ASSERT_TRUE(PumpUntil([&] { return sink.stopped == 1; }));
        backend.FailAt(Step::None);
        // The test does not call StartCapture again, so the second start has to come from the
        // engine's own recovery.
        ASSERT_TRUE(PumpUntil([&] { return sink.started.size() == 2; }));
        EXPECT_TRUE(sink.engine.IsRunning());
    }
}

TEST_F(PlaybackCaptureTest, StopEndsTheThreadBeforeFreeingAndSendsNothingMore) {
    // With a repeating packet there is one to hand over at every poll.
    backend.SetRepeatingPacket(Tone());
    RecordingSink sink;
    ASSERT_EQ(sink.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return sink.packets.size() >= 2; }));
    // The thread is blocked handing over a packet that this thread does not handle: Stop must
    // still end it.
    const auto until = NowMs() + 20ms;
    // Sleeping moves the clock without handling messages; 20 ms cover about four polls, enough for
    // the thread to get stuck on a packet.
    while (NowMs() < until) {
        Sleep(1);
    }
    sink.engine.Stop();
    sink.engine.Uninit();
    EXPECT_FALSE(sink.engine.IsRunning());
    EXPECT_EQ(backend.ActiveClients(), 0);
    const size_t packets = sink.packets.size();
    capturetest::PumpFor(50ms);
    EXPECT_EQ(sink.packets.size(), packets);
    // A stop asked for by the owner gives no stopped notice, unlike a failure or a change of
    // device.
    EXPECT_EQ(sink.stopped, 0);
    // Stopping and freeing an ended engine again must do no harm; the sink's destructor calls
    // Uninit once more after this.
    sink.engine.Stop();
    sink.engine.Uninit();
}

TEST_F(PlaybackCaptureTest, StopCancelsAPendingRetry) {
    backend.FailAt(Step::DefaultEndpoint);
    RecordingSink sink;
    ASSERT_EQ(sink.StartCapture(), 0);
    sink.engine.Stop();
    sink.engine.Uninit();
    backend.FailAt(Step::None);
    // The first retry would be due after 0.5 s, so in 5 s one that was not cancelled would have
    // raised starts above 1.
    capturetest::PumpFor(5s);
    EXPECT_EQ(sink.starts, 1);
}

// An input format by its tag and sub-format, and whether the conversion is expected to change it.
struct ForceCase {
    uint16_t tag;
    AudioSubFormat subFormat;
    bool forced;
};

TEST(ForcePcm16FormatTest, OnlyFloatingPointBecomesPcm) {
    const ForceCase cases[] = {
        {WAVE_FORMAT_IEEE_FLOAT, {}, true},
        {WAVE_FORMAT_EXTENSIBLE, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, true},
        {WAVE_FORMAT_EXTENSIBLE, KSDATAFORMAT_SUBTYPE_PCM, false},
        {WAVE_FORMAT_PCM, {}, false},
    };
    for (const ForceCase& c : cases) {
        // Each case starts from the same floating-point format with six channels and changes only
        // the two fields that the decision depends on.
        WAVEFORMATEXTENSIBLE format = SyntheticBackend::FloatMixFormat(6, 44100);
        format.Format.wFormatTag = c.tag;
        format.SubFormat = c.subFormat;
        const WAVEFORMATEXTENSIBLE before = format;
        ASSERT_EQ(ForcePcm16Format(&format.Format), c.forced) << c.tag;
        if (!c.forced) {
            // A format that is not converted must stay the same in every byte, not just in the
            // fields a conversion would set.
            EXPECT_EQ(std::memcmp(&format, &before, sizeof format), 0);
            continue;
        }
        // A plain float tag becomes the plain PCM tag, while an extensible format keeps its tag
        // and changes its sub-format instead.
        EXPECT_EQ(format.Format.wFormatTag, c.tag == WAVE_FORMAT_IEEE_FLOAT ? WAVE_FORMAT_PCM : WAVE_FORMAT_EXTENSIBLE);
        EXPECT_EQ(format.Format.wBitsPerSample, 16);
        // Six channels of two bytes make 12 bytes per frame, and 12 times 44100 gives 529200 bytes
        // per second.
        EXPECT_EQ(format.Format.nBlockAlign, 12);
        EXPECT_EQ(format.Format.nAvgBytesPerSec, 12u * 44100);
        if (c.tag == WAVE_FORMAT_EXTENSIBLE) {
            EXPECT_TRUE(format.SubFormat == KSDATAFORMAT_SUBTYPE_PCM);
            EXPECT_EQ(format.wValidBitsPerSample, 16);
        }
    }
}

}  // namespace
