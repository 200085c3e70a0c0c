/*
 * Runs the profile row of a device page: a combo of profiles, backed by a JSON list file and a
 * JSON document per profile in the data folder. A combo row and its entry in "profilelist" share
 * one index, and the entry's id names the document, so adding and deleting must change rows and
 * entries alike. SetPaths comes first, then LoadProfileList, which repairs or creates the list,
 * fills the combo and selects a row. The commands that change the list read its file into m_list,
 * alter it there and write it back, so a pointer into m_list does not outlive the next read.
 */
#include "panels/DeviceProfileUI.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <vector>

#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Utf8.h"
#include "profile/FileNames.h"
#include "profile/JsonAccess.h"
#include "profile/ListEntries.h"
#include "profile/TextHelpers.h"

namespace {

// The order gives the tabs their numbers in SelectFunctionTab, which counts from 1 and loops over
// exactly these eight entries; a tab added here needs that loop widened too.
constexpr const wchar_t* kFunctionTabs[] = {L"deng_Op_tab",      L"key_Op_tab",        L"macro_Op_tab",
                                            L"system_Op_tab",    L"cursor_Op_tab",     L"6533_voice_Op_tab",
                                            L"magic_Op_tab",     L"Virtual7.1_Op_tab"};
// This kind gets three further tabs in HideTabsForKind and keeps its custom equalizer entries in
// ResetProfile.
constexpr int kHeadsetKind = 7;

// A text member of a list entry; a member of another type, or an entry that is no object,
// reads as empty.
std::string TextOf(Json::Value* entry, const char* key) { return jsonx::ToText(jsonx::Find(entry, key)); }

// A name's size as the device's tools count it: bytes of the double-byte code page.
std::size_t NameBytes(const CDuiString& name) { return std::strlen(WideToAnsi(name.GetData()).get()); }

// The space is in the set as well. All the characters are ASCII, so matching the bytes of UTF-8
// text cannot hit the middle of a longer character. The expression is compiled once, on first use.
const std::regex& RefusedCharacters() {
    static const std::regex refused(R"([<>:" /\\|?#%&*=])");
    return refused;
}

// Copy n of a profile named base: the characters the rule refuses become '_', and the name is
// cut short until the suffix fits.
CDuiString CopyName(const CDuiString& base, int n) {
    // The first copy has no number: n = 1 gives "_copy", n = 2 gives "_copy2".
    const std::wstring suffix = n == 1 ? L"_copy" : L"_copy" + std::to_wstring(n);
    // "my game" becomes "my_game", and with the suffix "my_game_copy".
    std::wstring name = Utf8ToDuiString(std::regex_replace(WideToUtf8(base.GetData()), RefusedCharacters(), "_")).str();
    // After the replacement only the length can still be refused, so characters go from the end of
    // the base and the suffix stays whole. The copies therefore remain distinct even when a long
    // base is cut.
    while (!name.empty() && CDeviceProfileUI::RefusedName(CDuiString(name + suffix)) != nullptr)
        name.pop_back();
    return CDuiString(name + suffix);
}

// Builds the list's side of a profile. The same name and id also go into the profile's own
// document, and the callers write both.
Json::Value NewEntry(const std::string& name, const std::string& uuid) {
    Json::Value entry(Json::objectValue);
    entry["profilename"] = name;
    entry["profileUUID"] = uuid;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

}  // namespace

CControlUI* CDeviceProfileUI::CreateControl() { return new CDeviceProfileUI(); }

CDeviceProfileUI::~CDeviceProfileUI() = default;

// Stores the paths without reading anything. LoadProfileList may create files from them at once,
// so they must be set before it runs.
void CDeviceProfileUI::SetPaths(const CDuiString& dataFolder, const CDuiString& defaultProfilePath) {
    m_sDataFolder = dataFolder;
    m_sDefaultProfilePath = defaultProfilePath;
}

// Searches below this panel only, so another device's page may use the same control names. It
// gives null while the panel has no paint manager, which is why callers test the result.
CControlUI* CDeviceProfileUI::Find(const wchar_t* name) {
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

// The found combo is kept for later calls. A failed search is not remembered, so a call made
// before the layout is there does no harm to the next one.
CComboUI* CDeviceProfileUI::Combo() {
    if (m_pCombo == nullptr) {
        CControlUI* control = Find(L"device_profile_combo");
        m_pCombo = control != nullptr ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
    }
    return m_pCombo;
}

// An empty result means the entry has no usable file. Code that writes or removes a file for an
// entry read from the list must test for it first.
CDuiString CDeviceProfileUI::ProfileFile(Json::Value* entry) const {
    // An id read from the list names a file only in the time-stamp form.
    const CDuiString uuid = Utf8ToDuiString(TextOf(entry, "profileUUID"));
    return IsTimeStampName(uuid) ? m_sDataFolder + uuid + L".Json" : CDuiString();
}

// Rows are appended and the combo is not cleared here, so this expects an empty combo. It may
// write the list file, and for a new list the first profile too.
void CDeviceProfileUI::LoadProfileList() {
    // The name edit takes no more than a name may hold, counted as the rename counts it.
    if (CControlUI* control = Find(L"device_profile_name_edit"))
        if (auto* edit = static_cast<CEditUI*>(control->GetInterface(L"Edit")))
            edit->SetTextLimit([this](const CDuiString& text) { return NameFits(text); });
    CComboUI* combo = Combo();
    if (combo == nullptr)
        return;
    m_list = CJsonFile::ReadJson(ListPath());
    // Holds the original index of each entry that is kept, so that the selection can be carried
    // over below.
    std::vector<int> kept;
    Json::Value* listed = jsonx::Find(jsonx::IfPresent(m_list), "profilelist");
    Json::Value usable = listentries::Usable(listed, "profilename", "profileUUID", &kept);
    // With no usable entry at all, a list with the single profile "profile1" is begun. Other
    // members of a list that did read as an object are retained.
    if (usable.empty()) {
        KeepUnreadableList();
        if (!m_list.isObject())
            m_list = Json::Value(Json::objectValue);
        const std::string uuid = NewProfileId();
        m_list["profilelist"] = Json::Value(Json::arrayValue);
        m_list["profilelist"].append(NewEntry("profile1", uuid));
        m_list["profileselect"] = 0;
        CJsonFile::WriteJson(ListPath(), m_list);
        Json::Value profile = CJsonFile::ReadJson(m_sDefaultProfilePath);
        if (!profile.isObject())
            profile = Json::Value(Json::objectValue);
        // The default document gets the name and id of its list entry, so that the file and the
        // list agree.
        profile["profilename"] = "profile1";
        profile["profileUUID"] = uuid;
        CJsonFile::WriteJson(ProfileFile(&m_list["profilelist"][0]), profile);
    } else if (static_cast<int>(kept.size()) != jsonx::Size(listed)) {
        // Entries that name no file are left out, the selection following its entry.
        KeepUnreadableList();
        // Read before the entries are replaced, as it counts in the old order. If entry 1 of 0 to
        // 3 is dropped, kept is {0, 2, 3}: a selection of 2 becomes 1, while a selection of the
        // dropped 1 becomes 0.
        const int selected = jsonx::ToInt(jsonx::Find(&m_list, "profileselect"));
        const auto at = std::find(kept.begin(), kept.end(), selected);
        *listed = std::move(usable);
        m_list["profileselect"] = at != kept.end() ? static_cast<int>(at - kept.begin()) : 0;
        CJsonFile::WriteJson(ListPath(), m_list);
    }
    Json::Value* entries = &m_list["profilelist"];
    const int count = jsonx::Size(entries);
    for (int i = 0; i < count; ++i)
        AppendRow(Utf8ToDuiString(TextOf(jsonx::Find(entries, i), "profilename")));
    // A selection outside the list, or not a number (an edited file), falls back to the first profile.
    int selected = jsonx::ToInt(jsonx::Find(&m_list, "profileselect"));
    if (selected < 0 || selected >= count)
        selected = 0;
    // SelectProfile reads m_list anew, so the entries pointer must not be used after this call. No
    // selection event is asked for during loading.
    SelectProfile(selected, false);
    HideTabsForKind();
}

// Called before LoadProfileList writes over a list it could not use in full, so the backup is
// taken from the file as it was found.
void CDeviceProfileUI::KeepUnreadableList() const { listentries::KeepBackup(ListPath()); }

// The combo must exist, which the public commands check before they get here. It takes over the
// row once added.
void CDeviceProfileUI::AppendRow(const CDuiString& name) {
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(30);
    row->SetText(name);
    row->SetToolTip(name);
    row->SetUserData(name);
    Combo()->Add(row);
}

// The name maker is told that an id is taken if an entry of the list has it, so an entry whose
// file is missing keeps its id to itself. The list is read into a local, leaving m_list and
// pointers into it alone.
std::string CDeviceProfileUI::NewProfileId() {
    const Json::Value list = CJsonFile::ReadJson(ListPath());
    return CJsonFile::MakeTimeStampName(m_sDataFolder, L".Json", [&list](const std::string& name) {
        // On a const value a missing member reads as null and is not added, so a list without
        // entries simply has no id taken.
        const Json::Value& entries = list.isObject() ? list["profilelist"] : Json::Value::nullSingleton();
        if (!entries.isArray())
            return false;
        for (const Json::Value& entry : entries)
            if (entry.isObject() && entry["profileUUID"].isString() && entry["profileUUID"].asString() == name)
                return true;
        return false;
    });
}

// Kinds without a case keep the tabs as the layout has them. Tabs hidden for one kind are not
// shown again for another, so the kind should be settled before this runs.
void CDeviceProfileUI::HideTabsForKind() {
    std::vector<const wchar_t*> hidden;
    std::vector<const wchar_t*> shown;
    switch (m_nKind) {
    case 1: hidden = {L"cursor_Op_tab"}; break;
    case 3:
    case 5: hidden = {L"cursor_Op_tab", L"macro_Op_tab", L"system_Op_tab", L"key_Op_tab"}; break;
    case 4: hidden = {L"cursor_Op_tab", L"macro_Op_tab", L"key_Op_tab"}; break;
    case kHeadsetKind:
        hidden = {L"cursor_Op_tab", L"macro_Op_tab", L"system_Op_tab", L"key_Op_tab"};
        shown = {L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
        break;
    default: break;
    }
    for (const wchar_t* name : hidden)
        if (CControlUI* tab = Find(name))
            tab->SetVisible(false);
    for (const wchar_t* name : shown)
        if (CControlUI* tab = Find(name))
            tab->SetVisible(true);
}

// Brings the combo, its tooltip, the name edit, m_sSelectedUUID and the stored selection to one
// row. raiseEvent is handed to the combo and decides whether the choice is announced.
void CDeviceProfileUI::SelectProfile(int row, bool raiseEvent) {
    CComboUI* combo = Combo();
    if (combo == nullptr)
        return;
    combo->SelectItem1(row, true, raiseEvent);
    CControlUI* item = combo->GetItemAt(row);
    const CDuiString text = item != nullptr ? item->GetText() : CDuiString();
    combo->SetToolTip(text);
    if (CControlUI* edit = Find(L"device_profile_name_edit"))
        edit->SetText(text);
    m_list = CJsonFile::ReadJson(ListPath());
    // A list that does not read as an object is left as it is on disk.
    if (!m_list.isObject())
        return;
    m_list["profileselect"] = row;
    Json::Value* entries = jsonx::Find(&m_list, "profilelist");
    if (row >= 0 && row < jsonx::Size(entries)) {
        const CDuiString uuid = Utf8ToDuiString(TextOf(jsonx::Find(entries, row), "profileUUID"));
        // Stays empty for an id that is not in the time-stamp form, by the same rule as
        // ProfileFile.
        m_sSelectedUUID = IsTimeStampName(uuid) ? uuid : CDuiString();
    }
    CJsonFile::WriteJson(ListPath(), m_list);
}

int CDeviceProfileUI::GetSelectedIndex() {
    CComboUI* combo = Combo();
    return combo != nullptr ? combo->GetCurSel() : -1;
}

// Selects the tab of that number and clears the others: 1 is the first entry of kFunctionTabs, and
// a number outside 1 to 8, such as 0, leaves none selected.
void CDeviceProfileUI::SelectFunctionTab(int number) {
    for (int i = 0; i < 8; ++i)
        if (auto* tab = static_cast<COptionUI*>(Find(kFunctionTabs[i])))
            tab->Selected(i + 1 == number, false);
}

// Replaces the selected profile's document with the default one. The list entry is not changed, so
// the profile keeps its place, name and file.
void CDeviceProfileUI::ResetProfile() {
    if (Combo() == nullptr)
        return;
    const int selected = GetSelectedIndex();
    m_list = CJsonFile::ReadJson(ListPath());
    Json::Value* entries = jsonx::Find(jsonx::IfPresent(m_list), "profilelist");
    if (selected < 0 || selected >= jsonx::Size(entries))
        return;
    Json::Value* entry = jsonx::Find(entries, selected);
    Json::Value profile = CJsonFile::ReadJson(m_sDefaultProfilePath);
    if (!profile.isObject())
        profile = Json::Value(Json::objectValue);
    // The default document carries an identity of its own, which must give way to that of the
    // entry.
    profile["profilename"] = TextOf(entry, "profilename");
    profile["profileUUID"] = TextOf(entry, "profileUUID");
    const CDuiString path = ProfileFile(entry);
    if (path.IsEmpty())
        return;
    // The user's own equalizer names and values survive a reset on this kind. They are taken from
    // the current file, so it has to be read before the write below replaces it.
    if (m_nKind == kHeadsetKind) {
        Json::Value current = CJsonFile::ReadJson(path);
        Json::Value* device = jsonx::Find(jsonx::Find(jsonx::IfPresent(current), "Device"), 0);
        if (device != nullptr && device->isObject()) {
            for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"})
                jsonx::Store(jsonx::Slot(jsonx::Slot(jsonx::Slot(&profile, "Device"), 0), key), (*device)[key]);
        }
    }
    CJsonFile::WriteJson(path, profile);
}

CDuiString CDeviceProfileUI::GetNameEditText() {
    CControlUI* edit = Find(L"device_profile_name_edit");
    return edit != nullptr ? edit->GetText() : CDuiString();
}

CDuiString CDeviceProfileUI::GetSelectedProfileName() {
    CComboUI* combo = Combo();
    CControlUI* row = combo != nullptr ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    return row != nullptr ? row->GetText() : CDuiString();
}

void CDeviceProfileUI::SetNameEditText(const CDuiString& text) {
    if (CControlUI* edit = Find(L"device_profile_name_edit"))
        edit->SetText(text);
}

// Puts the selected profile's name back in the edit, dropping text that was typed but not applied.
// Without a selected row the edit is left alone.
void CDeviceProfileUI::SyncNameEdit() {
    CComboUI* combo = Combo();
    CControlUI* row = combo != nullptr ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    if (row != nullptr)
        SetNameEditText(row->GetText());
}

void CDeviceProfileUI::ShowProfileMenu(bool show) {
    if (CControlUI* menu = Find(L"profile_menu_layout"))
        menu->SetVisible(show);
    // The row has no room for both: the menu takes the name commands' place while it shows.
    if (CControlUI* names = Find(L"profile_edit_layout"))
        names->SetVisible(!show);
    if (CControlUI* opener = Find(L"profile_fun_spread_btn"))
        opener->SetAttribute(L"style", show ? L"opener_button_open" : L"opener_button");
}

bool CDeviceProfileUI::IsProfileMenuVisible() {
    CControlUI* menu = Find(L"profile_menu_layout");
    return menu != nullptr && menu->IsVisible();
}

// Also takes the snapshot that GetProfileFilePath reads, so call this first when walking through
// the profiles. The snapshot is separate from m_list, so the other commands do not shift the
// indexes during the walk.
int CDeviceProfileUI::GetProfileCount() {
    m_countList = CJsonFile::ReadJson(ListPath());
    return jsonx::Size(jsonx::Find(jsonx::IfPresent(m_countList), "profilelist"));
}

// Uses the list as GetProfileCount last read it; profiles added or removed since then are not
// seen.
CDuiString CDeviceProfileUI::GetProfileFilePath(int index) {
    return ProfileFile(jsonx::Find(jsonx::Find(jsonx::IfPresent(m_countList), "profilelist"), index));
}

// Compares without regard to case, so "Game" and "game" count as one name. The row given as except
// is passed over, which lets a profile be renamed to another casing of its own name.
bool CDeviceProfileUI::HasRowNamed(const CDuiString& name, int except) {
    CComboUI* combo = Combo();
    for (int i = 0; i < combo->GetCount(); ++i)
        if (i != except && combo->GetItemAt(i)->GetText().CompareNoCase(name) == 0)
            return true;
    return false;
}

// Returns true when the list is full, after telling the user, so the caller only has to stop.
bool CDeviceProfileUI::TellLimit() {
    if (Combo()->GetCount() < kMaxProfiles)
        return false;
    TellNotice(L"message_text_30");
    return true;
}

// Serves as the edit's test for each new text. A text that fits clears the mark, so the next
// overlong one is told again.
bool CDeviceProfileUI::NameFits(const CDuiString& typed) {
    if (NameBytes(typed) <= kMaxNameBytes) {
        m_bNameLimitTold = false;
        return true;
    }
    // Told once: the keys held on or typed after it are refused without a word.
    if (!m_bNameLimitTold) {
        m_bNameLimitTold = true;
        // The text is too long and so not empty, which makes RefusedName answer with the length
        // message.
        TellNotice(RefusedName(typed));
    }
    return false;
}

void CDeviceProfileUI::TellNotice(const wchar_t* textId) {
    // 96 is the DPI of an unscaled screen, used while there is no paint manager to ask.
    const int dpi = m_pManager != nullptr ? m_pManager->GetDPIObj()->GetDPI() : 96;
    ShowMsgBox(m_hOwner, nullptr, textId, dpi, 1, MSGBOX_NOTICE);
}

// The pointer leads into m_list, freshly read here. Changes made through it are stored by writing
// m_list, and it is void once m_list is read again.
Json::Value* CDeviceProfileUI::SelectedEntry() {
    const int selected = GetSelectedIndex();
    m_list = CJsonFile::ReadJson(ListPath());
    return selected < 0 ? nullptr : jsonx::Find(jsonx::Find(jsonx::IfPresent(m_list), "profilelist"), selected);
}

// Shared end of adding, copying and importing. The callers have checked the combo, the limit and
// the name against the rows. With selectIt the selection is only stored in the list; the combo's
// own selection does not move here.
void CDeviceProfileUI::AppendProfile(const CDuiString& name, Json::Value document, bool selectIt) {
    const std::string uuid = NewProfileId();
    AppendRow(name);
    const int count = Combo()->GetCount();
    const std::string utf8Name = WideToUtf8(name.GetData());
    m_list = CJsonFile::ReadJson(ListPath());
    if (!m_list.isObject())
        m_list = Json::Value(Json::objectValue);
    // The row is already in the combo, so its index is count - 1 and the entry goes to that same
    // place: with three profiles before, count is 4 and the entry becomes number 3.
    jsonx::Store(jsonx::Slot(jsonx::Slot(&m_list, "profilelist"), count - 1), NewEntry(utf8Name, uuid));
    if (selectIt)
        m_list["profileselect"] = count - 1;
    CJsonFile::WriteJson(ListPath(), m_list);
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    // Whatever name and id the document came with, from the default, a copy or an import, is
    // replaced. Otherwise two profiles could carry the same id.
    document["profilename"] = utf8Name;
    document["profileUUID"] = uuid;
    CJsonFile::WriteJson(m_sDataFolder + Utf8ToDuiString(uuid) + L".Json", document);
}

bool CDeviceProfileUI::AddProfile() {
    if (Combo() == nullptr || TellLimit())
        return false;
    // Takes the first free name of profile1, profile2 and so on; a number freed by a deletion is
    // used again.
    int n = 1;
    CDuiString name = L"profile1";
    while (HasRowNamed(name))
        name.Format(L"profile%d", ++n);
    AppendProfile(name, CJsonFile::ReadJson(m_sDefaultProfilePath), true);
    return true;
}

void CDeviceProfileUI::CopyProfile() {
    CComboUI* combo = Combo();
    if (combo == nullptr || TellLimit())
        return;
    CControlUI* row = combo->GetItemAt(combo->GetCurSel());
    if (row == nullptr)
        return;
    // Each try starts from the row's own name, so a second copy of "game" is "game_copy2" and the
    // suffixes do not pile up.
    CDuiString name = CopyName(row->GetText(), 1);
    for (int n = 2; HasRowNamed(name); ++n)
        name = CopyName(row->GetText(), n);
    // The path is worked out before AppendProfile, which reads m_list again and so ends the life
    // of the entry pointer.
    const CDuiString source = ProfileFile(SelectedEntry());
    AppendProfile(name, source.IsEmpty() ? Json::Value() : CJsonFile::ReadJson(source), false);
}

// Returns the id of the message that explains the refusal, or null for a name that may be used.
// Emptiness is tested first, then length, then characters, so a name with several faults gets the
// first of these.
const wchar_t* CDeviceProfileUI::RefusedName(const CDuiString& name) {
    if (name.IsEmpty())
        return L"message_text_5_1";
    if (NameBytes(name) > kMaxNameBytes)
        return L"message_text_32_1";
    if (std::regex_search(WideToUtf8(name.GetData()), RefusedCharacters()))
        return L"message_text_34";
    return nullptr;
}

Json::Value CDeviceProfileUI::ReadImportDocument(const CDuiString& path) {
    struct stat info {};
    // The size and type are checked before reading, so a folder, a device or an oversized file is
    // never parsed. A null value stands for any refusal.
    if (::stat(win::WideToUtf8(path.str()).c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxImportBytes)
        return Json::Value();
    Json::Value document = CJsonFile::ReadJson(path);
    // The object test must come first, since asking another type of value for its members is an
    // error in JsonCpp.
    if (!document.isObject() || !document.isMember("profilename") || !document.isMember("profileUUID") ||
        !document["Device"].isArray())
        return Json::Value();
    return document;
}

// The kind is judged by the member names of the first device: the document must have all those of
// the default profile. Extra members and differing values do not matter. If the default has A and
// B, a document with A, B and C passes and one with only A does not.
bool CDeviceProfileUI::IsProfileOfThisKind(const Json::Value& document) const {
    const Json::Value byDefault = CJsonFile::ReadJson(m_sDefaultProfilePath);
    const Json::Value* own = jsonx::Get(jsonx::Get(&byDefault, "Device"), 0);
    const Json::Value* device = jsonx::Get(jsonx::Get(&document, "Device"), 0);
    // Without a usable default there is nothing to compare with, so the document is accepted.
    if (own == nullptr || !own->isObject())
        return true;
    if (device == nullptr || !device->isObject())
        return false;
    const std::vector<std::string> members = own->getMemberNames();
    return std::all_of(members.begin(), members.end(), [device](const std::string& name) { return device->isMember(name); });
}

void CDeviceProfileUI::ImportProfile(const CDuiString& path) {
    if (Combo() == nullptr || TellLimit())
        return;
    Json::Value document = ReadImportDocument(path);
    // Both checks come before any row, entry or file is made, so a refused import changes nothing.
    if (document.isNull() || !IsProfileOfThisKind(document))
        return;
    const CDuiString title = CJsonFile::GetFileTitle(path);
    CDuiString name = title;
    for (int n = 1; HasRowNamed(name); ++n) {
        CDuiString suffix;
        suffix.Format(L"(%d)", n);
        name += suffix;
    }
    AppendProfile(name, std::move(document), false);
}

// Writes the document as it was parsed from the stored file, with its name and id left in it.
void CDeviceProfileUI::ExportProfile(const CDuiString& destination) {
    const CDuiString source = ProfileFile(SelectedEntry());
    if (source.IsEmpty())
        return;
    // A profile that does not read is not written over a file the user chose.
    const Json::Value document = CJsonFile::ReadJson(source);
    if (document.isObject())
        CJsonFile::WriteJson(destination, document);
}

bool CDeviceProfileUI::DeleteProfile() {
    CComboUI* combo = Combo();
    if (combo == nullptr)
        return false;
    const int selected = combo->GetCurSel();
    // The last profile cannot be deleted, so the list does not become empty this way.
    if (selected < 0 || combo->GetCount() <= 1)
        return false;
    // Counted as the rows will stand after the removal: deleting row 3 selects row 2, and deleting
    // row 0 selects the row that moves up into its place.
    const int next = selected > 0 ? selected - 1 : 0;
    m_list = CJsonFile::ReadJson(ListPath());
    Json::Value* entries = jsonx::Find(jsonx::IfPresent(m_list), "profilelist");
    if (selected < jsonx::Size(entries)) {
        // The path has to be taken while the entry still exists; after removeIndex the same index
        // means the next profile.
        const CDuiString file = ProfileFile(jsonx::Find(entries, selected));
        entries->removeIndex(static_cast<Json::ArrayIndex>(selected), nullptr);
        if (!file.IsEmpty())
            win::RemoveFile(win::WideToUtf8(file.str()));
        // Written before SelectProfile below, which reads the list from disk again.
        m_list["profileselect"] = next;
        CJsonFile::WriteJson(ListPath(), m_list);
    }
    combo->RemoveAt(selected);
    // A row stays selected, so the profile switch that follows has a profile to load.
    SelectProfile(next, false);
    return true;
}

// Returns 1 when the row was renamed, 2 for a blank text, and 0 when the name belongs to another
// row or there is no row to rename. The file name comes from the id, so the profile's file is not
// moved.
int CDeviceProfileUI::RenameProfile(const CDuiString& text) {
    CComboUI* combo = Combo();
    if (combo == nullptr)
        return 0;
    if (IsBlank(text))
        return 2;
    const int selected = combo->GetCurSel();
    if (HasRowNamed(text, selected))
        return 0;
    CControlUI* row = combo->GetItemAt(selected);
    if (row == nullptr)
        return 0;
    row->SetText(text);
    row->SetToolTip(text);
    row->SetUserData(text);
    SetNameEditText(text);
    combo->SetToolTip(text);
    combo->NeedUpdate();
    const std::string name = WideToUtf8(text.GetData());
    // This reads the list again, so the name is set through the returned pointer and stored by
    // writing m_list. The row already shows the new name if no entry is found, and the answer is
    // still 1.
    Json::Value* entry = SelectedEntry();
    if (entry == nullptr || !entry->isObject())
        return 1;
    (*entry)["profilename"] = name;
    const CDuiString file = ProfileFile(entry);
    CJsonFile::WriteJson(ListPath(), m_list);
    if (file.IsEmpty())
        return 1;
    Json::Value document = CJsonFile::ReadJson(file);
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    document["profilename"] = name;
    CJsonFile::WriteJson(file, document);
    return 1;
}
