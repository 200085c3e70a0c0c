// Key assignment from the window: the panel of the current keyboard or mouse, the key buttons of
// its page, single-key capture and the write of keys and macros to the device.
#include <algorithm>
#include <cstring>

#include "devicelink/DeviceIdInfo.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/KeyTables.h"
#include "platform/dui/MsgBox.h"
#include "platform/win/DesktopPrograms.h"
#include "profile/JsonFile.h"
#include "shell/MainWnd.h"

namespace {

constexpr int kKeysPanel = 2;
constexpr int kLightingPanel = 1;
// DeviceKeyTable rows 0-7 are LCtrl, LShift, LAlt, LWin, RCtrl, RShift, RAlt, RWin.
constexpr int kModifierRows = 8;

bool IsLeftButton(const KeyAssignCode& code)
{
    return code.FunctionType == 0x10 && code.Param1 == 1 && code.Param2 == 0;
}

// True when key index is the only one left with the left-button function.
bool IsLastLeftButton(const std::vector<KeyAssignRecord>& keys, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= keys.size() || !IsLeftButton(keys[index].Current))
        return false;
    return std::count_if(keys.begin(), keys.end(), [](const KeyAssignRecord& key) { return IsLeftButton(key.Current); }) == 1;
}

}  // namespace

CKeySetControlUI* CMainWnd::CurrentKeySetPanel() const
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || (device->GetDeviceKind() != kKindKeyboard && device->GetDeviceKind() != kKindMouse))
        return nullptr;
    return device->GetKeySetPanel();
}

CDuiString CMainWnd::NumberedText(LPCTSTR textId, int number)
{
    CControlUI* label = m_pm.FindControl(L"str_test");
    if (label == nullptr)
        return CDuiString();
    label->SetText(textId);
    return InsertNumber(label->GetText(), number);
}

void CMainWnd::OnKeyButton(int index)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr)
        return;
    const int panel = device->GetFunctionPanel();
    if (panel == kKeysPanel) {
        if (CJsonFile::ReadJson(device->GetProfilePath()).isNull())
            return;
        if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device);
            mouse != nullptr && IsLastLeftButton(mouse->GetKeyList(), index)) {
            ShowMsgBox(m_hWnd, nullptr, L"message_text_6", dpi_, 1, MSGBOX_NOTICE);
            return;
        }
        device->SelectKey(index);
    } else if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device); keyboard != nullptr && panel == kLightingPanel) {
        keyboard->SetKeyCustomColor(static_cast<unsigned>(index));
    }
}

void CMainWnd::OnKeyFunctionSelect()
{
    CKeySetControlUI* panel = CurrentKeySetPanel();
    if (panel == nullptr)
        return;
    const int function = panel->GetFunctionType(panel->GetFunctionRow());
    panel->SelectFunctionPage(function);
    const bool keyboardKey = function == CKeySetControlUI::kFunctionKeyboard;
    if (keyboardKey) {
        panel->SetKeyboardKeyText(L"");
        panel->SelectComboKeyCheck(-1);
    }
    panel->ShowVirtualKeyboard(keyboardKey);
}

void CMainWnd::OnKeyMacroModeSelect()
{
    if (CKeySetControlUI* panel = CurrentKeySetPanel(); panel != nullptr)
        panel->ShowMacroCycleLayout(panel->GetMacroModeRow() == CKeySetControlUI::kMacroRepeatRow);
}

void CMainWnd::SaveKeyAssignment()
{
    if (CKeySetControlUI* panel = CurrentKeySetPanel(); panel != nullptr) {
        const KeyAssignRecord record = panel->GetKeyCodeFromPanel();
        CZelvaronUSBDevice* device = GetCurrentDevice();
        if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device); keyboard != nullptr) {
            keyboard->SetSelectedKeyAssignment(record);
            keyboard->RefreshKeyTooltips();
        } else if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device); mouse != nullptr) {
            uint32_t words[3] = {};
            static_assert(sizeof(words) == sizeof(record));
            std::memcpy(words, &record, sizeof(record));
            mouse->SetSelectedKeyAssignment(words[0], words[1], words[2]);
            mouse->RefreshKeyTooltips();
        }
    }
    // The change stays pending, and the selection held, until it is written or cancelled.
    EnableDeviceSelection(false, false);
}

