// The macro editor from the window: its buttons and menu, recordings with the hooks, and the
// key lists of every profile kept in step when macros come and go.
#include <array>

#include "devicelink/WindowMessages.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/KeySetControlUI.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/FileDialog.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/RegisteredMessage.h"
#include "profile/FileNames.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "shell/MainWnd.h"

namespace {

// Passes the macro editor's window commands on to the panel of the current keyboard or mouse, and
// keeps key assignments pointing at the right macro when one is deleted. StartMacroRecord readies
// the panel, sets macroRecording_ and starts the hooks; their messages arrive in
// OnMacroHookMessage, which copies the event and finds the handler in kMacroHooks. StopMacroRecord
// ends this and saves. Adding, importing, renaming or deleting a macro also updates the key-set
// panel and the device's name lists, because macros are addressed by their position.
constexpr const wchar_t* kActionMenuFile = L"XML/Menus/macro_action_menu.xml";
// In a key record with either of these function types, Param1 is a macro index, so both must be
// tested wherever a key's macro is looked up.
constexpr uint8_t kMacroPlay = 0x70;
constexpr uint8_t kMacroRepeat = 0x71;
// Both limits are inclusive. A title of ten characters plus the four of ".mac" makes exactly
// fourteen, so for a .mac file the two agree, while a longer extension can fail the first alone.
constexpr int kLongestImportName = 14;
constexpr int kLongestImportTitle = 10;

FileDialogFilter MacroFileFilter() { return {L"Macro Files(*.mac)", L"*.mac;"}; }

// After macro index deleted went: keys bound to it get their default back, keys bound to a later
// macro follow it down by one. True when anything changed.
bool RenumberMacroKeys(std::vector<KeyAssignRecord>& keys, int deleted)
{
    bool changed = false;
    for (KeyAssignRecord& key : keys) {
        // Param1 is a macro index only under the two macro types. Other keys may hold the same
        // number with another meaning and must stay as they are.
        if (key.Current.FunctionType != kMacroPlay && key.Current.FunctionType != kMacroRepeat)
            continue;
        // With macro 2 deleted, a key on 1 stays, a key on 2 falls back to its default, and a key
        // on 3 becomes 2.
        if (key.Current.Param1 == deleted) {
            // The default is copied whole, so the function type changes together with its
            // parameters.
            key.Current = key.Default;
            changed = true;
        } else if (key.Current.Param1 > deleted) {
            --key.Current.Param1;
            changed = true;
        }
    }
    return changed;
}

// Looks at the current assignment only, not at the default. DeleteMacro uses it to decide whether
// a second question is needed.
bool UsesMacro(const std::vector<KeyAssignRecord>& keys, int index)
{
    for (const KeyAssignRecord& key : keys)
        if ((key.Current.FunctionType == kMacroPlay || key.Current.FunctionType == kMacroRepeat) &&
            key.Current.Param1 == index)
            return true;
    return false;
}

// The profile files of the device's profile list other than the one in use.
std::vector<CDuiString> OtherProfileFiles(CZelvaronUSBDevice& device)
{
    const CDuiString folder = device.GetUserDataDir();
    Json::Value list = CJsonFile::ReadJson(folder + L"ProfileList.ini");
    Json::Value* entries = jsonx::Find(jsonx::IfPresent(list), "profilelist");
    const CDuiString current = device.GetProfilePath();
    std::vector<CDuiString> files;
    for (int i = 0; i < jsonx::Size(entries); ++i) {
        const CDuiString uuid = Utf8ToDuiString(jsonx::ToText(jsonx::Find(jsonx::Find(entries, i), "profileUUID")));
        if (!IsTimeStampName(uuid))
            continue;
        const CDuiString path = folder + uuid + L".Json";
        // The profile in use is left out because its key list is changed through the device, at
        // the end of RenumberProfiles.
        if (path != current)
            files.push_back(path);
    }
    return files;
}

// Renumbers the key lists of the device's other profiles and then of its own; true when its own
// list changed.
template <class Device>
bool RenumberProfiles(Device& device, int deleted)
{
    // One other profile is worked on at a time: it is loaded, changed and saved before the next
    // load. The getter and setter take no path, so they depend on this order.
    for (const CDuiString& path : OtherProfileFiles(device)) {
        device.Profile().LoadOtherProfile(path);
        std::vector<KeyAssignRecord> keys = device.Profile().GetOtherKeyList();
        // A profile in which no key is affected is not written again.
        if (RenumberMacroKeys(keys, deleted)) {
            device.SetOtherKeyList(keys);
            device.Profile().SaveOtherProfile(path);
        }
    }
    // The device's own list comes last and alone decides the result, since the caller has keys to
    // send to the device only when this list changed.
    std::vector<KeyAssignRecord> keys = device.GetKeyList();
    if (!RenumberMacroKeys(keys, deleted))
        return false;
    device.SetKeyList(keys);
    return true;
}

// The refresh is reached through the two concrete classes, hence the casts. A null device or one
// of another class fails both and nothing happens.
void RefreshTooltips(CZelvaronUSBDevice* device)
{
    if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device); keyboard != nullptr)
        keyboard->RefreshKeyTooltips();
    else if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device); mouse != nullptr)
        mouse->RefreshKeyTooltips();
}

