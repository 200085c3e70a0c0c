// The lighting forwarders of the current device's lighting panel, the same light on every device,
// and the light-control switch.
#include <array>
#include <optional>

#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/DebugLog.h"
#include "platform/win/RegisteredMessage.h"
#include "shell/LightRecordWords.h"
#include "shell/MainWnd.h"

namespace {

// A change on the lighting panel goes into a copy of the device's light record, and
// StoreLightRecord stores, saves and sends that copy. Handlers that give the device a light of its
// own also clear its sync flag, which takes it out of the light-sync thread's broadcast. The
// common light works the other way: the current device's record becomes the shared state, its mode
// is translated for each kind through the tables of mode pairs, and the open devices get the flag.
// Separately, the light-control switch is kept in lightControl_ and announced to other programs.
struct ModePair {
    uint8_t deviceMode;
    uint8_t commonMode;
};

// A device's light mode for each common mode, by kind; the same pairs read backwards translate a
// device's mode into the common one.
constexpr std::array<ModePair, 5> kKeyboardModes = {{{5, 0}, {6, 1}, {23, 2}, {4, 3}, {19, 4}}};
// Mode numbers mean different things by kind: 4 is common mode 2 on a mouse but common mode 3 on a
// keyboard. A device mode must therefore go through the common one before it reaches another kind.
constexpr std::array<ModePair, 5> kMouseModes = {{{2, 0}, {3, 1}, {4, 2}, {1, 3}, {10, 4}}};
constexpr std::array<ModePair, 5> kPadModes = {{{2, 0}, {3, 1}, {4, 2}, {1, 3}, {8, 4}}};

// Headsets share the mouse pad table. An unknown kind gives null, which the caller has to test.
const std::array<ModePair, 5>* ModesOfKind(int kind)
{
    switch (kind) {
    case kKindKeyboard: return &kKeyboardModes;
    case kKindMouse: return &kMouseModes;
    case kKindMousePad:
    case kKindHeadset: return &kPadModes;
    default: return nullptr;
    }
}

// The result is optional because 0 is itself a common mode and could not signal a mode without a
// counterpart.
std::optional<uint8_t> CommonModeOf(const std::array<ModePair, 5>& modes, uint8_t deviceMode)
{
    for (const ModePair& pair : modes)
        if (pair.deviceMode == deviceMode)
            return pair.commonMode;
    return std::nullopt;
}

// The 0 at the end is reached only for a common mode outside 0 to 4, as each table covers those
// five.
uint8_t DeviceModeOf(const std::array<ModePair, 5>& modes, uint8_t commonMode)
{
    for (const ModePair& pair : modes)
        if (pair.commonMode == commonMode)
            return pair.deviceMode;
    return 0;
}

// The device's page shows the tick of "Same on all devices" as given, but the option clicked,
// which ticks itself after its click is told.
void ShowSameModeTick(CPaintManagerUI& pm, CZelvaronUSBDevice& device, const CControlUI* clicked, bool on)
{
    auto* tick = dynamic_cast<COptionUI*>(pm.FindSubControlByName(device.GetLightPanel(), L"deng_same_mode"));
    if (tick != nullptr && tick != clicked)
        tick->Selected(on, false);
}

CDuiString Decimal(int value)
{
    CDuiString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

// The record is set on the device first, because the calls after it are given no record: saving
// before that would keep the previous light. With applyLight false the profile is still saved and
// the device record still written, and only ApplyProfileLight is left out.
void CMainWnd::StoreLightRecord(CZelvaronUSBDevice& device, const LightInfoRecord& record, bool applyLight)
{
    const std::array<uint32_t, 4> words = LightRecordWords(record);
    if (win::DebugOn(win::DebugChannel::Light))
        win::DebugPrint(win::DebugChannel::Light, "%ls: mode %u, brightness %u, speed %u, colour %u/%u/%u",
                        device.GetClass(), record.SelectItem, record.Light, record.Speed, record.Red, record.Green,
                        record.Blue);
    device.SetLightInfo(words[0], words[1], words[2], words[3]);
    device.SaveProfile();
    if (applyLight)
        device.ApplyProfileLight();
    device.WriteDeviceRecord(0, 0, 1, screenWidth_, screenHeight_);
}

void CMainWnd::OnLightModeSelect()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    if (panel == nullptr)
        return;
    const int mode = panel->GetLightMode();
    device->CommandChannel().SetLightSync(0);
    panel->SelectLightMode(mode);
    // The whole record is fetched and one field replaced, so that brightness, speed, colour and
    // the rest survive the store. The handlers below work in the same way.
    LightInfoRecord record = device->GetLightInfo();
    record.SelectItem = static_cast<uint8_t>(mode);
    StoreLightRecord(*device, record);
}

void CMainWnd::OnLightBrightnessChanged()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    if (panel == nullptr)
        return;
    const int value = panel->GetBrightness();
    device->CommandChannel().SetLightSync(0);
    panel->SetBrightness(value);
    LightInfoRecord record = device->GetLightInfo();
    // The record keeps eight bits: 255 fits, while 256 would be stored as 0.
    record.Light = static_cast<uint8_t>(value);
    StoreLightRecord(*device, record);
}

