// Music and screen light: the capture producers feed the current keyboard and mouse, the
// lighting panel's music-light controls reach the device, and the styles live in "AudioFile.json".
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "capture/AudioRecorImpl.h"
#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/LightControlUI.h"
#include "platform/win/FileAside.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "profile/JsonFile.h"
#include "shell/windows/DataFolders.h"
#include "shell/LightRecordWords.h"
#include "shell/MainWnd.h"
#include "shell/windows/MusicWnd.h"

namespace {

// Starts and stops sound and screen capture as the devices need it, hands the captured data to the
// selected keyboard and mouse, and applies and stores the music-light settings. Captured blocks
// enter at ReceiveCaptureData, which copies them into spectrum_ or screenStats_ and calls the
// matching handler. The panel's colour controls all pass through ChangeAudioLight. The styles stay
// in audioDocument_, the "Device" part of the file, between LoadAudioFile and SaveAudioFile.
// UpdateCaptureUse does nothing until RegisterAudioCapture has run.
constexpr const wchar_t* kAudioFileName = L"AudioFile.json";
// The third spectrum since the last hand-over is the one handed over.
constexpr int kFramesPerHandOver = 2;
// A band covers five spectrum values, so the keyboard's 25 bands reach into the first 125 and
// kSpectrumValues must not be smaller.
constexpr int kKeyboardBands = 25;
constexpr int kMouseBands = 10;
// These are compared with the selected light mode of a device to tell whether it needs a capture.
constexpr uint8_t kKeyboardMusicMode = 29;
constexpr uint8_t kKeyboardScreenMode = 30;
constexpr uint8_t kMouseMusicMode = 11;

// Band b: the mean of the first four of its five changes.
int32_t BandLevel(const std::array<int32_t, CMainWnd::kSpectrumValues>& change, int band)
{
    // Band 2 starts at value 10 and averages values 10 to 13, leaving 14 out. Changes of 8, 4, 0
    // and 4 give 16 / 4 = 4, and fractions are cut off.
    const int first = 5 * band;
    return (change[first] + change[first + 1] + change[first + 2] + change[first + 3]) / 4;
}

CZelvaronUSBDevice* DeviceAt(const std::vector<CZelvaronUSBDevice*>& list, int index)
{
    // The sign is tested before the cast, because -1 as an unsigned size would be a huge number.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : nullptr;
}

// "Device" of a document that read; null otherwise.
Json::Value DeviceMember(const Json::Value& document)
{
    return document.isObject() && document.isMember("Device") ? document["Device"] : Json::Value();
}

Json::Value ReadDefaultAudioFile() { return CJsonFile::ReadJson(GetDefaultDataFolder() + L"AudioFile" + L".json"); }

// A file about to be replaced because it did not read is kept beside it, so nothing of it is lost.
void KeepUnreadable(const CDuiString& path) { win::KeepFileAside(win::WideToUtf8(path.str()), ".bak", win::Aside::Move); }

void SetColour(AudioLightRecord& record, DWORD colour, bool clearSevenColours)
{
    // The colour is laid out as 0xRRGGBB, so 0xFF8000 gives 255, 128 and 0. This is the reverse of
    // the red and blue order in a COLORREF.
    const auto red = static_cast<uint8_t>(colour >> 16);
    const auto green = static_cast<uint8_t>(colour >> 8);
    const auto blue = static_cast<uint8_t>(colour);
    // Zero selects the background colour, and the seven-colour flags are then left alone.
    if (record.ColorTypeFlags == 0) {
        record.BkColorR = red, record.BkColorG = green, record.BkColorB = blue;
        return;
    }
    // Has to be worked out before the next line overwrites the old colour.
    const bool changed = record.FgColorR != red || record.FgColorG != green || record.FgColorB != blue;
    record.FgColorR = red, record.FgColorG = green, record.FgColorB = blue;
    if (changed || clearSevenColours)
        record.SevenColorFlags = 0;
}

}  // namespace

void CMainWnd::RegisterAudioCapture()
{
    CSingleton<CAudioRecorImpl>::GetInstance()->Command(kCaptureCommandMagic, kCaptureSetTarget,
                                                        reinterpret_cast<UINT_PTR>(m_hWnd));
    // Must be set before the call below, which returns at once while it is false.
    captureRegistered_ = true;
    UpdateCaptureUse();
}

