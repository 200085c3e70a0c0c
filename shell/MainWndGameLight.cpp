// The game-event light: another program shows a light mode on the current device, and the device's
// own mode returns five seconds after the last event.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/LightControlUI.h"
#include "platform/win/Timer.h"
#include "shell/LightRecordWords.h"
#include "shell/MainWnd.h"

namespace {

constexpr UINT kGameLightMs = 5000;

void SetRecord(CZelvaronUSBDevice& device, const LightInfoRecord& record)
{
    const std::array<uint32_t, 4> words = LightRecordWords(record);
    device.SetLightInfo(words[0], words[1], words[2], words[3]);
}

// The temporary mode goes to the device and its light engine, never into the saved profile. Both
// read it from the profile, so it is there only while they do: a save while it shows writes the
// profile's own record. The light engine keeps the mode shown (the base's setter leaves the profile).
void ShowMode(CZelvaronUSBDevice& device, const LightInfoRecord& shown, const LightInfoRecord& own, int width,
              int height)
{
    SetRecord(device, shown);
    device.ApplyProfileLight();
    device.WriteDeviceRecord(0, 0, 1, width, height);
    SetRecord(device, own);
    const std::array<uint32_t, 4> words = LightRecordWords(shown);
    device.CZelvaronUSBDevice::SetLightInfo(words[0], words[1], words[2], words[3]);
}

}  // namespace

void CMainWnd::OnGameEvent(WPARAM wParam, LPARAM lParam)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    const auto mode = static_cast<uint8_t>(lParam);
    // A message that would change nothing arms no restore.
    if (panel == nullptr || wParam > 2 || !panel->IsLightModeVisible(mode))
        return;
    // A run of events on another device first gives the earlier one its own mode back.
    if (gameLight_ && !(gameLight_->device == device->GetDeviceId()))
        RestoreDeviceLight();
    // An event that only changes the mode of a run has no run to change without a start: it would
    // leave a mode to return to that the user never chose.
    if (wParam != 0 && !gameLight_)
        return;
    device->CommandChannel().SetLightSync(0);
    panel->SelectLightMode(mode);
    LightInfoRecord record = device->GetLightInfo();
    const LightInfoRecord own = gameLight_ ? gameLight_->own : record;
    if (wParam == 0)
        record.OldLedmode = record.SelectItem == 0 || record.SelectItem > 20 ? 1 : record.SelectItem;
    // An event of a run changes the mode shown, never the one to return to.
    if (wParam == 0)
        gameLight_ = GameLight{device->GetDeviceId(), record.OldLedmode, own};
    record.SelectItem = mode;
    ShowMode(*device, record, own, screenWidth_, screenHeight_);
    ::SetTimer(m_hWnd, kGameLightTimer, kGameLightMs, nullptr);
}

void CMainWnd::RestoreDeviceLight()
{
    if (!gameLight_)
        return;
    const GameLight game = *gameLight_;
    gameLight_.reset();
    CZelvaronUSBDevice* device = FindDevice(game.device);
    if (device == nullptr)
        return;
    device->CommandChannel().SetLightSync(0);
    if (CLightControlUI* panel = device->GetLightPanel(); panel != nullptr)
        panel->SelectLightMode(game.mode);
    LightInfoRecord record = device->GetLightInfo();
    record.SelectItem = record.OldLedmode = game.mode;
    StoreLightRecord(*device, record);
}
