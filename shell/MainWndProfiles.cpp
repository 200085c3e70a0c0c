// The profile commands of the current device: the profile bar's edits with their questions and
// name checks, the profile switch, the device resets, and the file dialogs the import and export
// commands share.
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <utility>

#include "devicelink/DeviceIdInfo.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/win/Folders.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "profile/TextHelpers.h"
#include "shell/MainWnd.h"

namespace {

FileDialogFilter ProfileFileFilter() { return {L"Profile Files(*.json)", L"*.json;"}; }

// Profile names are limited in the double-byte code page the device's tools count in.
constexpr std::size_t kMaxNameBytes = 16;

// The text id that refuses a profile name, or null when the name may be used.
const wchar_t* RefusedNameText(const CDuiString& name)
{
    if (name.IsEmpty())
        return L"message_text_5_1";
    if (std::strlen(WideToAnsi(name.GetData()).get()) > kMaxNameBytes)
        return L"message_text_32";
    static const std::regex kForbidden(R"([<>:" /\\|?#%&*=])");
    if (std::regex_search(WideToUtf8(name.GetData()), kForbidden))
        return L"message_text_34";
    return nullptr;
}

}  // namespace

CDuiString GetFileTitleNoExt(const CDuiString& path)
{
    const std::wstring& text = path.str();
    const std::size_t slash = text.find_last_of(L"/\\");
    std::wstring title = slash == std::wstring::npos ? text : text.substr(slash + 1);
    const std::size_t dot = title.rfind(L'.');
    if (dot != std::wstring::npos && dot != 0)
        title.erase(dot);
    return CDuiString(title);
}

CDeviceProfileUI* CMainWnd::CurrentProfileBar() const
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    return device != nullptr ? device->GetProfilePanel() : nullptr;
}

int CMainWnd::AskConfirm(LPCTSTR textId) { return ShowMsgBox(m_hWnd, nullptr, textId, dpi_, 1, MSGBOX_QUESTION); }

void CMainWnd::TellNotice(LPCTSTR textId) { ShowMsgBox(m_hWnd, nullptr, textId, dpi_, 1, MSGBOX_NOTICE); }

void CMainWnd::WriteRecord(CZelvaronUSBDevice& device) { device.WriteDeviceRecord(0, 0, 1, screenWidth_, screenHeight_); }

bool CMainWnd::WriteMacrosAndKeyTable(CZelvaronUSBDevice& device)
{
    const int result = device.WriteMacros(device.CollectUsedMacros());
    if (result == -1) {
        TellNotice(L"message_text_7");
    } else if (result != 0) {
        // The macros do not fit: the key table would name macros the device lacks.
        if (const CDuiString text = NumberedText(L"message_text_16", result); !text.IsEmpty())
            ShowMsgBox(m_hWnd, nullptr, text, dpi_, 0, MSGBOX_NOTICE);
        return false;
    }
    device.WriteCurrentKeyTable(0);
    return true;
}

void CMainWnd::AddProfile()
{
    if (CDeviceProfileUI* bar = CurrentProfileBar(); bar != nullptr && AskConfirm(L"message_text_27") == 1)
        bar->AddProfile();
}

void CMainWnd::DeleteProfile()
{
    CDeviceProfileUI* bar = CurrentProfileBar();
    if (bar == nullptr || AskConfirm(L"message_text_29") != 1)
        return;
    // The device saves under the profile now selected, never under the deleted one.
    if (bar->DeleteProfile())
        SwitchProfile(*GetCurrentDevice());
}

void CMainWnd::CopyProfile()
{
    if (CDeviceProfileUI* bar = CurrentProfileBar(); bar != nullptr && AskConfirm(L"message_text_26") == 1)
        bar->CopyProfile();
}

void CMainWnd::ImportProfile()
{
    CDeviceProfileUI* bar = CurrentProfileBar();
    if (bar == nullptr || bar->GetSelectedIndex() == -1)
        return;
    CDuiString path;
    if (OpenFileDialog(ProfileFileFilter(), m_hWnd, path) == 0)
        return;
    if (CDeviceProfileUI::ReadImportDocument(path).isNull()) {
        TellNotice(L"message_text_32");
        return;
    }
    if (const wchar_t* refused = RefusedNameText(dialogFileTitle_)) {
        TellNotice(refused);
        return;
    }
    bar->ImportProfile(path);
}

void CMainWnd::ExportProfile()
{
    CDeviceProfileUI* bar = CurrentProfileBar();
    if (bar == nullptr || bar->GetSelectedIndex() == -1)
        return;
    CDuiString path;
    if (SaveFileDialog(ProfileFileFilter(), m_hWnd, path) != 0 && !path.IsEmpty())
        bar->ExportProfile(path);
}