void CMainWnd::OnLightSpeedChanged()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    if (panel == nullptr)
        return;
    const int value = panel->GetSpeed();
    device->CommandChannel().SetLightSync(0);
    panel->SetSpeed(value);
    LightInfoRecord record = device->GetLightInfo();
    record.Speed = static_cast<uint8_t>(value);
    StoreLightRecord(*device, record);
}

void CMainWnd::OnLightDirectionCheck(int direction)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    if (panel == nullptr)
        return;
    device->CommandChannel().SetLightSync(0);
    panel->SetDirection(direction);
    LightInfoRecord record = device->GetLightInfo();
    // The direction comes from the caller, not from the panel, and is held in the record's Fx
    // field.
    record.Fx = static_cast<uint8_t>(direction);
    StoreLightRecord(*device, record);
}

void CMainWnd::OnLight7ColorCheck()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    if (panel == nullptr)
        return;
    const int on = panel->IsSevenColor();
    device->CommandChannel().SetLightSync(0);
    panel->SetSevenColor(on);
    LightInfoRecord record = device->GetLightInfo();
    record.MultiColor = static_cast<uint8_t>(on);
    StoreLightRecord(*device, record);
}

void CMainWnd::OnZZCCModeSelect()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || device->GetDeviceKind() != kKindKeyboard || device->GetLightPanel() == nullptr)
        return;
    CLightControlUI* panel = device->GetLightPanel();
    const int mode = panel->GetZZCCMode();
    // The sync flag is left as it is here, unlike in the handlers above.
    panel->SelectZZCCMode(mode);
    LightInfoRecord record = device->GetLightInfo();
    record.ZZCCLedMode = static_cast<uint8_t>(mode);
    StoreLightRecord(*device, record);
}

void CMainWnd::OnLightCustomModeSelect()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    auto* keyboard = device != nullptr && device->GetDeviceKind() == kKindKeyboard
                         ? dynamic_cast<CZelvaronKeyboardDevice*>(device)
                         : nullptr;
    // Both the kind and the class must match, since the calls below exist on the keyboard class.
    if (keyboard == nullptr || keyboard->GetLightPanel() == nullptr)
        return;
    const int group = keyboard->GetLightPanel()->GetCustomMode();
    keyboard->SetCustomColorGroup(group);
    LightInfoRecord record = keyboard->GetLightInfo();
    record.CustomGroup = static_cast<uint8_t>(group);
    // The light is not applied at this point. ReloadCustomColorGroup follows once the record with
    // the new group is stored and saved.
    StoreLightRecord(*keyboard, record, false);
    keyboard->ReloadCustomColorGroup();
}

void CMainWnd::ApplyLightColour(DWORD colour, bool setPalette)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    if (panel == nullptr)
        return;
    // A colour picked is the device's own, however it was picked: the device leaves the common
    // light to show it, the others keep it.
    device->CommandChannel().SetLightSync(0);
    LightInfoRecord record = device->GetLightInfo();
    // Each cast keeps the lowest byte, which also drops the alpha: 0xFF804020 gives red 0x80,
    // green 0x40 and blue 0x20, or 128, 64 and 32.
    record.Red = static_cast<uint8_t>(colour >> 16);
    record.Green = static_cast<uint8_t>(colour >> 8);
    record.Blue = static_cast<uint8_t>(colour);
    // A single colour and the seven-colour setting exclude each other, so the flag is cleared in
    // the record here and on the panel below.
    record.MultiColor = 0;
    StoreLightRecord(*device, record);
    // The marked keys are passed on without a colour, so the new one has to be in the device's
    // record before this call.
    ColourMarkedKeys();
    panel->SetRedText(Decimal(record.Red));
    panel->SetGreenText(Decimal(record.Green));
    panel->SetBlueText(Decimal(record.Blue));
    panel->SetSevenColor(0);
    // A preset moves the palette to its colour. A colour that came from the palette updates the
    // colour button instead, and the palette is not set again.
    if (setPalette)
        panel->SetPaletteColor(colour);
    else
        panel->SetColorButtonColor(colour);
}