// Turns a member function into a plain function that takes the window first, so that a table can
// hold ordinary function pointers.
template <void (CMainWnd::*handler)(WPARAM, LPARAM)>
void RunHook(CMainWnd& window, WPARAM wParam, LPARAM lParam)
{
    (window.*handler)(wParam, lParam);
}

// The same for commands without arguments, as the button table in OnMacroMenuCommand needs them.
template <void (CMainWnd::*command)()>
void Run(CMainWnd& window)
{
    (window.*command)();
}

struct MacroHook {
    const wchar_t* message;
    // Chooses the structure lParam is copied as: MOUSEHOOKSTRUCTEX when true, KBDLLHOOKSTRUCT when
    // false. It must agree with what the handler expects to find there.
    bool mouse;
    void (*handler)(CMainWnd&, WPARAM, LPARAM);
};

// OnMacroHookMessage registers the names by index and uses the same index to find the row, so a
// new hook needs only a new row and a larger array size.
const std::array<MacroHook, 8> kMacroHooks = {{
    {msgname::WM_HOOK_KEY_KBMACRO_MSG, false, RunHook<&CMainWnd::OnHookKbMacro>},
    {msgname::WM_HOOK_KEY_KBMACROPREVIOUS_MSG, false, RunHook<&CMainWnd::OnHookKbMacroPrevious>},
    {msgname::WM_HOOK_KEY_KBMACROLATER_MSG, false, RunHook<&CMainWnd::OnHookKbMacroLater>},
    {msgname::WM_HOOK_KEY_KBMACROSINGLE_MSG, false, RunHook<&CMainWnd::OnHookKbMacroSingle>},
    {msgname::WM_HOOK_KEY_MSMACRO_MSG, true, RunHook<&CMainWnd::OnHookMsMacro>},
    {msgname::WM_HOOK_KEY_MSMACROPREVIOUS_MSG, true, RunHook<&CMainWnd::OnHookMsMacroPrevious>},
    {msgname::WM_HOOK_KEY_MSMACROLATER_MSG, true, RunHook<&CMainWnd::OnHookMsMacroLater>},
    {msgname::WM_HOOK_KEY_MSMACROSINGLE_MSG, true, RunHook<&CMainWnd::OnHookMsMacroSingle>},
}};

}  // namespace

// Gives null without a device and for kinds other than keyboard and mouse, so callers test the
// result before using it.
CMacroControlUI* CMainWnd::CurrentMacroPanel() const
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || (device->GetDeviceKind() != kKindKeyboard && device->GetDeviceKind() != kKindMouse))
        return nullptr;
    return device->GetMacroPanel();
}

// Defines window commands that do nothing without a panel. No save is added here, unlike in the
// move and delete commands further down, which end with SaveMacro.
#define SELA_MACRO_FORWARDER(window_op, panel_op)            \
    void CMainWnd::window_op()                               \
    {                                                        \
        if (CMacroControlUI* panel = CurrentMacroPanel())    \
            panel->panel_op();                               \
    }
