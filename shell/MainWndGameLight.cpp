// The game-event light: another program shows a light mode on the current device, and the device's
// own mode returns five seconds after the last event.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/LightControlUI.h"
#include "platform/win/Timer.h"
#include "shell/LightRecordWords.h"
#include "shell/MainWnd.h"

namespace {

constexpr UINT kGameLightMs = 5000;

// The temporary mode goes to the device and its light engine, never into the saved profile.
void ShowMode(CZelvaronUSBDevice& device, const LightInfoRecord& record, int width, int height)
{
    const std::array<uint32_t, 4> words = LightRecordWords(record);
    device.SetLightInfo(words[0], words[1], words[2], words[3]);
    device.ApplyProfileLight();
    device.WriteDeviceRecord(0, 0, 1, width, height);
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
    device->CommandChannel().SetLightSync(0);
    panel->SelectLightMode(mode);
    LightInfoRecord record = device->GetLightInfo();
    if (wParam == 0)
        record.OldLedmode = record.SelectItem == 0 || record.SelectItem > 20 ? 1 : record.SelectItem;
    // An event of a run changes the mode shown, never the one to return to.
    if (wParam == 0 || !gameLight_)
        gameLight_ = GameLight{device->GetDeviceId(), record.OldLedmode};
    record.SelectItem = mode;
    ShowMode(*device, record, screenWidth_, screenHeight_);
    ::SetTimer(m_hWnd, kGameLightTimer, kGameLightMs, nullptr);
}

void CMainWnd::RestoreDeviceLight()
{
    if (!gameLight_)
        return;
    const GameLight game = *gameLight_;
    gameLight_.reset();
    CZelvaronUSBDevice* device = nullptr;
    for (const auto* list : {&Keyboards(), &Mice(), &MousePads(), &Headsets()})
        for (CZelvaronUSBDevice* candidate : *list)
            if (candidate->GetDeviceId() == game.device)
                device = candidate;
    if (device == nullptr)
        return;
    device->CommandChannel().SetLightSync(0);
    LightInfoRecord record = device->GetLightInfo();
    if (CLightControlUI* panel = device->GetLightPanel(); panel != nullptr)
        panel->SelectLightMode(game.mode);
    record.SelectItem = record.OldLedmode = game.mode;
    StoreLightRecord(*device, record);
}
