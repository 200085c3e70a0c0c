// The music light against a real sound server: a private PulseAudio server with a null sink, a
// tone played into it, and the keyboard's music frames on the virtual bus following the sound
// the program captures from the sink's monitor.
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "shell/LightRecordWords.h"
#include "tests/platform/audio/PulseServer.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

constexpr uint8_t kKeyboardMusicMode = 29;

class MusicLightPulseTest : public shelltest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        server = std::make_unique<audiotest::PulseServer>();
        if (!server->Running())
            GTEST_SKIP() << "no PulseAudio server for the music light: " << server->Failure();
        // The program's own backend: the monitor of the server's default sink.
        static audio::Backend* const pulse = audio::CreatePulseBackend().release();
        audio::InstallBackend(pulse);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        server.reset();
    }
    void Notify(const wchar_t* type, CZelvaronUSBDevice& device, const wchar_t* name)
    {
        CControlUI* sender = device.GetManager()->FindSubControlByName(device.GetLightPanel(), name);
        ASSERT_NE(sender, nullptr);
        NotifyFrom(type, sender);
    }

    std::unique_ptr<audiotest::PulseServer> server;
};

TEST_F(MusicLightPulseTest, TheKeyboardsMusicFramesFollowAToneOnTheServer)
{
    OpenWithAllDevices();
    CZelvaronUSBDevice& device = *window->Keyboards().at(0);
    device.GetOptionItem()->SetSelected(true);
    window->UpdateCurrentSelection();

    // The bar style: red bars on a blue ground.
    AudioLightRecord audio;
    audio.FgColorR = 255;
    audio.BkColorB = 255;
    audio.ColorTypeFlags = 1;
    const std::array<uint32_t, 3> words = AudioRecordWords(audio);
    device.SetAudioLightInfo(words[0], words[1], words[2]);
    device.GetLightPanel()->SetBrightness(4);
    Notify(L"valuechanged", device, L"deng_light_slider");
    device.GetLightPanel()->SelectLightMode(kKeyboardMusicMode);
    Notify(L"itemselect", device, L"light_combo_modeSelect");
    ASSERT_EQ(device.GetLightInfo().SelectItem, kKeyboardMusicMode);

    // The sink plays nothing yet: the keyboard shows its ground.
    EXPECT_TRUE(PumpUntil([&] { return KeyboardFrameShows(0, 0, 255); })) << "no music frames from a silent sink";
    ASSERT_TRUE(server->StartTone()) << "the tone could not be played into the server";
    EXPECT_TRUE(PumpUntil([&] { return KeyboardFrameShows(255, 0, 0); })) << "the tone never lit a bar";
    server->StopTone();
}

}  // namespace