// The insert commands change the panel only. OnMacroMenuCommand saves after them, so a click made
// of two inserts is saved once.
SELA_MACRO_FORWARDER(InsertMacroLeftDown, InsertLeftDown)
SELA_MACRO_FORWARDER(InsertMacroLeftUp, InsertLeftUp)
SELA_MACRO_FORWARDER(InsertMacroRightDown, InsertRightDown)
SELA_MACRO_FORWARDER(InsertMacroRightUp, InsertRightUp)
SELA_MACRO_FORWARDER(InsertMacroMiddleDown, InsertMiddleDown)
SELA_MACRO_FORWARDER(InsertMacroMiddleUp, InsertMiddleUp)
SELA_MACRO_FORWARDER(InsertMacroForwardDown, InsertForwardDown)
SELA_MACRO_FORWARDER(InsertMacroForwardUp, InsertForwardUp)
SELA_MACRO_FORWARDER(InsertMacroBackDown, InsertBackDown)
SELA_MACRO_FORWARDER(InsertMacroBackUp, InsertBackUp)
SELA_MACRO_FORWARDER(SaveMacro, OnSaveMacro)
SELA_MACRO_FORWARDER(ReloadMacro, ReloadSelectedMacro)
SELA_MACRO_FORWARDER(OnMacroSelect, OnMacroSelected)
#undef SELA_MACRO_FORWARDER

#define SELA_MACRO_EDIT(window_op, panel_op)                 \
    void CMainWnd::window_op()                               \
    {                                                        \
        if (CMacroControlUI* panel = CurrentMacroPanel())    \
            panel->panel_op();                               \
        SaveMacro();                                         \
    }
SELA_MACRO_EDIT(MoveMacroActionUp, MoveActionUp)
SELA_MACRO_EDIT(MoveMacroActionDown, MoveActionDown)
SELA_MACRO_EDIT(MoveMacroActionToTop, MoveActionToTop)
SELA_MACRO_EDIT(MoveMacroActionToBottom, MoveActionToBottom)
SELA_MACRO_EDIT(DeleteMacroAction, DeleteAction)
SELA_MACRO_EDIT(DeleteAllMacroActions, DeleteAllActions)
#undef SELA_MACRO_EDIT

void CMainWnd::InsertMacroMouseMoveX(int left)
{
    // Any non-zero argument counts as true. Like the button inserts, this leaves saving to the
    // caller.
    if (CMacroControlUI* panel = CurrentMacroPanel())
        panel->InsertMouseMoveX(left != 0);
}

void CMainWnd::InsertMacroMouseMoveY(int up)
{
    if (CMacroControlUI* panel = CurrentMacroPanel())
        panel->InsertMouseMoveY(up != 0);
}

// With on false, the mode and both hook flags are ignored, because StopHook takes no arguments.
void CMainWnd::SetHookCapture(uint32_t hookMode, bool on, bool useKeyboardHook, bool useDllHook)
{
    if (on)
        deviceHook_.StartHook(hookMode, m_hWnd, useKeyboardHook, useDllHook);
    else
        deviceHook_.StopHook();
    // Device selection is switched off while the hooks run. The handlers look up the current panel
    // anew for each event, so a change of device during a recording would send the rest to another
    // panel.
    EnableDeviceSelection(true, !on);
}

void CMainWnd::StartMacroRecord(int delayMode, uint32_t hookMode)
{
    // The panel gets its delay mode before the hooks start, so that it is ready when the first
    // event comes.
    if (CMacroControlUI* panel = CurrentMacroPanel())
        panel->StartRecord(delayMode);
    // Must be set before the hooks start, since OnMacroHookMessage drops events while it is false.
    macroRecording_ = true;
    SetHookCapture(hookMode, true, true, true);
}

void CMainWnd::OnMacroRecordButton()
{
    CMacroControlUI* panel = CurrentMacroPanel();
    // The check box is read once, when the recording starts. Without a panel the recorded delay is
    // chosen.
    const bool fixed = panel != nullptr && panel->IsFixedDelayChecked();
    StartMacroRecord(fixed ? CMacroControlUI::kDelayFixed : CMacroControlUI::kDelayRecorded, kHookModeMacroAppend);
}

void CMainWnd::StopMacroRecord()
{
    // The device manager stops a recording whenever a device leaves: without one nothing is
    // unlocked, unhooked or saved.
    if (!macroRecording_)
        return;
    // Cleared first, so that hook messages still waiting in the queue are swallowed and no longer
    // reach the panel.
    macroRecording_ = false;
    if (CMacroControlUI* panel = CurrentMacroPanel())
        panel->StopRecord();
    // The mode passed here has no effect, since only a start uses it.
    SetHookCapture(kHookModeMacroAppend, false, true, true);
    // Comes after StopRecord, so that the panel has finished the recording before it is saved.
    SaveMacro();
}

