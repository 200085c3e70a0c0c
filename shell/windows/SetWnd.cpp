/*
 * Shows the language choice and one version row per given model. The parent, language index and
 * entries have to be set before the window is built, because OnWindowInit reads them once to fill
 * the combo, settle the stored date and add the rows. A language choice is sent on to the parent,
 * which gets the list index. A row's state number ties the rest together: it decides whether
 * StartCheckedUpdates touches the row and whether the window may close.
 */
#include "shell/windows/SetWnd.h"

#include <json/value.h>
#include <limits>
#include <memory>

#include "devicelink/WindowMessages.h"
#include "panels/UpdateInfoListItemUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "shell/windows/DataFolders.h"

#ifndef SELA_PROGRAM_VERSION
#error "the build gives the program's version as SELA_PROGRAM_VERSION"
#endif

namespace {

constexpr int kRowHeight = 40;
// An idle state, so rows made by EntryOf neither hold the window open nor are picked up by
// StartCheckedUpdates, which wants 1 or 2.
constexpr int kRowState = 7;

CDuiString SenderName(const TNotifyUI& msg) { return msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString(); }

// A row's state lets the window close while nothing is being updated.
bool IsIdleState(int state) { return state == 1 || state == 2 || state == 7 || state == 8; }

CDuiString TodayText()
{
    const win::LocalTime today = win::CurrentClock().Local();
    CDuiString text;
    // Month and day are not padded: March is written 3, not 03.
    text.Format(L"%d-%d-%d", today.year, today.month, today.day);
    return text;
}

UpdateListEntry EntryOf(const DeviceModelInfo& model)
{
    UpdateListEntry entry;
    entry.state = kRowState;
    // The entry whose model code is "ALL", in any case, is shown as "AP" instead of by its display
    // name.
    entry.name = model.ModelCode.CompareNoCase(L"ALL") == 0 ? CDuiString(L"AP") : model.DisplayName;
    // A non-zero type has a numeric version, shown as at least four hex digits: 258 gives V0102.
    // Type 0 brings its version as text, used as it is. The new version stays empty in both cases.
    if (model.Type != 0)
        entry.currentVersion.Format(L"V%04x", static_cast<unsigned>(model.Version));
    else
        entry.currentVersion = model.VersionText;
    return entry;
}

}  // namespace

// Reads the digits left once the dots are gone; any other character, or a number too large for
// int, makes the whole result 0, and so does an empty text.
int ParseInstalledVersion(const CDuiString& text)
{
    const std::unique_ptr<char[]> digits = WideToAnsi(text.GetData());
    if (digits == nullptr)
        return 0;
    RemoveChar(digits.get(), '.');
    int value = 0;
    for (const char* at = digits.get(); *at != 0; ++at) {
        // Tested before multiplying, so value never overflows. With 214748364 read so far, a 7 is
        // accepted, as (2147483647 - 7) / 10 is 214748364, but an 8 lowers the limit to 214748363
        // and gives 0.
        if (*at < '0' || *at > '9' || value > (std::numeric_limits<int>::max() - (*at - '0')) / 10)
            return 0;
        value = value * 10 + (*at - '0');
    }
    return value;
}

int GetInstalledVersion() { return ParseInstalledVersion(CDuiString(SELA_PROGRAM_VERSION)); }

void CSetWnd::GetWindowSize(int& width, int& height) const
{
    // Starts as zeros, so without a valid window the size comes out as 0 by 0.
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &rc);
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
}

void CSetWnd::SetParentAndLanguage(HWND parent, int languageIndex)
{
    m_hParent = parent;
    m_languageIndex = languageIndex;
}

