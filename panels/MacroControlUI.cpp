// The macro list: "macro.config" and the list rows kept in step, row i being entry i.
#include "panels/MacroControlUI.h"

#include <cstdio>
#include <regex>
#include <set>
#include <vector>

#include "panels/MacroActionRow.h"
#include "platform/dui/DPI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListExUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIEvent.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileAside.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "profile/FileNames.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/ListEntries.h"
#include "profile/TextHelpers.h"

namespace {

constexpr int kNameRowHeight = 24;
const wchar_t* const kEditingControls[] = {L"macro_action_layout", L"mouse_move_layout", L"macro_btn_export",
                                           L"macro_btn_name_sub", L"macro_btn_name_edit"};

// The user data holds the macro's identifier, from which MacroFilePath later makes the file path;
// the row's text is only for display.
CListTextElementUI* NewNameRow(CListUI& list, const CDuiString& name, const CDuiString& guid) {
    auto* row = new CListTextElementUI();
    row->SetFixedHeight(kNameRowHeight);
    list.Add(row);
    row->SetText(0, name);
    row->SetUserData(guid);
    return row;
}

// A null row, or one of another kind, reads as an empty name.
CDuiString RowText(CControlUI* row) {
    auto* text = row != nullptr ? static_cast<CListTextElementUI*>(row->GetInterface(L"ListTextElement")) : nullptr;
    return text != nullptr ? text->GetText(0) : CDuiString();
}

// Case is ignored, so "Macro_1" clashes with "macro_1". A rename passes its own row as the
// exception, or a macro could not keep its name or change only its case; -1 leaves no row out.
bool NameInUse(CListUI& list, const CDuiString& name, int except = -1) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (i != except && RowText(list.GetItemAt(i)).CompareNoCase(name) == 0)
            return true;
    return false;
}

}  // namespace

CControlUI* CMacroControlUI::CreateControl() { return new CMacroControlUI(); }

CMacroControlUI::~CMacroControlUI() = default;

// A timer event still goes on to the base class after it is handled here. Return stops here only
// when a delay edit was really opened.
void CMacroControlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER)
        OnScrollTimer(event.wParam);
    if (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_RETURN && OpenSelectedDelay(event.pSender))
        return;
    CHorizontalLayoutUI::DoEvent(event);
}

// Return counts only when it comes from the action list or something inside it, which the walk up
// the parents finds out. On false, DoEvent passes the key on to the base class.
bool CMacroControlUI::OpenSelectedDelay(CControlUI* sender) {
    CListUI* list = ActionList();
    CControlUI* within = sender;
    while (within != nullptr && within != list)
        within = within->GetParent();
    if (list == nullptr || within == nullptr || list->GetCurSel() < 0)
        return false;
    CEditUI* delay = macrorow::DelayEdit(list->GetItemAt(list->GetCurSel()));
    if (delay == nullptr || !delay->IsEnabled())
        return false;
    // The whole value is selected: what is typed takes its place.
    delay->SetFocus();
    delay->SetSelAll();
    return true;
}

// The timer works as a single shot: it is stopped at its first tick, before the selected action is
// scrolled into view. Other timers' ids are ignored.
void CMacroControlUI::OnScrollTimer(UINT_PTR id) {
    if (id != kScrollTimer)
        return;
    if (m_pManager != nullptr)
        m_pManager->KillTimer(this, kScrollTimer);
    if (CListUI* list = ActionList(); list != nullptr)
        list->EnsureVisible(list->GetCurSel());
}

// Gives null as long as no manager is attached, so callers check the result before using it.
CControlUI* CMacroControlUI::Find(const wchar_t* name) const {
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(const_cast<CMacroControlUI*>(this), name) : nullptr;
}

CListUI* CMacroControlUI::NameList() const {
    CControlUI* found = Find(L"macro_name_list");
    return found != nullptr ? static_cast<CListUI*>(found->GetInterface(L"List")) : nullptr;
}

CListUI* CMacroControlUI::ActionList() const {
    CControlUI* found = Find(L"macro_action_list");
    return found != nullptr ? static_cast<CListUI*>(found->GetInterface(L"List")) : nullptr;
}

