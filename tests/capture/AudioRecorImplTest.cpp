/*
 * Drives the recorder singleton through its Command entry point, which takes a magic number, a
 * command and an argument, and checks the result in a recording window, the capture target and the
 * backend. The recorder outlives the tests, so the fixture's destructor has to undo its state by
 * commands: it stops sound and screen capture, clears the target, and only then removes the
 * synthetic sources.
 */
#include "capture/AudioRecorImpl.h"

#include <gtest/gtest.h>

#include <thread>

#include "capture/AudioManager.h"
#include "devicelink/WindowMessages.h"
#include "platform/screen/Screen.h"
#include "tests/capture/CaptureTestSupport.h"

namespace {

using capturetest::PumpUntil;

class AudioRecorImplTest : public ::testing::Test {
protected:
    AudioRecorImplTest() {
        audio::InstallBackend(&backend);
        screen::InstallSource(&image);
        // A uniform grey picture: each colour channel is 0x80, so the mean red must be 0x80
        // wherever the sampler looks.
        image.SetImage(100, 100, std::vector<uint32_t>(100 * 100, 0x808080));
    }
    ~AudioRecorImplTest() override {
        recorder->Command(kCaptureCommandMagic, kCaptureStopAudio, 0);
        recorder->Command(kCaptureCommandMagic, kCaptureStopScreen, 0);
        // The target is global while the window belongs to the fixture; a handle left behind would
        // outlive its window and break the test that expects a null target at its start.
        recorder->Command(kCaptureCommandMagic, kCaptureSetTarget, 0);
        screen::InstallSource(nullptr);
        audio::InstallBackend(nullptr);
    }

    void SetTarget() {
        recorder->Command(kCaptureCommandMagic, kCaptureSetTarget, reinterpret_cast<UINT_PTR>(target.Handle()));
    }

    capturetest::AutoClock clock;
    audio::SyntheticBackend backend;
    screen::SyntheticScreen image;
    capturetest::RecordingWindow target;
    // Borrowed from the singleton, so the fixture does not delete it.
    CAudioRecorImpl* recorder = CAudioRecorImpl::GetInstance();
};

TEST_F(AudioRecorImplTest, StartAndStopAreAnnouncedToTheTarget) {
    SetTarget();
    EXPECT_EQ(GetCaptureTarget(), target.Handle());
    recorder->Command(kCaptureCommandMagic, kCaptureStartAudio, 0);
    recorder->Command(kCaptureCommandMagic, kCaptureStopAudio, 0);
    // Nothing is pumped before this check: both announcements must have been delivered by the time
    // the commands return.
    ASSERT_EQ(target.blocks.size(), 2u);
    EXPECT_EQ(target.blocks[0].kind, COPYDATA_CAPTURE_STARTED);
    EXPECT_EQ(target.blocks[1].kind, COPYDATA_CAPTURE_STOPPED);
    for (const auto& block : target.blocks) {
        EXPECT_EQ(block.bytes, 2000u);
        // The block gives a size of 2000 bytes but a null data pointer, so a receiver must not
        // read the data on the strength of the size.
        EXPECT_FALSE(block.hasData);
    }
}

TEST_F(AudioRecorImplTest, CaptureAndSamplerDeliverToTheTarget) {
    // The packet repeats so that spectrum frames keep coming while the screen sampler produces its
    // first block; 512 stereo frames make 1024 interleaved values.
    backend.SetRepeatingPacket({audio::ImpulseSignal(512, 2, 3200), 0});
    SetTarget();
    recorder->Command(kCaptureCommandMagic, kCaptureStartScreen, 0);
    recorder->Command(kCaptureCommandMagic, kCaptureStartAudio, 0);
    ASSERT_TRUE(PumpUntil([&] {
        return !target.Blocks(COPYDATA_SPECTRUM_FRAME).empty() && !target.Blocks(COPYDATA_SCREEN_COLOR_STATS).empty();
    }));
    EXPECT_EQ(capturetest::BlockAs<SpectrumFrame>(target.Blocks(COPYDATA_SPECTRUM_FRAME)[0]).values[1], 100);
    EXPECT_EQ(capturetest::BlockAs<ScreenColorStats>(target.Blocks(COPYDATA_SCREEN_COLOR_STATS)[0]).meanRed, 0x80);
}

TEST_F(AudioRecorImplTest, WithoutATargetTheCaptureRunsAndSendsNothing) {
    backend.SetRepeatingPacket({audio::ImpulseSignal(512, 2, 3200), 0});
    recorder->Command(kCaptureCommandMagic, kCaptureStartAudio, 0);
    // Nothing is sent without a target, so the spectrum is read from the shared manager that the
    // recorder's command started.
    ASSERT_TRUE(PumpUntil([] { return CAudioManager::Instance().Spectrum().values[1] == 100; }));
    EXPECT_TRUE(target.blocks.empty());
}

TEST_F(AudioRecorImplTest, OtherMagicNumbersAndCommandsAreIgnored) {
    // A valid command under another magic number must change nothing.
    recorder->Command(9962, kCaptureSetTarget, reinterpret_cast<UINT_PTR>(target.Handle()));
    EXPECT_EQ(GetCaptureTarget(), nullptr);
    recorder->Command(9962, kCaptureStartAudio, 0);
    EXPECT_EQ(backend.ActiveClients(), 0);
    SetTarget();
    // The argument is null, so if this command were taken for a change of target, the target
    // checked below would be lost.
    recorder->Command(kCaptureCommandMagic, 5, reinterpret_cast<UINT_PTR>(nullptr));
    recorder->Command(kCaptureCommandMagic, 0xFFFF, 0);
    EXPECT_EQ(GetCaptureTarget(), target.Handle());
    EXPECT_EQ(backend.ActiveClients(), 0);
    EXPECT_TRUE(target.blocks.empty());
}

TEST(CaptureSingletonTest, ThreadsShareOneInstance) {
    CAudioRecorImpl* seen[8] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) {
        // Each thread writes a slot of its own, so no lock is needed; the slots are read only
        // after all threads are joined.
        threads.emplace_back([&slot] { slot = CAudioRecorImpl::GetInstance(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (CAudioRecorImpl* instance : seen) {
        EXPECT_EQ(instance, CAudioRecorImpl::GetInstance());
    }
}

}  // namespace