void CSetWnd::InitWindow()
{
    // The base class has to run too, since it finds the caption buttons that CPopupWnd::OnClick
    // compares with.
    CPopupWnd::InitWindow();
    // The cast gives null for a missing control and for one of another class; the methods that use
    // these two pointers test for it.
    m_pUpdateList = dynamic_cast<CListUI*>(m_pm.FindControl(L"device_update_list_info"));
    m_pLanguageCombo = dynamic_cast<CComboUI*>(m_pm.FindControl(L"Language_combox_info"));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DuiMessageMap CSetWnd::GetMessageMap()
{
    DuiMessageMap map{
        {DUI_MSGTYPE_ITEMSELECT, L"", [this](TNotifyUI& msg) { OnItemSelect(msg); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"", [this](TNotifyUI& msg) { OnSelectChanged(msg); }},
        {DUI_MSGTYPE_WINDOWINIT, L"", [this](TNotifyUI& msg) { OnWindowInit(msg); }},
    };
    for (DUI_MSGMAP_ENTRY& entry : WindowImplBase::GetMessageMap())
        map.push_back(std::move(entry));
    return map;
}

void CSetWnd::OnWindowInit(TNotifyUI&)
{
    LoadLanguageList();
    ReadOrWriteUpdateTime();
    // Rows are made from the entries held at this moment; a later SetUpdateEntries adds none by
    // itself.
    for (const DeviceModelInfo& model : m_entries)
        AddUpdateListItem(EntryOf(model));
}

void CSetWnd::ReadOrWriteUpdateTime()
{
    const CDuiString path = GetUserDataFolder() + L"updatetime.config";
    Json::Value document = CJsonFile::ReadJson(path);
    // A missing step on the way shows up as a null value here, and the date is then written anew.
    // Any string counts as a date, even an empty one.
    Json::Value* value = jsonx::Find(jsonx::Find(jsonx::IfPresent(document), "updatelasttime"), "value");
    if (value != nullptr && value->isString()) {
        m_lastUpdateDate = Utf8ToDuiString(value->asString());
        return;
    }
    m_lastUpdateDate = TodayText();
    // The document written is a new one that holds nothing but the date.
    Json::Value fresh(Json::objectValue);
    fresh["updatelasttime"]["value"] = win::WideToUtf8(m_lastUpdateDate.str());
    CJsonFile::WriteJson(path, fresh);
}

int CSetWnd::AddUpdateListItem(const UpdateListEntry& entry)
{
    CDialogBuilder builder;
    CControlUI* built = builder.Create(L"XML/CustomControlXML/device_Update_list_item.xml", nullptr, this, &m_pm);
    auto* row = dynamic_cast<CUpdateInfoListItemUI*>(built);
    if (row == nullptr) {
        // Nothing owns the layout yet, so one whose root is not an update row is deleted here;
        // deleting null does no harm.
        delete built;
        return 0;
    }
    row->SetFixedHeight(kRowHeight);
    row->SetCheckName(entry.name);
    row->SetUpdateRev(entry.newVersion);
    row->SetOldRev(entry.currentVersion);
    row->SetUpdateStatus(entry.state);
    row->EnableCheck(false);
    // The row belongs to this method until the list has taken it; without a list, or when Add
    // refuses, it must be deleted here.
    if (m_pUpdateList == nullptr || !m_pUpdateList->Add(row)) {
        delete row;
        return 0;
    }
    m_rowCount = m_pUpdateList->GetCount();
    return 1;
}

void CSetWnd::StartCheckedUpdates()
{
    for (int i = 0; m_pUpdateList != nullptr && i < m_pUpdateList->GetCount(); ++i) {
        auto* row = dynamic_cast<CUpdateInfoListItemUI*>(m_pUpdateList->GetItemAt(i));
        if (row == nullptr || (row->GetUpdateStatus() != 1 && row->GetUpdateStatus() != 2))
            continue;
        // State 3 is not an idle state, so from here on OnClose refuses to close the window.
        if (row->IsChecked())
            row->SetUpdateStatus(3);
        else
            row->EnableCheck(false);
    }
}

void CSetWnd::LoadLanguageList()
{
    if (m_pLanguageCombo == nullptr)
        return;
    Json::Value document = CJsonFile::ReadJson(GetDefaultDataFolder() + L"Language.config");
    Json::Value* rows = jsonx::Find(jsonx::IfPresent(document), "Language");
    // A row's position in Language.config is its language index, the number that is selected below
    // and sent to the parent, so the order of the file carries meaning.
    for (int i = 0; i < jsonx::Size(rows); ++i) {
        auto* item = new CListLabelElementUI;
        item->SetResourceText(true);
        item->SetText(Utf8ToDuiString(jsonx::ToText(jsonx::Find(jsonx::Find(rows, i), "Language_text"))));
        m_pLanguageCombo->Add(item);
    }
    // The last argument keeps this selection from being announced; otherwise OnItemSelect would
    // send the parent a language change that nobody made.
    m_pLanguageCombo->SelectItem(m_languageIndex, true, false);
}

void CSetWnd::OnItemSelect(TNotifyUI& msg)
{
    if (SenderName(msg).CompareNoCase(L"Language_combox_info") != 0 || m_pLanguageCombo == nullptr)
        return;
    // Without a parent the choice is dropped, and m_languageIndex keeps its old value.
    if (m_hParent == nullptr)
        return;
    // Stored before the message goes out. SendMessage waits, so the parent has dealt with the new
    // language when this method returns.
    m_languageIndex = m_pLanguageCombo->GetCurSel();
    ::SendMessage(m_hParent, WM_LANGUAGE_CHANGED, static_cast<WPARAM>(m_languageIndex), 0);
}

void CSetWnd::OnSelectChanged(TNotifyUI& msg)
{
    if (SenderName(msg).CompareNoCase(L"check_name_select") != 0)
        return;
    // Each check or uncheck counts the whole list again, so the start button goes away only when
    // the last checked row is cleared.
    bool anyChecked = false;
    for (int i = 0; m_pUpdateList != nullptr && i < m_pUpdateList->GetCount(); ++i)
        if (auto* row = dynamic_cast<CUpdateInfoListItemUI*>(m_pUpdateList->GetItemAt(i)); row != nullptr)
            anyChecked = anyChecked || row->IsChecked();
    if (CControlUI* start = m_pm.FindControl(L"update_fw_and_ap"); start != nullptr) {
        start->SetEnabled(anyChecked);
        start->SetVisible(anyChecked);
    }
}

void CSetWnd::OnClick(TNotifyUI& msg)
{
    CDuiString name = SenderName(msg);
    // The name is lowered first, so the names compared below must be written in lower case.
    name.MakeLower();
    if (name == L"closebtn" || name == L"laterbtn") {
        Close(0);
    } else if (name == L"set_in_update_wnd_btn") {
        if (CControlUI* hint = m_pm.FindControl(L"update_tishi_layout"); hint != nullptr)
            hint->SetVisible(false);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (name == L"update_fw_and_ap") {
        // This button only turns to the second page; the rows change state when "update_ok_btn" is
        // clicked there.
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"get_update_tab_layout")); tabs != nullptr)
            tabs->SelectItem(1);
    } else if (name == L"update_ok_btn") {
        StartCheckedUpdates();
        if (CControlUI* start = m_pm.FindControl(L"update_fw_and_ap"); start != nullptr)
            start->SetEnabled(false);
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"get_update_tab_layout")); tabs != nullptr)
            tabs->SelectItem(0);
    } else {
        CPopupWnd::OnClick(msg);
    }
}

bool CSetWnd::AnyRowBusy() const
{
    for (int i = 0; m_pUpdateList != nullptr && i < m_pUpdateList->GetCount(); ++i)
        if (auto* row = dynamic_cast<CUpdateInfoListItemUI*>(m_pUpdateList->GetItemAt(i));
            row != nullptr && !IsIdleState(row->GetUpdateStatus()))
            return true;
    return false;
}

LRESULT CSetWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // Marking WM_CLOSE as handled keeps it from the default handling that would destroy the
    // window.
    bHandled = AnyRowBusy() ? TRUE : FALSE;
    return 0;
}

LRESULT CSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The id of a registered message is given at run time, so it is compared here and cannot be a
    // case label.
    if (uMsg == RegisterWindowMessage(msgname::WM_UPDATE_PROGRESS_MSG)) {
        Close(0);
        bHandled = FALSE;
        return 0;
    }
    return CPopupWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}