void CMacroControlUI::ShowNotice(const wchar_t* textId) const {
    // A scale of exactly 150 gets 144, which is 96 times 1.5; every other scale gets 96.
    const bool large = m_pManager != nullptr && m_pManager->GetDPIObj()->GetScale() == 150;
    ShowMsgBox(m_hOwner, nullptr, textId, large ? 144 : 96, 1, MSGBOX_NOTICE);
}

CDuiString CMacroControlUI::MacroFilePath(const CDuiString& guid) const {
    // Only an identifier of the time-stamp form names a file, so no entry can reach outside the folder.
    return !m_sMacroFolder.IsEmpty() && IsTimeStampName(guid) ? m_sMacroFolder + guid + L".mac" : CDuiString();
}

// An empty path means either that nothing is selected or that the row's identifier names no file.
CDuiString CMacroControlUI::SelectedMacroPath() {
    CListUI* list = NameList();
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    return selected < 0 ? CDuiString() : MacroFilePath(list->GetItemAt(selected)->GetUserData());
}

// The result is an object even when the file cannot be read, so callers can look up or add
// "MacroInfo" without checking first.
Json::Value CMacroControlUI::ReadConfig() const {
    Json::Value config = CJsonFile::ReadJson(ConfigPath());
    return config.isObject() ? config : Json::Value(Json::objectValue);
}

bool CMacroControlUI::WriteConfig(const Json::Value& config) const {
    // Whatever stands there and does not read as a list (a folder, a FIFO included) is kept aside.
    if (!CJsonFile::ReadJson(ConfigPath()).isObject())
        win::KeepFileAside(WideToUtf8(ConfigPath().GetData()), ".bak", win::Aside::Move);
    return CJsonFile::WriteJson(ConfigPath(), config) == 0;
}

// Identifiers already listed in the config are refused as well. An entry can be listed while its
// file is gone, and a second entry with the same identifier would share its ".mac" file.
std::string CMacroControlUI::NewGuid() const {
    std::set<std::string> listed;
    const Json::Value config = ReadConfig();
    const Json::Value* macros = jsonx::Get(&config, "MacroInfo");
    for (int i = 0; i < jsonx::Size(macros); ++i)
        listed.insert(jsonx::ToText(jsonx::Get(jsonx::Get(macros, i), "Guid")));
    return CJsonFile::MakeTimeStampName(m_sMacroFolder, L".mac",
                                        [&listed](const std::string& name) { return listed.count(name) != 0; });
}

void CMacroControlUI::EnableEditingArea(bool enable) {
    for (const wchar_t* name : kEditingControls)
        if (CControlUI* control = Find(name); control != nullptr)
            control->SetEnabled(enable);
}

void CMacroControlUI::ShowActionsEmptyText() {
    CListUI* macros = NameList();
    CListUI* actions = ActionList();
    if (macros == nullptr || actions == nullptr)
        return;
    // The order of the tests matters: an empty macro list has no selection either, so it must be
    // asked about first to get its own text.
    const wchar_t* text = macros->GetCount() == 0 ? L"macro_actions_no_macros_text"
                          : macros->GetCurSel() < 0 ? L"macro_actions_none_chosen_text"
                                                    : L"macro_actions_empty_text";
    actions->SetAttribute(L"emptytext", text);
    actions->Invalidate();
}

// Names and rows are appended to what is already there, so this is to run once, on an empty list;
// a second run would show each macro twice.
void CMacroControlUI::LoadMacroList() {
    if (m_sMacroFolder.IsEmpty())
        return;
    // An unreadable file, or one whose "MacroInfo" is no list, gives no macros. Entries that name
    // no macro file are left out of the file too (kept whole as ".bak"), so that row i stays entry i.
    Json::Value config = CJsonFile::ReadJson(ConfigPath());
    Json::Value* macros = jsonx::Find(jsonx::IfPresent(config), "MacroInfo");
    std::vector<int> kept;
    Json::Value usable = listentries::Usable(macros, "MacroName", "Guid", &kept);
    if (static_cast<int>(kept.size()) != jsonx::Size(macros)) {
        // The backup has to come before the write, since afterwards the entries left out would be
        // in neither file.
        listentries::KeepBackup(ConfigPath());
        *macros = usable;
        CJsonFile::WriteJson(ConfigPath(), config);
    }
    CListUI* list = NameList();
    for (const Json::Value& entry : usable) {
        const CDuiString name = Utf8ToDuiString(jsonx::ToText(jsonx::Get(&entry, "MacroName")));
        // The name is remembered even when the page has no list control to show it.
        m_macroNames.push_back(name);
        if (list != nullptr)
            NewNameRow(*list, name, Utf8ToDuiString(jsonx::ToText(jsonx::Get(&entry, "Guid"))));
    }
    ShowActionsEmptyText();
}

