// The profile commands of the current device: the profile bar's edits with their questions and
// name checks, the profile switch, the device resets, and the file dialogs the import and export
// commands share.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>

#include "devicelink/DeviceIdInfo.h"
#include "devicelink/WindowMessages.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "profile/TextHelpers.h"
#include "shell/MainWnd.h"

namespace {

// Runs the profile commands on the profile bar of the current device. Adding, deleting and
// selecting a profile end in SwitchProfile, which takes the bar's selection as the device's file,
// reloads it, and then writes the record, the macros and the key table. ArmProfileSwitch delays a
// selection with a timer, and ApplyProfileSelection carries it out for the device it was made on.
// The two file dialogs share the last folder used, and the open dialog also leaves the file's
// title for the name check of the import.
FileDialogFilter ProfileFileFilter() { return {L"Profile Files(*.json)", L"*.json;"}; }

// The folder of a path, with its '/'.
CDuiString FolderOf(const CDuiString& path)
{
    const std::size_t slash = path.str().rfind(L'/');
    // L"/home/a/x.json" gives L"/home/a/", so the file name starts at the result's length, which
    // WithExtension relies on. A path without a slash gives an empty string, which DialogFolder
    // takes as no folder yet.
    return slash == std::wstring::npos ? CDuiString() : CDuiString(path.str().substr(0, slash + 1));
}

// Where a dialog starts: the last folder while it stands, else the user's home.
CDuiString DialogFolder(const CDuiString& last)
{
    struct stat info {};
    if (!last.IsEmpty() && ::stat(WideToUtf8(last.GetData()).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return last;
    // The closing slash is needed because SaveFileDialog appends the suggested name directly to
    // this folder.
    return CDuiString(win::Utf8ToWide(win::HomeFolder() + "/"));
}

// The chosen file with the filter's first extension when the name has none ("myprof" -> "myprof.json").
CDuiString WithExtension(const CDuiString& path, const FileDialogFilter& filter)
{
    const std::wstring& patterns = filter.patterns.str();
    // For the patterns L"*.json;" dot is 0 and end is 6, so the last line takes 5 characters from
    // index 1: L".json". Without a semicolon the rest of the string is taken.
    const std::size_t dot = patterns.find(L"*.");
    const std::size_t end = patterns.find(L';', dot);
    // The folder is cut off first, so the dot in a path like L"/my.files/prof" does not pass for
    // an extension.
    const std::wstring name = path.str().substr(static_cast<std::size_t>(FolderOf(path).GetLength()));
    if (dot == std::wstring::npos || name.find(L'.') != std::wstring::npos)
        return path;
    return path + CDuiString(patterns.substr(dot + 1, end == std::wstring::npos ? end : end - dot - 1));
}


}  // namespace

// Gives the last part of a path without its final extension: L"/a/b/my.prof.json" becomes
// L"my.prof". Both kinds of slash separate folders.
CDuiString GetFileTitleNoExt(const CDuiString& path)
{
    const std::wstring& text = path.str();
    const std::size_t slash = text.find_last_of(L"/\\");
    std::wstring title = slash == std::wstring::npos ? text : text.substr(slash + 1);
    const std::size_t dot = title.rfind(L'.');
    // A leading dot belongs to the name: L".json" stays whole instead of becoming empty.
    if (dot != std::wstring::npos && dot != 0)
        title.erase(dot);
    return CDuiString(title);
}

// Null without a current device as well as for a device without a profile panel, so the commands
// need to test just one pointer.
CDeviceProfileUI* CMainWnd::CurrentProfileBar() const
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    return device != nullptr ? device->GetProfilePanel() : nullptr;
}

// Returns the answer of the message box. The commands here go on at 1 and take any other value as
// a no.
int CMainWnd::AskConfirm(LPCTSTR textId, LPCTSTR titleId)
{
    return ShowMsgBox(m_hWnd, titleId, textId, dpi_, 1, MSGBOX_QUESTION);
}

void CMainWnd::TellNotice(LPCTSTR textId) { ShowMsgBox(m_hWnd, nullptr, textId, dpi_, 1, MSGBOX_NOTICE); }

// The record write shared by the profile switch and both resets. Any non-zero answer of the device
// becomes true.
bool CMainWnd::WriteRecord(CZelvaronUSBDevice& device)
{
    return device.WriteDeviceRecord(0, 0, 1, screenWidth_, screenHeight_) != 0;
}

// TakeNotTakenNotice decides whether the notice is due. The message is posted, not sent, so the
// caller finishes its work before the window handles it.
void CMainWnd::TellNotTakenOnce(CZelvaronUSBDevice& device)
{
    if (device.TakeNotTakenNotice())
        ::PostMessage(m_hWnd, WM_DEVICE_NOT_TAKEN, 0, 0);
}

// Writes the macros before the key table that refers to them. A result of 0 goes on silently, -1
// shows a notice and still goes on to the key table, and any other result stops with
// MacrosTooLarge, leaving the key table unwritten.
CMainWnd::KeysWritten CMainWnd::WriteMacrosAndKeyTable(CZelvaronUSBDevice& device)
{
    const int result = device.WriteMacros(device.CollectUsedMacros());
    if (result == -1) {
        TellNotice(L"message_text_7");
    } else if (result != 0) {
        // The macros do not fit: the key table would name macros the device lacks.
        if (const CDuiString text = NumberedText(L"message_text_16", result); !text.IsEmpty())
            ShowMsgBox(m_hWnd, nullptr, text, dpi_, 0, MSGBOX_NOTICE);
        return KeysWritten::MacrosTooLarge;
    }
    return device.WriteCurrentKeyTable(0) != 0 ? KeysWritten::Done : KeysWritten::NotTaken;
}

void CMainWnd::AddProfile()
{
    CDeviceProfileUI* bar = CurrentProfileBar();
    // The conditions run from left to right, so the bar is asked to add a profile only after the
    // question was answered with 1.
    if (bar == nullptr || AskConfirm(L"message_text_27") != 1 || !bar->AddProfile())
        return;
    // The list names the new profile as selected: the combo shows it and the device runs it, as
    // the next start would.
    bar->SelectProfile(bar->GetProfileCount() - 1, false);
    SwitchProfile(*GetCurrentDevice());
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
    // No SwitchProfile follows, unlike after adding or deleting: the device is not told to run the
    // copy.
    if (CDeviceProfileUI* bar = CurrentProfileBar(); bar != nullptr && AskConfirm(L"message_text_26") == 1)
        bar->CopyProfile();
}

// Checks the chosen file before the bar imports it: first its content and kind, then its title as
// a profile name. The title check has to follow the dialog, because OpenFileDialog sets
// dialogFileTitle_.
void CMainWnd::ImportProfile()
{
    CDeviceProfileUI* bar = CurrentProfileBar();
    if (bar == nullptr || bar->GetSelectedIndex() == -1)
        return;
    CDuiString path;
    if (OpenFileDialog(ProfileFileFilter(), m_hWnd, path) == 0)
        return;
    // A null document and one of another kind get the same notice. The null test comes first, so
    // the bar is not asked about an empty document.
    if (const Json::Value document = CDeviceProfileUI::ReadImportDocument(path);
        document.isNull() || !bar->IsProfileOfThisKind(document)) {
        TellNotice(L"message_text_32_2");
        return;
    }
    if (const wchar_t* refused = CDeviceProfileUI::RefusedName(dialogFileTitle_)) {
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
    // Used in both directions: the profile's name goes in as the suggested file name, and the full
    // path chosen comes back.
    CDuiString path = bar->GetSelectedProfileName();
    if (SaveFileDialog(ProfileFileFilter(), m_hWnd, path) != 0 && !path.IsEmpty())
        bar->ExportProfile(path);
}

void CMainWnd::RenameProfile()
{
    CDeviceProfileUI* bar = CurrentProfileBar();
    if (bar == nullptr)
        return;
    const CDuiString name = bar->GetNameEditText();
    const wchar_t* refused = CDeviceProfileUI::RefusedName(name);
    if (refused == nullptr) {
        // A result of 0 or 2 selects a notice; any other result leaves refused null and the rename
        // stands.
        const int result = bar->RenameProfile(name);
        refused = result == 0 ? L"message_text_5" : result == 2 ? L"message_text_34" : nullptr;
    }
    if (refused != nullptr) {
        TellNotice(refused);
        // The edit still holds the refused text at this point, so the bar is asked to bring it in
        // line again.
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
        // Has to run before profileSwitch_ is overwritten below, since it reads the waiting
        // device's id from there and empties it.
        ApplyProfileSelection();
    }
    // The id is kept rather than a pointer, so the device can be looked up afresh after the delay.
    // Setting a timer with the same id restarts it: several quick selections on one device lead to
    // a single switch.
    profileSwitch_ = device->GetDeviceId();
    ::SetTimer(m_hWnd, kProfileSwitchTimer, kProfileSwitchDelayMs, nullptr);
}

void CMainWnd::ApplyProfileSelection()
{
    // The user may have selected another device within the 400 ms.
    const std::optional<DeviceIdInfo> armed = std::exchange(profileSwitch_, std::nullopt);
    // An armed id that finds no device switches nothing; it does not fall back to the current
    // device. That one is taken only when no id was armed.
    if (CZelvaronUSBDevice* device = armed ? FindDevice(*armed) : GetCurrentDevice())
        SwitchProfile(*device);
}

// The order of the steps matters. The file name is set before the reload that uses it, the macro
// assignments are validated on the reloaded profile, and the writes come last so that the device
// receives the new profile's data.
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

// Loads the defaults before writing, so the key table and the record carry them. This method
// itself sends no macros and leaves the colour option file alone, unlike ResetDevice.
void CMainWnd::ResetDeviceDefaults()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || AskConfirm(L"message_text_22", L"message_title_defaults") != 1)
        return;
    device->LoadDefaultProfile();
    device->WriteCurrentKeyTable(0);
    WriteRecord(*device);
}