bool CMainWnd::OnMacroHookMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Registered once, on the first call, and kept. Windows returns the same id for the same name
    // throughout a session, so the sender and this window agree on the number.
    static const std::array<UINT, kMacroHooks.size()> kIds = [] {
        std::array<UINT, kMacroHooks.size()> ids{};
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = RegisterWindowMessage(kMacroHooks[i].message);
        return ids;
    }();
    for (std::size_t i = 0; i < kIds.size(); ++i) {
        if (uMsg != kIds[i])
            continue;
        const MacroHook& hook = kMacroHooks[i];
        // Only a recording of this program's own hooks feeds the editor, and with a copy.
        if (!macroRecording_)
            return true;
        if (hook.mouse) {
            // An empty result means no event could be taken, and the handler is not called.
            // Otherwise lParam points at this local copy, which lives only until the handler
            // returns, so a handler must not keep the pointer.
            if (std::optional<MOUSEHOOKSTRUCTEX> event = CDeviceHook::TakeMouseEvent(uMsg, lParam))
                hook.handler(*this, wParam, reinterpret_cast<LPARAM>(&*event));
        } else if (std::optional<KBDLLHOOKSTRUCT> event = CDeviceHook::TakeKeyEvent(uMsg, lParam)) {
            hook.handler(*this, wParam, reinterpret_cast<LPARAM>(&*event));
        }
        // The message counts as handled even when no event could be taken from it, because its id
        // belongs to this table alone.
        return true;
    }
    // Not a macro hook message, so the caller goes on looking for a handler.
    return false;
}

// These handlers have the signature RunHook needs. Their lParam is the address of the copy made in
// OnMacroHookMessage, not the value that came with the message.
#define SELA_MACRO_HOOK(window_op, panel_op)                 \
    void CMainWnd::window_op(WPARAM wParam, LPARAM lParam)   \
    {                                                        \
        if (CMacroControlUI* panel = CurrentMacroPanel())    \
            panel->panel_op(wParam, lParam);                 \
    }
SELA_MACRO_HOOK(OnHookKbMacro, RecordKeyboardEvent)
SELA_MACRO_HOOK(OnHookKbMacroPrevious, InsertKeyboardEventBefore)
SELA_MACRO_HOOK(OnHookKbMacroLater, InsertKeyboardEventAfter)
SELA_MACRO_HOOK(OnHookKbMacroSingle, ReplaceKeyboardEvent)
SELA_MACRO_HOOK(OnHookMsMacro, RecordMouseEvent)
SELA_MACRO_HOOK(OnHookMsMacroPrevious, InsertMouseEventBefore)
SELA_MACRO_HOOK(OnHookMsMacroLater, InsertMouseEventAfter)
SELA_MACRO_HOOK(OnHookMsMacroSingle, ReplaceMouseEvent)
#undef SELA_MACRO_HOOK

void CMainWnd::AddMacro()
{
    if (ShowMsgBox(m_hWnd, nullptr, L"message_text_28", dpi_, 1, MSGBOX_QUESTION) != 1)
        return;
    CMacroControlUI* panel = CurrentMacroPanel();
    if (panel == nullptr)
        return;
    // An empty name means that no macro was added, and then the other lists must not grow either.
    if (const CDuiString name = panel->AddMacro(); !name.IsEmpty()) {
        // The key-set panel holds macro names by position, so it has to gain one whenever the
        // editor does.
        if (CKeySetControlUI* keys = CurrentKeySetPanel())
            keys->AddMacroName(name);
        GetCurrentDevice()->LoadNameLists();
    }
}