void CMainWnd::OnLightPaletteColor()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device != nullptr && device->GetLightPanel() != nullptr)
        ApplyLightColour(device->GetLightPanel()->GetPaletteColor(), false);
}

void CMainWnd::OnLightColorOption(int number)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device != nullptr && device->GetLightPanel() != nullptr)
        ApplyLightColour(device->GetLightPanel()->GetPresetColor(number), true);
}

// Changes one channel and keeps the other two from the record. Channel 0 is red, 1 is green and
// any other number is blue.
void CMainWnd::OnLightRgbEdit(int channel)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CLightControlUI* panel = device != nullptr ? device->GetLightPanel() : nullptr;
    if (panel == nullptr)
        return;
    // Only the low byte is kept, so a reading of 300 would become 44.
    const auto value = static_cast<uint8_t>(panel->ReadRgbEdit(channel));
    device->CommandChannel().SetLightSync(0);
    LightInfoRecord record = device->GetLightInfo();
    (channel == 0 ? record.Red : channel == 1 ? record.Green : record.Blue) = value;
    record.MultiColor = 0;
    StoreLightRecord(*device, record);
    ColourMarkedKeys();
    panel->SetSevenColor(0);
    // Rebuilds the palette colour with full alpha: 128, 64 and 32 give 0xFF804020. Widening to
    // DWORD before the shifts keeps the arithmetic unsigned.
    panel->SetPaletteColor(0xFF000000u | static_cast<DWORD>(record.Red) << 16 | static_cast<DWORD>(record.Green) << 8 |
                           record.Blue);
}

void CMainWnd::OnLightRedEdit() { OnLightRgbEdit(0); }
void CMainWnd::OnLightGreenEdit() { OnLightRgbEdit(1); }
void CMainWnd::OnLightBlueEdit() { OnLightRgbEdit(2); }

// Any value but 0 counts as on. Without a current keyboard the call does nothing.
void CMainWnd::FillCustomKeyColors(int on)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device != nullptr && device->GetDeviceKind() == kKindKeyboard)
        if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device); keyboard != nullptr)
            keyboard->FillCustomColors(on != 0);
}

void CMainWnd::SelectMouseSettingsTab(int page)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device != nullptr && device->GetDeviceKind() == kKindMouse)
        if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device); mouse != nullptr)
            mouse->SelectSettingsTab(page);
}

// Makes the current device's light the common one. A mouse in mode 4 gives common mode 2, so
// keyboards are set to 23, mice to 4, and mouse pads and headsets to 4.
void CMainWnd::ApplySameModeToAllDevices()
{
    CZelvaronUSBDevice* current = GetCurrentDevice();
    if (current == nullptr)
        return;
    LightInfoRecord record = current->GetLightInfo();
    LightSyncState state = lightSync_.GetState();
    if (const std::array<ModePair, 5>* modes = ModesOfKind(current->GetDeviceKind()); modes != nullptr) {
        // A mode without a common counterpart, such as keyboard mode 7, ends the call before any
        // device or the shared state is touched. A kind without a table goes on with the common
        // mode already in force.
        const std::optional<uint8_t> common = CommonModeOf(*modes, record.SelectItem);
        if (!common)
            return;
        state.mode = *common;
    }
    state.brightness = record.Light;
    state.speed = record.Speed;
    state.direction = record.Fx;
    state.multiColor = record.MultiColor;
    state.red = record.Red;
    state.green = record.Green;
    state.blue = record.Blue;
    // The shared state is set before any device gets its sync flag, so that the light-sync thread
    // does not play the previous common light on a device that has just joined.
    lightSync_.SetState(state);

    const std::pair<const std::vector<CZelvaronUSBDevice*>*, const std::array<ModePair, 5>*> lists[] = {
        {&Keyboards(), &kKeyboardModes}, {&Mice(), &kMouseModes}, {&MousePads(), &kPadModes}, {&Headsets(), &kPadModes}};
    for (const auto& [list, modes] : lists) {
        // Only the mode differs between the lists. The words are packed after it is replaced, so
        // that each panel shows its own kind's number.
        record.SelectItem = DeviceModeOf(*modes, state.mode);
        const std::array<uint32_t, 4> words = LightRecordWords(record);
        for (CZelvaronUSBDevice* device : *list) {
            // A device whose channel is closed is passed over: its sync flag, panel and saved
            // light stay as they were.
            if (!device->CommandChannel().IsOpen())
                continue;
            device->CommandChannel().SetLightSync(1);
            if (CLightControlUI* panel = device->GetLightPanel(); panel != nullptr)
                panel->SetLightInfo(words[0], words[1], words[2], words[3]);
            // The common light is also saved in each device's own profile, which is why leaving it
            // later needs no write.
            StoreLightRecord(*device, record);
        }
    }
}

