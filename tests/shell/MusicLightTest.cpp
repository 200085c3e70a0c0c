// Music and screen light through the main window: the producers' data blocks reach the current
// keyboard and mouse as band levels and screen colours, and on to the keyboard's frames; the
// lighting panel's music-light controls change the device's music-light record.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/light/LightOps.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "shell/LightRecordWords.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

using Spectrum = std::array<int32_t, CMainWnd::kSpectrumValues>;

// Mode numbers belong to a device kind: music is 29 on the keyboard but 11 on the mouse.
constexpr uint8_t kKeyboardMusicMode = 29;
constexpr uint8_t kKeyboardScreenMode = 30;
constexpr uint8_t kMouseMusicMode = 11;

// Drives the light path from both ends. SetMode and SetAudio put a device into a light mode with a
// known record, and SendBlock plays a producer by sending its data block to the window. Results
// are read where they arrive: in the window's buffers, in the band levels of a device's light
// engine, in the frames the keyboard model received, or in the stored record. The device pages
// must exist before the helpers are used, so tests begin with OpenWithAllDevices.
class MusicLightTest : public shelltest::MainWindowFixture {
protected:
    // at throws when there is no page, and the cast gives null for a page of another class.
    auto* Keyboard() { return dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().at(0)); }
    auto* Mouse() { return dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0)); }
    // The light mode picked on the device's page at full brightness, as the user picks them.
    void SetMode(CZelvaronUSBDevice& device, uint8_t mode)
    {
        MakeCurrent(&device);
        // The control is set first and its notification sent afterwards, so the handler finds the
        // new value in the panel; the same goes for the mode below.
        device.GetLightPanel()->SetBrightness(4);
        NotifyFrom(L"valuechanged", PanelControl(&device, L"deng_light_slider"));
        device.GetLightPanel()->SelectLightMode(mode);
        NotifyFrom(L"itemselect", PanelControl(&device, L"light_combo_modeSelect"));
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(device.GetLightInfo().SelectItem, mode);
    }
    static void SetAudio(CZelvaronUSBDevice& device, const AudioLightRecord& record)
    {
        const std::array<uint32_t, 3> words = AudioRecordWords(record);
        device.SetAudioLightInfo(words[0], words[1], words[2]);
        // Saved before the profile's light is applied, so that this step and a later ReloadProfile
        // both find the new record.
        device.SaveProfile();
        device.ApplyProfileLight();
    }
    // Kind 1 carries a spectrum and kind 2 the screen statistics. The window named in wParam is
    // the main window itself unless a case asks for another. WM_COPYDATA has to be sent, not
    // posted, as the block and its data are only sure to exist during the call.
    LRESULT SendBlock(ULONG_PTR kind, const void* data, DWORD bytes, HWND named = nullptr)
    {
        COPYDATASTRUCT block;
        block.dwData = kind;
        block.cbData = bytes;
        block.lpData = const_cast<void*>(data);
        return Send(WM_COPYDATA, reinterpret_cast<WPARAM>(named != nullptr ? named : window->GetHWND()),
                    reinterpret_cast<LPARAM>(&block));
    }
    void SendSpectrum(const Spectrum& spectrum) { SendBlock(1, spectrum.data(), sizeof spectrum); }
};

// Both ends are included: 0 to 9 fills ten values. The range must lie within the spectrum, as
// nothing checks it.
Spectrum WithBins(int first, int last, int32_t value)
{
    Spectrum spectrum{};
    std::fill(spectrum.begin() + first, spectrum.begin() + last + 1, value);
    return spectrum;
}

// Each producer runs only while a light mode uses it: the screen sampler while a keyboard is in
// the screen-colour mode, the audio capture while a keyboard or a mouse is in its music mode. A
// mode change is handled at once, and a producer stops when its last user leaves.
TEST_F(MusicLightTest, ProducersRunOnlyWhileALightModeUsesThem)
{
    OpenWithAllDevices();
    // Gives the screen sampler first and the audio capture second, after 20 ms of pumping in which
    // a producer can start or stop.
    const auto producers = [&] {
        PumpFor(std::chrono::milliseconds(20));
        return std::pair{window->IsScreenCaptureRunning(), window->IsAudioCaptureRunning()};
    };
    EXPECT_EQ(producers(), std::pair(false, false)) << "the default modes use neither";
    SetMode(*Keyboard(), kKeyboardScreenMode);
    EXPECT_EQ(producers(), std::pair(true, false));
    SetMode(*Keyboard(), kKeyboardMusicMode);
    EXPECT_EQ(producers(), std::pair(false, true));
    // The mouse takes up music before the keyboard leaves it, so the capture has a user all the
    // time.
    SetMode(*Mouse(), kMouseMusicMode);
    SetMode(*Keyboard(), 5);
    EXPECT_EQ(producers(), std::pair(false, true)) << "the mouse still uses the sound";
    SetMode(*Mouse(), 0);
    EXPECT_EQ(producers(), std::pair(false, false));
    SetMode(*Keyboard(), kKeyboardMusicMode);
    // The mode stays at music here; losing the device itself must count as its user leaving.
    keyboard->Unplug(sim::Link::Cable);
    EXPECT_TRUE(PumpUntil([&] { return !window->IsAudioCaptureRunning(); })) << "its only user left";
}

