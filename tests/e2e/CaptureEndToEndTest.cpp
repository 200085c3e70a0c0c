// End to end: the whole program on the six virtual devices starts the screen sampler only while
// the keyboard shown is in its screen-colour mode, and the sound capture only while it is in its
// music mode. The modes past the drop-down's first screen are picked as the combo's choice tells.
#include <filesystem>
#include <fstream>

#include "panels/LightControlUI.h"
#include "tests/e2e/EndToEndFixture.h"

namespace {

constexpr int kMusicMode = 29;
constexpr int kScreenMode = 30;
constexpr int kStaticMode = 6;

// Whether one of this process's threads carries the name.
bool ThreadRuns(const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return true;
    }
    return false;
}

class CaptureEndToEndTest : public e2etest::EndToEndFixture {
protected:
    void PickMode(CZelvaronUSBDevice& device, int mode)
    {
        device.GetLightPanel()->SelectLightMode(mode);
        TNotifyUI msg;
        msg.sType = L"itemselect";
        msg.pSender = window->GetPaintManager()->FindSubControlByName(device.GetLightPanel(), L"light_combo_modeSelect");
        ASSERT_NE(msg.pSender, nullptr);
        window->Notify(msg);
        ASSERT_EQ(device.GetLightInfo().SelectItem, mode);
    }
};

TEST_F(CaptureEndToEndTest, TheProducersFollowTheKeyboardsLightMode)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronUSBDevice* device = nullptr;
    for (CDeviceOptionUI* option : ShownOptions())
        if (std::find(window->Keyboards().begin(), window->Keyboards().end(), option->GetDevice()) !=
            window->Keyboards().end())
            device = option->GetDevice();
    ASSERT_NE(device, nullptr) << "a keyboard is shown";
    CPaintManagerUI* pm = window->GetPaintManager();
    Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"deng_Op_tab"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return device->GetFunctionPanel() == 1; }));
    EXPECT_FALSE(ThreadRuns("screen-sampler")) << "the default mode uses no screen colours";
    EXPECT_FALSE(window->IsAudioCaptureRunning()) << "the default mode uses no sound";

    ASSERT_NO_FATAL_FAILURE(PickMode(*device, kScreenMode));
    EXPECT_TRUE(e2etest::PumpUntil([&] { return ThreadRuns("screen-sampler"); })) << "the screen-colour mode";
    EXPECT_FALSE(window->IsAudioCaptureRunning());

    ASSERT_NO_FATAL_FAILURE(PickMode(*device, kMusicMode));
    EXPECT_TRUE(e2etest::PumpUntil([&] { return !ThreadRuns("screen-sampler"); })) << "the screen-colour mode left";
    EXPECT_TRUE(window->IsAudioCaptureRunning()) << "the music mode";

    ASSERT_NO_FATAL_FAILURE(PickMode(*device, kStaticMode));
    EXPECT_FALSE(window->IsAudioCaptureRunning()) << "the music mode left";
    EXPECT_FALSE(ThreadRuns("screen-sampler"));
}

}  // namespace