void CMainWnd::OnSameModeClick(CControlUI* option)
{
    // The option changes its tick after the click is told: a tick shown now is being taken off.
    const auto* tick = dynamic_cast<const COptionUI*>(option);
    if (tick != nullptr && tick->IsSelected()) {
        LeaveCommonLight(option);
        return;
    }
    // This can return without setting a flag, so the loop below goes by each device's sync flag
    // and not by the click.
    ApplySameModeToAllDevices();
    // Every page then shows the tick of the common light it follows.
    for (const auto* list : {&Keyboards(), &Mice(), &MousePads(), &Headsets()})
        for (CZelvaronUSBDevice* device : *list)
            if (device->CommandChannel().GetLightSync() != 0)
                ShowSameModeTick(m_pm, *device, option, true);
}

void CMainWnd::LeaveCommonLight(CControlUI* option)
{
    // Nothing is written: each device's profile and record already hold its own light, the common
    // one from the tick or one set on the device since.
    for (const auto* list : {&Keyboards(), &Mice(), &MousePads(), &Headsets()})
        for (CZelvaronUSBDevice* device : *list) {
            // The tick goes before the flag is tested, so that a page whose device had already
            // left the common light loses it too.
            ShowSameModeTick(m_pm, *device, option, false);
            if (device->CommandChannel().GetLightSync() == 0)
                continue;
            // The flag is cleared before the device's own light is applied; otherwise the next
            // broadcast of the light-sync thread would paint over it.
            device->CommandChannel().SetLightSync(0);
            device->ApplyProfileLight();
            if (CLightControlUI* panel = device->GetLightPanel(); panel != nullptr) {
                // The panel is filled from the device's record, so it shows a light set since the
                // tick and not the shared state.
                const std::array<uint32_t, 4> words = LightRecordWords(device->GetLightInfo());
                panel->SetLightInfo(words[0], words[1], words[2], words[3]);
            }
        }
}

// Changes only this window's flag and caption. Both callers pass the flag on to SetLightControl
// themselves.
void CMainWnd::ApplyLightControl(int flag)
{
    if (win::DebugOn(win::DebugChannel::Light))
        win::DebugPrint(win::DebugChannel::Light, "the program %s the lights", flag != 0 ? "drives" : "leaves");
    lightControl_ = flag;
    if (CControlUI* status = m_pm.FindControl(L"control_light_status"); status != nullptr)
        status->SetText(flag != 0 ? L"caption_light_control_on" : L"caption_light_control_off");
}

void CMainWnd::ToggleLightControl()
{
    const int flag = lightControl_ != 0 ? 0 : 1;
    DWORD recipients = BSM_APPLICATIONS;
    // The message is posted, so the call does not wait for other programs to handle it. It carries
    // 1 and the new flag, the same form that OnLightControlMessage accepts.
    BroadcastSystemMessage(BSF_POSTMESSAGE, &recipients, RegisterWindowMessage(msgname::WM_LIGHT_OWNER_MSG), 1, flag);
    ApplyLightControl(flag);
    SetLightControl(flag != 0);
}

void CMainWnd::OnLightControlMessage(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 1)
        return;
    // An lParam other than 0 or 1 leaves the flag unchanged, but the current flag is still handed
    // to SetLightControl again below.
    if (lParam == 0 || lParam == 1)
        ApplyLightControl(static_cast<int>(lParam));
    SetLightControl(lightControl_ != 0);
}