void CMainWnd::DeleteMacro()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    CMacroControlUI* panel = CurrentMacroPanel();
    if (device == nullptr || ShowMsgBox(m_hWnd, nullptr, L"message_text_4", dpi_, 1, MSGBOX_QUESTION) != 1)
        return;
    // -1 stands for no panel as well as for no selection. Past the next test the panel is
    // therefore known to exist and is used without another check.
    const int index = panel != nullptr ? panel->GetSelectedMacroIndex() : -1;
    if (index == -1)
        return;
    auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device);
    auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device);
    // A panel exists only for the keyboard and mouse kinds, so a device that is not a keyboard is
    // taken as a mouse.
    const std::vector<KeyAssignRecord> keys = keyboard != nullptr ? keyboard->GetKeyList() : mouse->GetKeyList();
    // The second question is asked only when the profile in use has a key on this macro. Other
    // profiles are renumbered without asking.
    if (UsesMacro(keys, index) && ShowMsgBox(m_hWnd, nullptr, L"message_text_2", dpi_, 1, MSGBOX_QUESTION) != 1)
        return;
    // Done with the index read before the deletion, since the panel's selection need not be the
    // same afterwards.
    const bool changed = keyboard != nullptr ? RenumberProfiles(*keyboard, index) : RenumberProfiles(*mouse, index);
    const int removed = panel->DeleteMacro();
    if (CKeySetControlUI* keySet = CurrentKeySetPanel())
        keySet->RemoveMacroAt(removed);
    device->LoadNameLists();
    // Only a change to the device's own keys alters the tooltips and has to be sent. Changes in
    // other profiles are already in their files.
    if (changed) {
        RefreshTooltips(device);
        WriteKeysToDevice();
    }
}

void CMainWnd::RenameMacro()
{
    CMacroControlUI* panel = CurrentMacroPanel();
    if (panel == nullptr)
        return;
    // Filled in by RenameMacro. While it stays at -1 there is no macro to rename, and the result
    // is then at most a reason for a notice.
    int index = -1;
    const CDuiString result = panel->RenameMacro(index);
    if (index == -1) {
        if (GetCurrentDevice()->GetDeviceKind() == kKindKeyboard && result.CompareNoCase(L"IsEmpty") == 0)
            ShowMsgBox(m_hWnd, nullptr, L"message_text_5_1", dpi_, 1, MSGBOX_NOTICE);
        return;
    }
    // The result is either the new name or one of three refusal words. "message_text_34" shows
    // that text and stops, while a result such as "Jump" matches none and goes on as the name.
    const wchar_t* refusal = result == L"IsEmpty"           ? L"message_text_5_1"
                             : result == L"message_text_5"  ? L"message_text_5"
                             : result == L"message_text_34" ? L"message_text_34"
                                                            : nullptr;
    if (refusal != nullptr) {
        ShowMsgBox(m_hWnd, nullptr, refusal, dpi_, 1, MSGBOX_NOTICE);
        // Replaces the refused entry with the name the selected macro still has.
        panel->ShowSelectedMacroName();
        return;
    }
    if (CKeySetControlUI* keys = CurrentKeySetPanel())
        keys->RenameMacroAt(index, result);
    GetCurrentDevice()->LoadNameLists();
    // Key records hold the macro's index and not its name, so a rename refreshes the tooltips but
    // writes no keys.
    RefreshTooltips(GetCurrentDevice());
}

void CMainWnd::ImportMacro()
{
    CMacroControlUI* panel = CurrentMacroPanel();
    if (panel == nullptr)
        return;
    CDuiString path;
    // A cancelled dialog and an empty path both end here without a notice.
    if (OpenFileDialog(MacroFileFilter(), m_hWnd, path) == 0 || path.IsEmpty())
        return;
    const std::wstring& text = path.str();
    // Accepts both separators: "C:/macros\jump.mac" gives "jump.mac". A path without either is
    // taken whole as the file name.
    const std::size_t slash = text.find_last_of(L"/\\");
    const std::wstring fileName = slash == std::wstring::npos ? text : text.substr(slash + 1);
    // "jump.mac" passes with 8 and 4 characters. A title of eleven characters is refused before
    // the panel sees the file.
    if (fileName.size() > kLongestImportName || CJsonFile::GetFileTitle(path).GetLength() > kLongestImportTitle) {
        ShowMsgBox(m_hWnd, nullptr, L"message_text_32", dpi_, 1, MSGBOX_NOTICE);
        return;
    }
    if (const CDuiString name = panel->ImportMacro(path); !name.IsEmpty()) {
        if (CKeySetControlUI* keys = CurrentKeySetPanel())
            keys->AddMacroName(name);
        GetCurrentDevice()->LoadNameLists();
    }
}