void CMainWnd::UpdateCaptureUse()
{
    if (!captureRegistered_)
        return;
    const auto inMode = [](const std::vector<CZelvaronUSBDevice*>& list, int mode) {
        return std::any_of(list.begin(), list.end(), [mode](CZelvaronUSBDevice* device) {
            // A device whose channel is not open does not keep a capture running, whatever its
            // mode.
            return device->CommandChannel().IsOpen() != 0 && device->GetLightInfo().SelectItem == mode;
        });
    };
    const bool screen = inMode(Keyboards(), kKeyboardScreenMode);
    // The open music window counts as a user of the sound capture even when no device is in a
    // music mode.
    const bool audio =
        musicWindow_ != nullptr || inMode(Keyboards(), kKeyboardMusicMode) || inMode(Mice(), kMouseMusicMode);
    // The flags change first: a start sends this window a notice, whose handling looks again.
    CAudioRecorImpl* capture = CSingleton<CAudioRecorImpl>::GetInstance();
    // The exchange yields the old state, so a command goes out only on a change: from false to
    // true starts the capture, from true to true sends nothing.
    if (std::exchange(screenCapture_, screen) != screen)
        capture->Command(kCaptureCommandMagic, screen ? kCaptureStartScreen : kCaptureStopScreen, 0);
    if (std::exchange(audioCapture_, audio) != audio)
        capture->Command(kCaptureCommandMagic, audio ? kCaptureStartAudio : kCaptureStopAudio, 0);
}

void CMainWnd::ReceiveCaptureData(WPARAM wParam, LPARAM lParam)
{
    // The producers name this window in wParam; a block of any other size is not theirs.
    const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (block == nullptr || block->lpData == nullptr || reinterpret_cast<HWND>(wParam) != m_hWnd)
        return;
    // The exact size makes the copy fill the array and no more. The data is copied because a
    // WM_COPYDATA block is valid only while the message is handled.
    if (block->dwData == COPYDATA_SPECTRUM_FRAME && block->cbData == sizeof spectrum_) {
        std::memcpy(spectrum_.data(), block->lpData, sizeof spectrum_);
        OnSpectrumData();
    } else if (block->dwData == COPYDATA_SCREEN_COLOR_STATS && block->cbData == sizeof screenStats_) {
        std::memcpy(screenStats_.data(), block->lpData, sizeof screenStats_);
        OnScreenColorData();
    }
}

void CMainWnd::OnSpectrumData()
{
    ++keyboardFrames_;
    ++mouseFrames_;
    std::array<int32_t, kSpectrumValues> change{};
    // The devices get the change since the last frame and not the level itself, so a loud but
    // steady spectrum gives zeros.
    for (int i = 0; i < kSpectrumValues; ++i)
        change[i] = std::abs(spectrum_[i] - previousSpectrum_[i]);
    // Updated on every frame, including those not handed over, so a hand-over shows the change
    // from the frame just before it.
    previousSpectrum_ = spectrum_;
    for (int slot = 0; slot < GetSlotCount(); ++slot) {
        const std::uint16_t kind = GetSlot(slot).Kind;
        std::array<int32_t, kSpectrumValues> levels{};
        if (kind == kKindKeyboard || kind == kKindKeyboardReceiver) {
            // The counter reads 1, 2 and 3 on successive frames, and only 3 passes.
            if (keyboardFrames_ <= kFramesPerHandOver)
                continue;
            // Reset within the loop, so a second keyboard or receiver slot is skipped in the same
            // frame. The data goes to the selected keyboard and not to the slot's own, so once is
            // enough.
            keyboardFrames_ = 0;
            for (int band = 0; band < kKeyboardBands; ++band)
                levels[band] = BandLevel(change, band);
            // The whole array is passed. Values past the last band stay zero.
            if (CZelvaronUSBDevice* keyboard = DeviceAt(Keyboards(), GetSelectedKeyboardIndex()); keyboard != nullptr)
                keyboard->SetAudioSpectrum(levels.data(), kSpectrumValues);
        } else if (kind == kKindMouse || kind == kKindMouseReceiver) {
            if (mouseFrames_ <= kFramesPerHandOver)
                continue;
            mouseFrames_ = 0;
            // The mouse starts at band 1.
            for (int band = 1; band < kMouseBands; ++band)
                levels[band - 1] = BandLevel(change, band);
            if (CZelvaronUSBDevice* mouse = DeviceAt(Mice(), GetSelectedMouseIndex()); mouse != nullptr)
                mouse->SetAudioSpectrum(levels.data(), kSpectrumValues);
        }
    }
}