TEST_F(MusicLightTest, EveryThirdSpectrumHandsTheChangeBandsToTheKeyboardAndTheMouse)
{
    OpenWithAllDevices();
    // Modes that leave the band levels to the test: nothing else takes them.
    SetMode(*Keyboard(), 1);
    SetMode(*Mouse(), 1);
    // Taking the bands also empties them, so nothing left over from opening or from the mode
    // change can reach the checks.
    Keyboard()->LightEngine().TakeBands();
    Mouse()->LightEngine().TakeBands();

    // Frames 1 and 2 hand nothing over, though both changed.
    SendSpectrum(WithBins(0, 9, 300));
    SendSpectrum(WithBins(0, 9, 600));
    EXPECT_EQ(Keyboard()->LightEngine().TakeBands(), (std::array<int32_t, 25>{}));
    EXPECT_EQ(Mouse()->LightEngine().TakeBands(), (std::array<int32_t, 9>{}));

    // Frame 3: bins 0-3 changed by 40, bins 5-8 by 100, bin 4 and bin 9 (the unused fifth of each
    // band) by 1000.
    Spectrum third = WithBins(0, 9, 600);
    // Frame 2 had 600 here, so each of the four counted bins differs by 40 and band 0 becomes (40
    // + 40 + 40 + 40) / 4 = 40. Measured against silence it would be 640.
    for (int bin = 0; bin < 4; ++bin)
        third[bin] += 40;
    // These bins fall where the others rose: a change counts by its size, so band 1 is 100 and not
    // -100.
    for (int bin = 5; bin < 9; ++bin)
        third[bin] -= 100;
    third[4] += 1000;
    third[9] += 1000;
    SendSpectrum(third);
    std::array<int32_t, 25> keyboardBands{};
    keyboardBands[0] = 40;
    keyboardBands[1] = 100;
    EXPECT_EQ(Keyboard()->LightEngine().TakeBands(), keyboardBands);
    // The mouse's list starts with band 1.
    std::array<int32_t, 9> mouseBands{};
    // Band 0's 40 has no place in the mouse's list; its index is the keyboard's less one.
    mouseBands[0] = 100;
    EXPECT_EQ(Mouse()->LightEngine().TakeBands(), mouseBands);

    // The same spectrum again changes nothing; frame 6 hands over the change of frame 6 alone.
    SendSpectrum(third);
    SendSpectrum(third);
    Spectrum sixth = third;
    // Bin 10 is the first of band 2, as 10 / 5 = 2. It alone rises, by 8, and over four counted
    // bins that makes 8 / 4 = 2.
    sixth[10] += 8;
    SendSpectrum(sixth);
    keyboardBands = {};
    keyboardBands[2] = 2;
    EXPECT_EQ(Keyboard()->LightEngine().TakeBands(), keyboardBands);
    mouseBands = {};
    // Band 2 again, one place lower in the mouse's list.
    mouseBands[1] = 2;
    EXPECT_EQ(Mouse()->LightEngine().TakeBands(), mouseBands);
}