void CMainWnd::ExportMacro()
{
    CMacroControlUI* panel = CurrentMacroPanel();
    if (panel == nullptr || panel->GetSelectedMacroIndex() == -1)
        return;
    // Serves as the suggested file name going in and holds the chosen path coming out.
    CDuiString path = panel->GetSelectedMacroName();
    if (SaveFileDialog(MacroFileFilter(), m_hWnd, path) != 0 && !path.IsEmpty())
        panel->ExportMacro(path);
}

void CMainWnd::ShowMacroActionMenu(TNotifyUI& msg)
{
    // Notices from other controls are ignored, so this can be called for any of them.
    if (msg.pSender == nullptr || msg.pSender->GetName().CompareNoCase(L"macro_action") != 0)
        return;
    // The member owns the menu and keeps it alive after this method returns. Assigning a new one
    // destroys the previous menu object.
    actionMenu_ = std::make_unique<CMenuWnd>();
    POINT point{0, 0};
    ::GetCursorPos(&point);
    actionMenu_->Init(nullptr, kActionMenuFile, point, &m_pm, nullptr, eMenuAlignment_Left | eMenuAlignment_Top);
}

void CMainWnd::OnMacroMenuCommand(const CDuiString& name)
{
    struct Steps {
        const wchar_t* name;
        void (*down)(CMainWnd&);
        void (*up)(CMainWnd&);
    };
    static const Steps kSteps[] = {
        {L"left", Run<&CMainWnd::InsertMacroLeftDown>, Run<&CMainWnd::InsertMacroLeftUp>},
        {L"middle", Run<&CMainWnd::InsertMacroMiddleDown>, Run<&CMainWnd::InsertMacroMiddleUp>},
        {L"right", Run<&CMainWnd::InsertMacroRightDown>, Run<&CMainWnd::InsertMacroRightUp>},
        {L"forward", Run<&CMainWnd::InsertMacroForwardDown>, Run<&CMainWnd::InsertMacroForwardUp>},
        {L"back", Run<&CMainWnd::InsertMacroBackDown>, Run<&CMainWnd::InsertMacroBackUp>},
    };
    for (const Steps& steps : kSteps) {
        // The item names are built from the button and a suffix, such as "left_down", "left_up"
        // and "left_click", and compared without regard to case.
        const CDuiString button = steps.name;
        const bool down = name.CompareNoCase(button + L"_down") == 0;
        const bool up = name.CompareNoCase(button + L"_up") == 0;
        const bool click = name.CompareNoCase(button + L"_click") == 0;
        if (!down && !up && !click)
            continue;
        // A click takes both branches, and down has to come before up: "middle_click" inserts the
        // press, then the release, and is saved once.
        if (down || click)
            steps.down(*this);
        if (up || click)
            steps.up(*this);
        SaveMacro();
        return;
    }
    struct Recording {
        const wchar_t* name;
        int delayMode;   // 0: the record button's rule
        uint32_t hookMode;
    };
    // A zero delay mode marks the rows that follow the check box, so the delay constants
    // themselves must not be zero.
    static const Recording kRecordings[] = {
        {L"redio_previous_record_time", 0, kHookModeMacroInsertBefore},
        {L"redio_previous_constant_time", CMacroControlUI::kDelayFixed, kHookModeMacroInsertBefore},
        {L"redio_previous_ignore_time", CMacroControlUI::kDelayNone, kHookModeMacroInsertBefore},
        {L"redio_later_record_time", 0, kHookModeMacroInsertAfter},
        {L"redio_later_constant_time", CMacroControlUI::kDelayFixed, kHookModeMacroInsertAfter},
        {L"redio_later_ignore_time", CMacroControlUI::kDelayNone, kHookModeMacroInsertAfter},
        {L"macro_action_edit", CMacroControlUI::kDelayNone, kHookModeMacroReplace},
    };
    // A name found in neither table does nothing.
    for (const Recording& recording : kRecordings) {
        if (name.CompareNoCase(recording.name) != 0)
            continue;
        int delayMode = recording.delayMode;
        if (delayMode == 0) {
            if (GetCurrentDevice() == nullptr)
                return;
            CMacroControlUI* panel = CurrentMacroPanel();
            // The same choice as in OnMacroRecordButton, made when the menu item is picked.
            delayMode = panel != nullptr && panel->IsFixedDelayChecked() ? CMacroControlUI::kDelayFixed
                                                                        : CMacroControlUI::kDelayRecorded;
        }
        StartMacroRecord(delayMode, recording.hookMode);
        return;
    }
}