void CMainWnd::OnScreenColorData()
{
    // Passed on with every block, without the frame count used for sound, and to the keyboard
    // only.
    if (CZelvaronUSBDevice* keyboard = DeviceAt(Keyboards(), GetSelectedKeyboardIndex()); keyboard != nullptr)
        keyboard->SetScreenColor(screenStats_.data(), kScreenStatValues);
}

template <typename Change>
void CMainWnd::ChangeAudioLight(int takeButtonColour, Change change)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr)
        return;
    // A copy is changed, and the device sees it only through SetAudioLightInfo. The profile is
    // then saved before the light is applied.
    AudioLightRecord record = device->GetAudioLightInfo(takeButtonColour);
    change(*device, record);
    const std::array<uint32_t, 3> words = AudioRecordWords(record);
    device->SetAudioLightInfo(words[0], words[1], words[2]);
    device->SaveProfile();
    device->ApplyProfileLight();
}

void CMainWnd::OnAudioLightModeSelect()
{
    // The empty change still runs the full round of reading, storing, saving and applying.
    ChangeAudioLight(1, [](CZelvaronUSBDevice&, AudioLightRecord&) {});
}

void CMainWnd::OnAudioColorLayerCheck()
{
    ChangeAudioLight(0, [](CZelvaronUSBDevice&, AudioLightRecord&) {});
}

void CMainWnd::OnAudioPaletteColor()
{
    ChangeAudioLight(1, [](CZelvaronUSBDevice& device, AudioLightRecord& record) {
        // Without a panel the record is stored back as it was read.
        if (CLightControlUI* panel = device.GetLightPanel(); panel != nullptr)
            SetColour(record, panel->GetAudioPaletteColor(), false);
    });
}

void CMainWnd::OnAudioColorOption(int number)
{
    ChangeAudioLight(1, [number](CZelvaronUSBDevice& device, AudioLightRecord& record) {
        // Passing true clears the seven-colour flags even when the picked colour equals the
        // present foreground, which a palette colour does not do.
        if (CLightControlUI* panel = device.GetLightPanel(); panel != nullptr)
            SetColour(record, panel->GetLightAudioColor(number), true);
    });
}

void CMainWnd::OnAudioRgbEdit(int channel)
{
    ChangeAudioLight(0, [channel](CZelvaronUSBDevice& device, AudioLightRecord& record) {
        CLightControlUI* panel = device.GetLightPanel();
        // A channel outside 0 to 2 would index past the arrays below, so the record is left
        // unchanged.
        if (panel == nullptr || channel < 0 || channel > 2)
            return;
        // Clamped to 0-255 and shown so in the edit, as the light colour edits are.
        const auto value = static_cast<uint8_t>(panel->ReadAudioRgbEdit(channel));
        if (record.ColorTypeFlags != 0) {
            // Channel 1 with a value of 200 sets green alone and keeps red and blue.
            uint8_t* foreground[3] = {&record.FgColorR, &record.FgColorG, &record.FgColorB};
            *foreground[channel] = value;
            record.SevenColorFlags = 0;
        } else {
            uint8_t* background[3] = {&record.BkColorR, &record.BkColorG, &record.BkColorB};
            *background[channel] = value;
        }
    });
}

void CMainWnd::ClearAudioBackgroundColor()
{
    ChangeAudioLight(1, [](CZelvaronUSBDevice&, AudioLightRecord& record) {
        // Clears the background whichever colour the type flags select, and leaves the foreground
        // untouched.
        record.BkColorR = record.BkColorG = record.BkColorB = 0;
    });
}

