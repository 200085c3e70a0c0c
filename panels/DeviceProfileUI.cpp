#include "panels/DeviceProfileUI.h"

#include <vector>

#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "profile/FileNames.h"
#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace {

constexpr const wchar_t* kFunctionTabs[] = {L"deng_Op_tab",      L"key_Op_tab",        L"macro_Op_tab",
                                            L"system_Op_tab",    L"cursor_Op_tab",     L"6533_voice_Op_tab",
                                            L"magic_Op_tab",     L"Virtual7.1_Op_tab"};
constexpr int kHeadsetKind = 7;

// A text member of a list entry; a member of another type, or an entry that is no object,
// reads as empty.
std::string TextOf(Json::Value* entry, const char* key) { return jsonx::ToText(jsonx::Find(entry, key)); }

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

void CDeviceProfileUI::SetPaths(const CDuiString& dataFolder, const CDuiString& defaultProfilePath) {
    m_sDataFolder = dataFolder;
    m_sDefaultProfilePath = defaultProfilePath;
}

CControlUI* CDeviceProfileUI::Find(const wchar_t* name) {
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

CComboUI* CDeviceProfileUI::Combo() {
    if (m_pCombo == nullptr) {
        CControlUI* control = Find(L"device_profile_combo");
        m_pCombo = control != nullptr ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
    }
    return m_pCombo;
}

CDuiString CDeviceProfileUI::ProfileFile(Json::Value* entry) const {
    // An id read from the list names a file only in the time-stamp form.
    const CDuiString uuid = Utf8ToDuiString(TextOf(entry, "profileUUID"));
    return IsTimeStampName(uuid) ? m_sDataFolder + uuid + L".Json" : CDuiString();
}

void CDeviceProfileUI::LoadProfileList() {
    CComboUI* combo = Combo();
    if (combo == nullptr)
        return;
    m_list = CJsonFile::ReadJson(ListPath());
    if (!m_list.isObject() || !m_list["profilelist"].isArray() || m_list["profilelist"].empty()) {
        if (!m_list.isObject())
            m_list = Json::Value(Json::objectValue);
        const std::string uuid = CJsonFile::MakeTimeStampName(m_sDataFolder, L".Json");
        m_list["profilelist"] = Json::Value(Json::arrayValue);
        m_list["profilelist"].append(NewEntry("profile1", uuid));
        m_list["profileselect"] = 0;
        CJsonFile::WriteJson(ListPath(), m_list);
        Json::Value profile = CJsonFile::ReadJson(m_sDefaultProfilePath);
        if (!profile.isObject())
            profile = Json::Value(Json::objectValue);
        profile["profilename"] = "profile1";
        profile["profileUUID"] = uuid;
        CJsonFile::WriteJson(ProfileFile(&m_list["profilelist"][0]), profile);
    }
    Json::Value* entries = &m_list["profilelist"];
    const int count = jsonx::Size(entries);
    for (int i = 0; i < count; ++i) {
        const CDuiString name = Utf8ToDuiString(TextOf(jsonx::Find(entries, i), "profilename"));
        auto* row = new CListLabelElementUI();
        row->SetFixedHeight(30);
        row->SetText(name);
        row->SetToolTip(name);
        row->SetUserData(name);
        combo->Add(row);
    }
    // A selection outside the list, or not a number (an edited file), falls back to the first profile.
    int selected = jsonx::ToInt(jsonx::Find(&m_list, "profileselect"));
    if (selected < 0 || selected >= count)
        selected = 0;
    SelectProfile(selected, false);
    HideTabsForKind();
}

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
    if (!m_list.isObject())
        return;
    m_list["profileselect"] = row;
    Json::Value* entries = jsonx::Find(&m_list, "profilelist");
    if (row >= 0 && row < jsonx::Size(entries)) {
        const CDuiString uuid = Utf8ToDuiString(TextOf(jsonx::Find(entries, row), "profileUUID"));
        m_sSelectedUUID = IsTimeStampName(uuid) ? uuid : CDuiString();
    }
    CJsonFile::WriteJson(ListPath(), m_list);
}

int CDeviceProfileUI::GetSelectedIndex() {
    CComboUI* combo = Combo();
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CDeviceProfileUI::SelectFunctionTab(int number) {
    for (int i = 0; i < 8; ++i)
        if (auto* tab = static_cast<COptionUI*>(Find(kFunctionTabs[i])))
            tab->Selected(i + 1 == number, false);
}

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
    profile["profilename"] = TextOf(entry, "profilename");
    profile["profileUUID"] = TextOf(entry, "profileUUID");
    const CDuiString path = ProfileFile(entry);
    if (path.IsEmpty())
        return;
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
