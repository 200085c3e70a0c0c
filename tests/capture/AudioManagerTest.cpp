/*
 * Feeds synthetic sound packets to a CAudioManager and checks the spectrum it computes, the frames
 * it sends to the capture target, the format it keeps and how starts and stops pair up. The
 * fixture installs the backend before a test starts a capture and stops the capture before taking
 * the backend away. Tests queue their packets first, start the manager and then wait with
 * PumpUntil, which handles this thread's messages.
 */
#include "capture/AudioManager.h"

#include <gtest/gtest.h>

#include <string>

#include "devicelink/WindowMessages.h"
#include "platform/win/DebugLog.h"
#include "tests/capture/CaptureTestSupport.h"

namespace {

using audio::SyntheticBackend;
using capturetest::PumpUntil;

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() { audio::InstallBackend(&backend); }
    ~AudioManagerTest() override {
        manager.StopCapture();
        audio::InstallBackend(nullptr);
    }

    static SyntheticBackend::Packet StereoToneAtBin(int bin, uint32_t flags = 0) {
        // Bin 40 gives 40 / 512 = 0.078125 cycles per frame, which is 80 whole cycles over the
        // 1024 frames.
        return {audio::ToneSignal(1024, 2, bin / 512.0, 256), flags};
    }

    // Members are destroyed from the last to the first, so the manager goes before the window, the
    // backend and the clock it runs on.
    capturetest::AutoClock clock;
    SyntheticBackend backend;
    capturetest::RecordingWindow target;
    CAudioManager manager;
};

TEST_F(AudioManagerTest, EachPacketReachesTheTargetAsASpectrumFrame) {
    capturetest::ScopedCaptureTarget scoped(target.Handle());
    // The transform runs over interleaved values: a stereo tone of k/512 cycles per frame is bin k.
    backend.QueuePacket(StereoToneAtBin(40));
    // This packet holds the same tone as the first, so an all-zero spectrum can only come from its
    // silent flag.
    backend.QueuePacket(StereoToneAtBin(40, AUDCLNT_BUFFERFLAGS_SILENT));
    ASSERT_EQ(manager.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return target.Blocks(COPYDATA_SPECTRUM_FRAME).size() == 2; }));

    const auto frames = target.Blocks(COPYDATA_SPECTRUM_FRAME);
    EXPECT_EQ(frames[0].bytes, 2000u);
    EXPECT_EQ(frames[0].wParam, reinterpret_cast<WPARAM>(target.Handle()));
    const auto tone = capturetest::BlockAs<SpectrumFrame>(frames[0]);
    EXPECT_EQ(tone.values[0], 0);
    // The search skips bin 0, checked above, but the distance is taken from the start of the
    // array, so the result is the bin number itself.
    EXPECT_EQ(std::max_element(tone.values + 1, tone.values + kSpectrumBins) - tone.values, 40);
    const auto silent = capturetest::BlockAs<SpectrumFrame>(frames[1]);
    EXPECT_EQ(std::count(silent.values, silent.values + kSpectrumBins, 0), kSpectrumBins);
    // Cleared once handled.
    EXPECT_EQ(std::count(manager.Spectrum().values, manager.Spectrum().values + kSpectrumBins, 0), kSpectrumBins);
}

TEST_F(AudioManagerTest, WithoutATargetSpectraAreComputedAndKept) {
    backend.QueuePacket(StereoToneAtBin(12));
    ASSERT_EQ(manager.StartCapture(), 1);
    // With a target the spectrum is cleared once handled; here it stays, so the test can read it
    // from the manager.
    ASSERT_TRUE(PumpUntil([&] { return manager.Spectrum().values[12] > 0; }));
    EXPECT_TRUE(target.blocks.empty());
}

TEST_F(AudioManagerTest, KeepsTheCaptureFormat) {
    EXPECT_TRUE(manager.CaptureFormat().empty());
    ASSERT_EQ(manager.StartCapture(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !manager.CaptureFormat().empty(); }));
    // The copy below reads a whole WAVEFORMATEXTENSIBLE, so the size has to be right before it.
    ASSERT_EQ(manager.CaptureFormat().size(), sizeof(WAVEFORMATEXTENSIBLE));
    WAVEFORMATEXTENSIBLE format;
    std::memcpy(&format, manager.CaptureFormat().data(), sizeof format);
    EXPECT_EQ(format.Format.wBitsPerSample, 16);
    EXPECT_TRUE(format.SubFormat == KSDATAFORMAT_SUBTYPE_PCM);
}

TEST_F(AudioManagerTest, TheCaptureChannelTellsStartsAndStops) {
    win::SetDebugChannels(static_cast<unsigned>(win::DebugChannel::Capture));
    testing::internal::CaptureStderr();
    ASSERT_EQ(manager.StartCapture(), 1);
    manager.StopCapture();
    manager.StopCapture();
    // Switched off before the text is read, which also keeps the fixture's own stop off the
    // channel.
    win::SetDebugChannels(0);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find(" sela capture: sound capture started\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" sela capture: sound capture stopped\n"), std::string::npos) << text;
    // Equal first and last positions mean one occurrence; the check above rules out that both are
    // npos.
    EXPECT_EQ(text.find("stopped"), text.rfind("stopped")) << "a stop with nothing running says nothing:\n" << text;
}

TEST_F(AudioManagerTest, StartingTwiceKeepsOneCapture) {
    ASSERT_EQ(manager.StartCapture(), 1);
    ASSERT_EQ(manager.StartCapture(), 1);
    // The second start also returns 1, so only the backend's client count shows that no second
    // capture was opened.
    EXPECT_EQ(backend.ActiveClients(), 1);
    manager.StopCapture();
    EXPECT_EQ(backend.ActiveClients(), 0);
    manager.StopCapture();
}

}  // namespace