void CMainWnd::RestoreDefaultKey()
{
    if (CKeySetControlUI* panel = CurrentKeySetPanel(); panel != nullptr) {
        panel->ApplyDefaultCode();
        // A keyboard takes its default at once; a mouse shows it until the next save.
        if (GetCurrentDevice()->GetDeviceKind() == kKindKeyboard) {
            SaveKeyAssignment();
            WriteKeysToDevice();
        }
    }
    EnableDeviceSelection(false, false);
}

void CMainWnd::CancelKeyAssignment()
{
    if (CKeySetControlUI* panel = CurrentKeySetPanel(); panel != nullptr)
        panel->ApplyCurrentCode();
    EnableDeviceSelection(false, true);
}

bool CMainWnd::WriteKeysToDevice()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr) {
        EnableDeviceSelection(false, true);
        return true;
    }
    const KeysWritten written = WriteMacrosAndKeyTable(*device);
    if (written == KeysWritten::MacrosTooLarge)
        return false;
    device->SaveProfile();
    if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device); keyboard != nullptr)
        keyboard->HighlightChangedKeys();
    else if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device); mouse != nullptr)
        mouse->HighlightChangedKeys();
    if (written == KeysWritten::NotTaken) {
        // The profile keeps the keys and the device gets them when it comes back; until then the
        // change waits on the page's buttons and the exit's question.
        TellNotice(L"message_device_not_taken");
        return false;
    }
    EnableDeviceSelection(false, true);
    return true;
}

void CMainWnd::EnableDeviceSelection(bool alsoSelector, bool enable)
{
    if (alsoSelector) {
        if (CControlUI* selector = m_pm.FindControl(L"device_select_layout"); selector != nullptr)
            selector->SetEnabled(enable);
        if (CZelvaronUSBDevice* device = GetCurrentDevice(); device != nullptr && device->GetProfilePanel() != nullptr)
            device->GetProfilePanel()->SetEnabled(enable);
    }
    if (CKeySetControlUI* panel = CurrentKeySetPanel(); panel != nullptr)
        panel->EnableButtons(!enable);
    // Only the key page holds the selection alone, for a change it has to write; the start's
    // cleared flag and a recording (which holds the selector too) are no such change.
    if (enable)
        keyChangesWaiting_ = false;
    else if (!alsoSelector)
        keyChangesWaiting_ = true;
    StoreSelectionFlag(enable);
}

void CMainWnd::OnComboKeyCheck(int choice)
{
    if (CKeySetControlUI* panel = CurrentKeySetPanel(); panel != nullptr)
        panel->SelectComboKeyCheck(choice);
    SaveKeyAssignment();
}

void CMainWnd::OnHookSingleKey(WPARAM, const KBDLLHOOKSTRUCT& key)
{
    const int row = FindScanCodeRow(key.scanCode, (key.flags & LLKHF_EXTENDED) != 0);
    if (row < 0 || DeviceKeyTable[row].FunctionType != 0x20)
        return;
    KeyAssignCode code{};
    code.FunctionType = DeviceKeyTable[row].FunctionType;
    code.Param1 = DeviceKeyTable[row].Param1;
    code.Param2 = DeviceKeyTable[row].Param2;
    if (CKeySetControlUI* panel = CurrentKeySetPanel(); panel != nullptr) {
        if (row >= kModifierRows) {
            if (panel->GetComboKeyCheck() == -1)
                panel->SelectComboKeyCheck(0);
            else
                code.Param1 = panel->GetKeyCodeFromPanel().Current.Param1;
            panel->SetKeyboardKeyText(KeyTextIdTable[kDeviceKeyTextIdBase + row]);
        } else {
            // 1 Ctrl, 2 Shift, 3 Alt, 4 Win, for the left and the right key alike.
            panel->SelectComboKeyCheck((row + 1) % 5 + (row + 1) / 5);
            panel->SetKeyboardKeyText(L"");
        }
        panel->SetCurrentKeyCode(code);
    }
    SaveKeyAssignment();
}

void CMainWnd::OnHookControl(WPARAM action)
{
    if (action == 0)
        deviceHook_.StopHook();
    else if (action == 1)
        deviceHook_.StartHook(kHookModeSingleKey, m_hWnd, true, true);
}

void CMainWnd::StartOnScreenKeyboard()
{
    // Its window cannot be told apart from here: never a second keyboard while the one started
    // runs; once the user has closed it, the button starts it again.
    if (*onScreenKeyboard_)
        return;
    win::LaunchDesktopProgram(win::DesktopProgram::OnScreenKeyboard, onScreenKeyboard_);
}