void CMainWnd::ResetDevice()
{
    if (AskConfirm(L"message_text_22", L"message_title_reset") != 1)
        return;
    // Done before the device is looked up, so a confirmed reset removes the file even when no
    // device is current.
    DeleteColorOptionFile();
    if (CZelvaronUSBDevice* device = GetCurrentDevice()) {
        // The bar resets the profile first, so that the reload after it picks up the reset state.
        if (CDeviceProfileUI* bar = device->GetProfilePanel())
            bar->ResetProfile();
        device->ReloadProfile();
        device->RefreshUI();
        WriteRecord(*device);
        ResetAudioFile();
        CKeySetControlUI* panel = device->GetKeySetPanel();
        // The object's type picks the branch. A device that is neither keyboard nor mouse gets
        // just the common steps above, with no macro or key table write.
        if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device)) {
            if (panel != nullptr) {
                panel->ShowPanel(false);
                panel->ResetPanel();
            }
            // When the macros do not fit, the key table was not written either, so the colours and
            // highlights that go with it are left out too.
            if (WriteMacrosAndKeyTable(*device) == KeysWritten::MacrosTooLarge)
                return;
            keyboard->WriteCustomColorsFromProfile();
            keyboard->ResetKeyHighlights();
        } else if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device)) {
            // Here the write comes before the panel is hidden, the reverse of the keyboard branch:
            // when the macros do not fit, the panel keeps its state.
            if (WriteMacrosAndKeyTable(*device) == KeysWritten::MacrosTooLarge)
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
    win::RemoveFile(path);
}

// The incoming value of path is replaced by the start folder. When the dialog returns false, the
// remembered folder and title keep their former values but path does not, so callers must test the
// result before using it.
int CMainWnd::OpenFileDialog(const FileDialogFilter& filter, HWND owner, CDuiString& path)
{
    path = DialogFolder(dialogFolder_);
    if (!dui::ShowOpenFileDialog(owner, filter, path))
        return 0;
    dialogFolder_ = FolderOf(path);
    dialogFileTitle_ = GetFileTitleNoExt(path);
    return 1;
}

int CMainWnd::SaveFileDialog(const FileDialogFilter& filter, HWND owner, CDuiString& path)
{
    // The incoming path is a bare file name: L"fps" with the folder L"/home/a/" starts the dialog
    // at L"/home/a/fps". An empty name leaves just the folder.
    path = DialogFolder(dialogFolder_) + path;
    if (!dui::ShowSaveFileDialog(owner, filter, path))
        return 0;
    path = WithExtension(path, filter);
    // dialogFileTitle_ is not touched here; it stays as the last open dialog set it.
    dialogFolder_ = FolderOf(path);
    return 1;
}