void CMainWnd::LoadAudioFile()
{
    const CDuiString path = GetUserDataFolder() + kAudioFileName;
    audioDocument_ = DeviceMember(CJsonFile::ReadJson(path));
    SetAudioFilePath(path);
    // Null both when the file did not read and when it has no "Device" member.
    if (audioDocument_.isNull()) {
        // The user's file is replaced only by a default that read, and is kept when it did not.
        const Json::Value defaults = ReadDefaultAudioFile();
        if (!defaults.isNull()) {
            // Moves the old file away, so it has to come before the write to the same path.
            KeepUnreadable(path);
            CJsonFile::WriteJson(path, defaults);
        }
        // Without defaults this stays null, and SaveAudioLightInfo later starts a new object.
        audioDocument_ = DeviceMember(defaults);
    }
    SendAudioStyleColor(LoadAudioLightInfo());
}

AudioLightInfo CMainWnd::LoadAudioLightInfo()
{
    audioLightInfo_ = ReadAudioLightInfo(audioDocument_);
    return audioLightInfo_;
}

void CMainWnd::SaveAudioLightInfo(const AudioLightInfo& info)
{
    audioLightInfo_ = info;
    // JsonCpp allows a named member only on an object or null, so a value of another type is
    // replaced before the assignment.
    if (!audioDocument_.isObject())
        audioDocument_ = Json::Value(Json::objectValue);
    // Changes the document in memory only. SaveAudioFile writes it out.
    audioDocument_["AudioLightInfo"] = AudioLightInfoJson(info);
}

void CMainWnd::ResetAudioFile()
{
    const Json::Value defaults = ReadDefaultAudioFile();
    // When the defaults do not read, the file stays as it is, though the document in memory is
    // still reset.
    if (!defaults.isNull())
        CJsonFile::WriteJson(audioFilePath_, defaults);
    audioDocument_ = DeviceMember(defaults);
    LoadAudioLightInfo();
}

// No window of this platform takes the selected style's colour: it is sent nowhere.
void CMainWnd::SendAudioStyleColor(const AudioLightInfo&) {}

void CMainWnd::SetAudioFilePath(const CDuiString& path)
{
    // An empty path keeps the one set before.
    if (!path.IsEmpty())
        audioFilePath_ = path;
}

void CMainWnd::SaveAudioFile() { WriteAudioFileDevice(Json::Value(audioDocument_), audioFilePath_); }

void CMainWnd::WriteAudioFileDevice(const Json::Value& value, const CDuiString& path)
{
    if (path.IsEmpty())
        return;
    // The file is read again so that members beside "Device" survive the write.
    Json::Value document = CJsonFile::ReadJson(path);
    if (!document.isObject()) {
        // The unreadable file is moved aside first, and the new one then holds "Device" alone.
        KeepUnreadable(path);
        document = Json::Value(Json::objectValue);
    }
    document["Device"] = value;
    CJsonFile::WriteJson(path, document);
}

void CMainWnd::OpenMusicSettings()
{
    // The modal loop still dispatches messages, so this can be reached again while the window is
    // open.
    if (musicWindow_ != nullptr)
        return;
    MusicWnd styles;
    // Shown by its modal loop once centred, so that it opens where it stays.
    musicWindow_ = styles.Create(m_hWnd, L"  ", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 369, 276);
    if (musicWindow_ == nullptr)
        return;
    // With musicWindow_ set, this starts the sound capture for as long as the window is shown.
    UpdateCaptureUse();
    styles.SetDPI(dpi_);
    styles.SetAudioLightInfo(LoadAudioLightInfo());
    styles.CenterWindow();
    const UINT result = styles.ShowModal();
    // Cleared before the update, which then stops the sound capture unless a device still needs
    // it.
    musicWindow_ = nullptr;
    UpdateCaptureUse();
    // Any result but 1 drops the edits, and the document and file stay unchanged.
    if (result != 1)
        return;
    // The window object is local to this method, so its settings can still be read after the loop
    // has ended.
    const AudioLightInfo info = styles.GetAudioLightInfo();
    SendAudioStyleColor(info);
    SaveAudioLightInfo(info);
    SaveAudioFile();
}