void CMainWnd::RenameProfile()
{
    CDeviceProfileUI* bar = CurrentProfileBar();
    if (bar == nullptr)
        return;
    const CDuiString name = bar->GetNameEditText();
    const wchar_t* refused = RefusedNameText(name);
    if (refused == nullptr) {
        const int result = bar->RenameProfile(name);
        refused = result == 0 ? L"message_text_5" : result == 2 ? L"message_text_34" : nullptr;
    }
    if (refused != nullptr) {
        TellNotice(refused);
        bar->SyncNameEdit();
    }
}

void CMainWnd::ToggleProfileMenu()
{
    if (CDeviceProfileUI* bar = CurrentProfileBar())
        bar->ShowProfileMenu(!bar->IsProfileMenuVisible());
}

void CMainWnd::ArmProfileSwitch()
{
    // The combo is on the current device's page.
    const CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr)
        return;
    // A switch still waiting on another device's combo is not lost to this one.
    if (profileSwitch_ && !(*profileSwitch_ == device->GetDeviceId())) {
        ::KillTimer(m_hWnd, kProfileSwitchTimer);
        ApplyProfileSelection();
    }
    profileSwitch_ = device->GetDeviceId();
    ::SetTimer(m_hWnd, kProfileSwitchTimer, kProfileSwitchDelayMs, nullptr);
}

void CMainWnd::ApplyProfileSelection()
{
    // The user may have selected another device within the 400 ms.
    const std::optional<DeviceIdInfo> armed = std::exchange(profileSwitch_, std::nullopt);
    if (CZelvaronUSBDevice* device = armed ? FindDevice(*armed) : GetCurrentDevice())
        SwitchProfile(*device);
}

void CMainWnd::SwitchProfile(CZelvaronUSBDevice& device)
{
    CDeviceProfileUI* bar = device.GetProfilePanel();
    if (bar == nullptr)
        return;
    bar->SelectProfile(bar->GetSelectedIndex(), false);
    // An entry without an id of the time-stamp form names no file: the device keeps its own.
    const CDuiString uuid = bar->GetSelectedProfileUUID();
    if (uuid.IsEmpty())
        return;
    device.SetProfileFileName(uuid);
    device.ReloadProfile();
    device.ValidateMacroAssignments();
    device.RefreshUI();
    if (device.GetDeviceKind() == kKindKeyboard) {
        if (CKeySetControlUI* panel = device.GetKeySetPanel()) {
            panel->ShowPanel(false);
            panel->ResetPanel();
        }
    }
    WriteRecord(device);
    WriteMacrosAndKeyTable(device);
}

void CMainWnd::ResetDeviceDefaults()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || AskConfirm(L"message_text_22") != 1)
        return;
    device->LoadDefaultProfile();
    device->WriteCurrentKeyTable(0);
    WriteRecord(*device);
}

void CMainWnd::ResetDevice()
{
    if (AskConfirm(L"message_text_22") != 1)
        return;
    DeleteColorOptionFile();
    if (CZelvaronUSBDevice* device = GetCurrentDevice()) {
        if (CDeviceProfileUI* bar = device->GetProfilePanel())
            bar->ResetProfile();
        device->ReloadProfile();
        device->RefreshUI();
        WriteRecord(*device);
        ResetAudioFile();
        CKeySetControlUI* panel = device->GetKeySetPanel();
        if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device)) {
            if (panel != nullptr) {
                panel->ShowPanel(false);
                panel->ResetPanel();
            }
            if (!WriteMacrosAndKeyTable(*device))
                return;
            keyboard->WriteCustomColorsFromProfile();
            keyboard->ResetKeyHighlights();
        } else if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device)) {
            if (!WriteMacrosAndKeyTable(*device))
                return;
            if (panel != nullptr) {
                panel->ShowPanel(false);
                panel->ResetPanel();
            }
            mouse->ResetKeyHighlights();
        }
    }
    EnableDeviceSelection(true, true);
}

void CMainWnd::DeleteColorOptionFile()
{
    const std::string path = win::LocalAppDataFolder() + "/" + win::kProductName + "/color_option_info.config";
    std::remove(path.c_str());
}

int CMainWnd::OpenFileDialog(const FileDialogFilter& filter, HWND owner, CDuiString& path)
{
    if (!dui::ShowOpenFileDialog(owner, filter, path))
        return 0;
    dialogFileTitle_ = GetFileTitleNoExt(path);
    return 1;
}

int CMainWnd::SaveFileDialog(const FileDialogFilter& filter, HWND owner, CDuiString& path)
{
    return dui::ShowSaveFileDialog(owner, filter, path) ? 1 : 0;
}