// Brings the action list, the name edit and the empty text in line with the selected row. Without
// a selection the edit gets a single space, a text RenameMacro refuses, and the action list is
// emptied.
void CMacroControlUI::OnMacroSelected() {
    ShowActionsEmptyText();
    CListUI* list = NameList();
    CControlUI* nameEdit = Find(L"macro_edit_macroname");
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    if (selected == -1) {
        if (nameEdit != nullptr)
            nameEdit->SetText(L" ");
        if (CListUI* actions = ActionList(); actions != nullptr)
            actions->RemoveAll();
        return;
    }
    const CDuiString guid = list->GetItemAt(selected)->GetUserData();
    if (guid.IsEmpty())
        return;
    EnableEditingArea(true);
    LoadMacroFile(MacroFilePath(guid));
    Json::Value config = ReadConfig();
    // The row number serves as the entry's index, which holds only while rows and entries are
    // added and removed together.
    Json::Value* entry = jsonx::Find(jsonx::Find(&config, "MacroInfo"), selected);
    if (nameEdit != nullptr)
        nameEdit->SetText(Utf8ToDuiString(jsonx::ToText(jsonx::Find(entry, "MacroName"))));
}

CDuiString CMacroControlUI::GetSelectedMacroName() {
    CListUI* list = NameList();
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    return selected >= 0 ? RowText(list->GetItemAt(selected)) : CDuiString();
}

int CMacroControlUI::GetSelectedMacroIndex() {
    CListUI* list = NameList();
    return list != nullptr && list->GetCount() > 0 ? list->GetCurSel() : -1;
}

// The row count is the new entry's index: with three rows, entries 0-2 exist and the new one goes
// to index 3. The new row is selected at once. False means that no row was added.
bool CMacroControlUI::AddMacroEntry(const CDuiString& name, const std::string& guid) {
    CListUI* list = NameList();
    if (list == nullptr)
        return false;
    const int count = list->GetCount();
    Json::Value config = ReadConfig();
    Json::Value* entry = jsonx::Slot(jsonx::Slot(&config, "MacroInfo"), count);
    jsonx::Store(jsonx::Slot(entry, "MacroName"), WideToUtf8(name.GetData()));
    jsonx::Store(jsonx::Slot(entry, "Guid"), guid);
    // The list follows the file: a row whose entry could not be written would name another macro.
    if (!WriteConfig(config))
        return false;
    NewNameRow(*list, name, Utf8ToDuiString(guid));
    list->SelectItem(list->GetCount() - 1, false);
    ShowActionsEmptyText();
    return true;
}

CDuiString CMacroControlUI::AddMacro() {
    CListUI* list = NameList();
    if (list == nullptr)
        return CDuiString();
    if (list->GetCount() >= kMaxMacros) {
        ShowNotice(L"message_text_30");
        return CDuiString();
    }
    if (auto* ex = static_cast<CListExUI*>(list->GetInterface(L"ListEx")); ex != nullptr)
        ex->InitListCtrl();
    CDuiString name;
    // Takes the lowest free number: with macro_1 and macro_3 in the list, the new macro is
    // macro_2. An empty result tells the caller that nothing was added.
    for (int k = 1;; ++k) {
        name = CDuiString(L"macro_") + macrorow::Decimal(k);
        if (!NameInUse(*list, name))
            break;
    }
    return AddMacroEntry(name, NewGuid()) ? name : CDuiString();
}

// The identifier comes from the caller, unlike in AddMacro, and the name from the title of the
// file at m_sImportPath, which must be set before the call.
CDuiString CMacroControlUI::AddImportedMacro(const std::string& guid) {
    CListUI* list = NameList();
    if (list == nullptr)
        return CDuiString();
    if (auto* ex = static_cast<CListExUI*>(list->GetInterface(L"ListEx")); ex != nullptr)
        ex->InitListCtrl();
    // Each clash extends the name as it stands: abc, abc_1, abc_1_2, ...
    CDuiString name = CJsonFile::GetFileTitle(m_sImportPath);
    for (int k = 1; NameInUse(*list, name); ++k)
        name += CDuiString(L"_") + macrorow::Decimal(k);
    return AddMacroEntry(name, guid) ? name : CDuiString();
}

