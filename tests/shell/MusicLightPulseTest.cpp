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
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = device.GetManager()->FindSubControlByName(device.GetLightPanel(), name);
        ASSERT_NE(msg.pSender, nullptr);
        window->Notify(msg);
    }
    // Whether some LED of the keyboard's last frame is near the colour (full brightness scales it).
    bool FrameShows(int red, int green, int blue) const
    {
        const std::vector<uint8_t> frame = keyboard->LightFrame();
        const auto near = [](uint8_t shown, int component) { return std::abs(shown - component * 255 / 256) <= 1; };
        for (std::size_t led = 0; led + 2 < frame.size(); led += 3)
            if (near(frame[led], red) && near(frame[led + 1], green) && near(frame[led + 2], blue))
                return true;
        return false;
    }

    std::unique_ptr<audiotest::PulseServer> server;
};

TEST_F(MusicLightPulseTest, TheKeyboardsMusicFramesFollowAToneOnTheServer)
{
    PlugAll();
    Open();
    ASSERT_TRUE(PumpUntil([&] {
        int first = 0;
        int count = 0;
        return Visible() && window->GetFirstConnectedOption(first, count) && count == 4;
    }));
    clocks.clock.SetAutoAdvance(true);
    PumpFor(std::chrono::milliseconds(600));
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
    EXPECT_TRUE(PumpUntil([&] { return FrameShows(0, 0, 255); })) << "no music frames from a silent sink";
    ASSERT_TRUE(server->StartTone()) << "the tone could not be played into the server";
    EXPECT_TRUE(PumpUntil([&] { return FrameShows(255, 0, 0); })) << "the tone never lit a bar";
    server->StopTone();
}

}  // namespace