TEST_F(MusicLightTest, OnlyTheProducersBlocksOfTheirOwnSizeAreTaken)
{
    OpenWithAllDevices();
    // No value is zero, so a block taken by mistake would show in the buffer.
    const Spectrum loud = WithBins(0, 499, 1000);
    // Two values more than a statistics block holds, so that the block of 32 bytes has real data
    // behind it.
    const std::array<int32_t, 8> longStats = {1, 2, 3, 4, 5, 6, 7, 8};
    struct BlockCase {
        const char* label;
        ULONG_PTR kind;
        const void* data;
        DWORD bytes;
        bool otherWindow;
    };
    // A real window, so the block is refused for naming the wrong window and not for a dead
    // handle.
    const HWND other = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    // A spectrum is 500 values of 4 bytes, 2000 in all, and the statistics are 6 values, 24 bytes.
    // The cases miss by a byte or a value, or have the right size with something else wrong.
    const BlockCase cases[] = {
        {"spectrum one byte short", 1, loud.data(), 1999, false},
        {"spectrum one value long", 1, loud.data(), 2004, false},
        {"spectrum without data", 1, nullptr, 2000, false},
        {"spectrum naming another window", 1, loud.data(), 2000, true},
        {"spectrum as kind 3", 3, loud.data(), 2000, false},
        {"statistics too long", 2, longStats.data(), 32, false},
        {"statistics too short", 2, longStats.data(), 20, false},
    };
    for (const BlockCase& block : cases) {
        SCOPED_TRACE(block.label);
        SendBlock(block.kind, block.data, block.bytes, block.otherWindow ? other : nullptr);
        // The default light modes run no producer, so only the block under test could have filled
        // these buffers.
        EXPECT_EQ(window->SpectrumBuffer(), Spectrum{});
        EXPECT_EQ(window->ScreenColorBuffer(), (std::array<int32_t, 6>{}));
    }
    DestroyWindow(other);
    // The same array cut to 24 bytes is taken, which shows that the refusals above were about the
    // size.
    SendBlock(2, longStats.data(), 24);
    EXPECT_EQ(window->ScreenColorBuffer(), (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    SendSpectrum(loud);
    EXPECT_EQ(window->SpectrumBuffer(), loud);
}

TEST_F(MusicLightTest, ScreenStatisticsColourTheKeyboardsFrames)
{
    OpenWithAllDevices();
    SetMode(*Keyboard(), kKeyboardScreenMode);
    const std::array<int32_t, 6> stats = {200, 40, 10, 5, 5, 5};
    // Sends the block again on every poll, because the screen sampler runs in this mode too and
    // its own blocks may replace the test's. At full brightness 200, 40 and 10 are expected as
    // 199, 39 and 9, give or take 1.
    const auto shows = [&] {
        SendBlock(2, stats.data(), sizeof stats);
        return KeyboardFrameShows(200, 40, 10);
    };
    EXPECT_TRUE(PumpUntil(shows)) << "the keyboard never streamed the screen's colour";
}

TEST_F(MusicLightTest, MusicFollowsTheChangeOfTheSpectrumIntoTheKeyboardsFrames)
{
    OpenWithAllDevices();
    // The bar style: a loud band lights its column in the foreground colour, silence shows the
    // background colour.
    AudioLightRecord audio;
    audio.AudioMode = 0;
    audio.FgColorR = 255;
    audio.BkColorB = 255;
    audio.ColorTypeFlags = 1;
    // The record is in place before the music mode starts, so the first music frames already use
    // these colours.
    SetAudio(*Keyboard(), audio);
    SetMode(*Keyboard(), kKeyboardMusicMode);
    const auto framesShow = [&](int red, int blue) { return KeyboardFrameShows(red, 0, blue); };
    const Spectrum quiet{};
    EXPECT_TRUE(PumpUntil([&] { SendSpectrum(quiet); return framesShow(0, 255); })) << "no background in silence";
    int turn = 0;
    const Spectrum loud = WithBins(1, 499, 8192);
    EXPECT_TRUE(PumpUntil([&] {
        // Bands carry the change between spectra, so a steady loud sound would soon count as
        // silence. Odd turns are loud and even ones quiet, so each spectrum differs from the one
        // before it, whichever of them is handed over.
        SendSpectrum(++turn % 2 != 0 ? loud : quiet);
        return framesShow(255, 0);
    })) << "the changing sound never lit a key";
}

TEST_F(MusicLightTest, MusicLightControlsChangeTheRecordOfTheKeyboardAndTheMouse)
{
    OpenWithAllDevices();
    struct ControlCase {
        const char* label;
        const wchar_t* type;
        const wchar_t* control;
        AudioLightRecord start;
        const wchar_t* typed;   // the edit's new text, or null
        int row;                // the combo's new row, or -1
        std::function<void(AudioLightRecord&)> expect;
    };
    // With ColorTypeFlags at 1 the controls change the foreground; the other record leaves it at
    // its default and they change the background. The remaining fields start at values that a case
    // must either clear, such as SevenColorFlags, or leave alone, such as the background's 9
    // during a foreground edit.
    AudioLightRecord foreground;
    foreground.ColorTypeFlags = 1;
    foreground.SevenColorFlags = 1;
    foreground.BkColorR = 9;
    AudioLightRecord background;
    background.BkColorG = 77;
    // Each expect names just the fields its control may touch. A typed 300 is stored as 255, the
    // top of the range.
    const ControlCase controls[] = {
        {"colour option into the foreground", L"click", L"audiocolor_option_1", foreground, nullptr, -1,
         [](AudioLightRecord& r) { r.FgColorR = 0, r.FgColorG = 255, r.FgColorB = 0, r.SevenColorFlags = 0; }},
        {"colour option into the background", L"click", L"audiocolor_option_2", background, nullptr, -1,
         [](AudioLightRecord& r) { r.BkColorR = 0, r.BkColorG = 0, r.BkColorB = 255; }},
        {"red edit of the foreground", L"killfocus", L"deng_audioedit_R", foreground, L"120", -1,
         [](AudioLightRecord& r) { r.FgColorR = 120, r.SevenColorFlags = 0; }},
        {"blue edit of the background", L"killfocus", L"deng_audioedit_B", background, L"300", -1,
         [](AudioLightRecord& r) { r.BkColorB = 255; }},
        {"background cleared", L"click", L"Close_bkColor_btn", foreground, nullptr, -1,
         [](AudioLightRecord& r) { r.BkColorR = r.BkColorG = r.BkColorB = 0; }},
        {"style chosen", L"itemselect", L"light_combo_audiomodeSelect", background, nullptr, 4,
         [](AudioLightRecord& r) { r.AudioMode = 4; }},
    };
    // The casts bring both pointers to one type, which the braced list needs.
    for (CZelvaronUSBDevice* device : {static_cast<CZelvaronUSBDevice*>(Keyboard()), static_cast<CZelvaronUSBDevice*>(Mouse())}) {
        MakeCurrent(device);
        for (const ControlCase& control : controls) {
            SCOPED_TRACE(std::string(device == Keyboard() ? "keyboard " : "mouse ") + control.label);
            SetAudio(*device, control.start);
            CControlUI* sender = PanelControl(device, control.control);
            // The control gets its new text or row before the notification, as the user's input
            // would have left it.
            if (control.typed != nullptr)
                sender->SetText(control.typed);
            if (control.row >= 0)
                static_cast<CComboUI*>(sender)->SelectItem(control.row, false, false);
            // Taken before the notification, so that the expected record is the starting one with
            // only the case's own changes.
            AudioLightRecord expected = device->GetAudioLightInfo(1);
            control.expect(expected);
            NotifyFrom(control.type, sender);
            const AudioLightRecord stored = device->GetAudioLightInfo(0);
            // Compares the whole record, so a control that also disturbs an unrelated field fails
            // here.
            EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0);
            // Saved: a reload of the profile brings the same record back.
            device->ReloadProfile();
            const AudioLightRecord reloaded = device->GetAudioLightInfo(0);
            EXPECT_EQ(std::memcmp(&reloaded, &expected, sizeof reloaded), 0);
        }
    }
}

TEST_F(MusicLightTest, MusicColourEditsAreClampedAndShown)
{
    OpenWithAllDevices();
    CZelvaronUSBDevice* device = MakeCurrent(Keyboard());
    CLightControlUI& panel = *device->GetLightPanel();
    CControlUI* green = PanelControl(device, L"deng_audioedit_G");
    AudioLightRecord foreground;
    // Points the edit at the foreground, so the result is looked for in FgColorG.
    foreground.ColorTypeFlags = 1;
    struct EditCase {
        const wchar_t* typed;
        uint8_t stored;
        const wchar_t* shown;
    };
    // Below the range gives 0, above it 255, and an empty edit counts as 0.
    const EditCase edits[] = {{L"-5", 0, L"0"}, {L"300", 255, L"255"}, {L"", 0, L"0"}, {L"42", 42, L"42"}};
    for (const EditCase& edit : edits) {
        SCOPED_TRACE(win::WideToUtf8(edit.typed));
        // Puts the record back each time, so no case builds on the colour the last one stored.
        SetAudio(*device, foreground);
        green->SetText(edit.typed);
        NotifyFrom(L"killfocus", green);
        EXPECT_EQ(device->GetAudioLightInfo(0).FgColorG, edit.stored);
        // The edit must show the stored value rather than what was typed: after 300 it reads 255.
        EXPECT_EQ(panel.GetAudioRgbText(1), CDuiString(edit.shown));
    }
}

}  // namespace