// The result has to be read together with index. -1 means no selection, and -2 a refused name,
// with a text id returned. Otherwise index is the selected row, and the text is either the new
// name or, on a clash, "message_text_5".
CDuiString CMacroControlUI::RenameMacro(int& index) {
    CListUI* list = NameList();
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    if (selected == -1) {
        index = -1;
        return CDuiString();
    }
    auto* nameEdit = Find(L"macro_edit_macroname");
    const CDuiString name = nameEdit != nullptr ? nameEdit->GetText() : CDuiString();
    const std::string utf8 = WideToUtf8(name.GetData());
    // The set holds a space too, so "my macro" is refused while "my_macro" passes. The search runs
    // over UTF-8 bytes; as the refused characters are all ASCII, they cannot match part of a
    // longer character.
    static const std::regex kRefused(R"([<>:" /\\|?#%&*=])");
    // Tested before the blank check, so a text of spaces gets "message_text_34" and only one
    // without a leading space, such as an empty edit, can get "IsEmpty".
    if (!utf8.empty() && utf8[0] == ' ') {
        index = -2;
        return L"message_text_34";
    }
    if (IsBlank(name)) {
        index = -2;
        return L"IsEmpty";
    }
    if (std::regex_search(utf8, kRefused)) {
        index = -2;
        return L"message_text_34";
    }
    // Set before the clash test, so a name in use reports the row and not -2.
    index = selected;
    if (NameInUse(*list, name, selected))
        return L"message_text_5";
    Json::Value config = ReadConfig();
    jsonx::Store(jsonx::Slot(jsonx::Slot(jsonx::Slot(&config, "MacroInfo"), selected), "MacroName"), utf8);
    WriteConfig(config);
    static_cast<CListTextElementUI*>(list->GetItemAt(selected)->GetInterface(L"ListTextElement"))->SetText(0, name);
    nameEdit->SetText(name);
    return name;
}

// Puts the list row's name back into the edit, replacing whatever was typed there; without a
// selection the edit becomes empty.
void CMacroControlUI::ShowSelectedMacroName() {
    CControlUI* nameEdit = Find(L"macro_edit_macroname");
    if (NameList() == nullptr || nameEdit == nullptr)
        return;
    nameEdit->SetText(GetSelectedMacroName());
}

// Returns the index the macro had, or -1 when there was nothing to delete. The file goes first,
// because its path comes from the row's user data and is out of reach once the row is removed.
int CMacroControlUI::DeleteMacro() {
    CListUI* list = NameList();
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    if (selected == -1 || list->GetCount() == 0)
        return -1;
    if (const CDuiString path = MacroFilePath(list->GetItemAt(selected)->GetUserData()); !path.IsEmpty())
        win::RemoveFile(WideToUtf8(path.GetData()));
    list->RemoveAt(selected);
    if (CListUI* actions = ActionList(); actions != nullptr)
        actions->RemoveAll();
    list->SelectItem(0, false);
    Json::Value config = ReadConfig();
    Json::Value* macros = jsonx::Slot(&config, "MacroInfo");
    Json::Value removed;
    // Later entries move down by one, just as the rows did: after deleting 1 of 0-3, the former
    // entry 2 is entry 1 in both places.
    macros->removeIndex(static_cast<Json::ArrayIndex>(selected), &removed);
    WriteConfig(config);
    CControlUI* nameEdit = Find(L"macro_edit_macroname");
    // Row 0 is now selected, so the edit shows the name of entry 0 as it stands after the removal.
    if (nameEdit != nullptr)
        nameEdit->SetText(Utf8ToDuiString(jsonx::ToText(jsonx::Find(jsonx::Find(macros, 0), "MacroName"))));
    // With the last macro gone there is nothing to edit, so the controls stay off until
    // OnMacroSelected finds a macro selected and enables them again.
    if (list->GetCount() == 0) {
        EnableEditingArea(false);
        if (nameEdit != nullptr)
            nameEdit->SetText(L"");
    }
    ShowActionsEmptyText();
    return selected;
}

// Only turns editing back on; no recorded action is stored here.
void CMacroControlUI::StopRecord() { EnableMacroEditing(true); }
