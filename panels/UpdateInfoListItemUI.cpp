/*
 * Shows one update entry and switches its whole look from a table. SetUpdateStatus takes the
 * state's row from kStates and passes its values to the single setters for text, progress, icon,
 * check option and colours. Those setters find their controls by name on first use and keep the
 * pointers; while a control is missing, its setter leaves the screen alone. Activation, events and
 * the hover frame go through the helpers in hoverrow, with the base class behind them.
 */
#include "panels/UpdateInfoListItemUI.h"

#include "panels/HoverListRow.h"
#include "panels/ReadableVersion.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

// What one state shows. The three colours go to the check option; where checkEnabled is false, the
// disabled colour is the one that counts, so state 0 reads in kSettled and not in white.
struct StateRow {
    const wchar_t* statusText;
    bool progress;
    bool okIcon;
    bool checkEnabled;
    DWORD textColor;
    DWORD selectedTextColor;
    DWORD disabledTextColor;
};

constexpr DWORD kWhite = 0xFFFFFFFF;
// Up-to-date rows keep their check off, but their names read as plainly as the others.
constexpr DWORD kSettled = 0xFFE6E8EC;
constexpr DWORD kBlue = 0xFF0099FF;
constexpr DWORD kDarkBlue = 0xFF0078C8;

// The position in the table is the state number, so rows must not be reordered on their own. The
// check can be ticked in states 1, 2 and 8 only; progress shows in 4 and 6, the ok icon in 5. A
// new state needs kStateCount raised along with its row, since a place without a row would have a
// null text.
constexpr StateRow kStates[CUpdateInfoListItemUI::kStateCount] = {
    {L"LessUpdateText", false, false, false, kWhite, kWhite, kSettled},
    {L"NeedUpdateText", false, false, true, kBlue, kBlue, kDarkBlue},
    {L"NeedUpdateText", false, false, true, kBlue, kBlue, kDarkBlue},
    {L"DownloadWaitText", false, false, false, kBlue, kBlue, kDarkBlue},
    {L"DownloadIngText", true, false, false, kBlue, kBlue, kDarkBlue},
    {L"DownloadOkText", false, true, false, kBlue, kBlue, kDarkBlue},
    {L"UpdateIngText", true, false, false, kBlue, kBlue, kDarkBlue},
    {L"UpdateOkText", false, false, false, kWhite, kWhite, kSettled},
    {L"UpdateFailText", false, false, true, kBlue, kBlue, kDarkBlue},
};

}  // namespace

CControlUI* CUpdateInfoListItemUI::CreateControl() { return new CUpdateInfoListItemUI(); }

LPCTSTR CUpdateInfoListItemUI::GetClass() const { return L"UpdateInfoListItemUI"; }

bool CUpdateInfoListItemUI::Activate() { return hoverrow::Activate(*this); }

// The hover helper sees the event first; the base class gets it only when the helper reports it as
// not handled.
void CUpdateInfoListItemUI::DoEvent(TEventUI& event) {
    if (!hoverrow::HandleEvent(*this, event))
        CListContainerElementUI::DoEvent(event);
}

// The base background is painted first, so that the frame lies on top of it.
void CUpdateInfoListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    hoverrow::DrawHotFrame(*this, hDC, rcItem, IsChecked());
}

// `cache` is the member itself, so a successful lookup is stored for the next call. A found
// pointer is not looked up again: the named control must stay in the row for as long as the row is
// used.
CControlUI* CUpdateInfoListItemUI::Cached(CControlUI*& cache, const wchar_t* name) {
    if (cache == nullptr && m_pManager != nullptr)
        cache = m_pManager->FindSubControlByName(this, name);
    return cache;
}

// Like Cached, but the control must also offer the "Option" interface; if it does not, the cache
// stays null and the next call tries again.
COptionUI* CUpdateInfoListItemUI::CheckOption() {
    if (m_pCheckOption == nullptr && m_pManager != nullptr) {
        CControlUI* control = m_pManager->FindSubControlByName(this, L"check_name_select");
        m_pCheckOption = control != nullptr ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    }
    return m_pCheckOption;
}

void CUpdateInfoListItemUI::Show(CControlUI* control, bool show) {
    if (control != nullptr)
        control->SetVisible(show);
}

void CUpdateInfoListItemUI::SetCheckName(const CDuiString& text) {
    if (COptionUI* option = CheckOption())
        option->SetText(text.GetData());
}

void CUpdateInfoListItemUI::SetOldRev(const CDuiString& text) {
    if (CControlUI* label = Cached(m_pOldRev, L"OldRev"))
        label->SetText(text.GetData());
    if (CControlUI* readable = Cached(m_pOldRevReadable, L"OldRevReadable"))
        readable->SetText(ReadableVersion(text).GetData());
}

// The text is set even when the label is hidden, so GetUpdateRev gives back an empty version and
// not the previous one.
void CUpdateInfoListItemUI::SetUpdateRev(const CDuiString& text) {
    if (CControlUI* label = Cached(m_pUpdateRev, L"updateRev")) {
        label->SetVisible(!text.IsEmpty());
        label->SetText(text.GetData());
    }
}

CDuiString CUpdateInfoListItemUI::GetUpdateRev() {
    CControlUI* label = Cached(m_pUpdateRev, L"updateRev");
    return label != nullptr ? label->GetText() : CDuiString();
}

void CUpdateInfoListItemUI::SetStatusText(const CDuiString& textId) {
    if (CControlUI* label = Cached(m_pStatusText, L"update_status_text"))
        label->SetText(textId.GetData());
}

// The busy indicator decides for both: without it, the figure is neither shown, hidden nor reset.
// Hiding resets the figure as well, so going from state 4 to state 6 starts again at 0.
void CUpdateInfoListItemUI::ShowProgress(bool show) {
    CControlUI* busy = Cached(m_pBusy, L"update_status_ing");
    if (busy == nullptr)
        return;
    busy->SetVisible(show);
    Show(Cached(m_pProgress, L"update_progress_value"), show);
    SetProgressValue(0);
}

void CUpdateInfoListItemUI::ShowOkIcon(bool show) { Show(Cached(m_pOkIcon, L"update_status_ok"), show); }

// A new row already counts as state 0, so setting 0 on it applies nothing and the skin's look
// stays. The state is stored before the range check: after 1 and then 12, setting 1 again counts
// as a change and applies row 1 once more.
void CUpdateInfoListItemUI::SetUpdateStatus(int state) {
    if (state == m_nUpdateState)
        return;
    m_nUpdateState = state;
    if (state < 0 || state >= kStateCount)
        return;
    const StateRow& row = kStates[state];
    SetStatusText(row.statusText);
    ShowProgress(row.progress);
    ShowOkIcon(row.okIcon);
    EnableCheck(row.checkEnabled);
    SetCheckTextColor(row.textColor);
    SetCheckSelectedTextColor(row.selectedTextColor);
    SetCheckDisabledTextColor(row.disabledTextColor);
}

// The value is kept even without a label and is not clamped. The percent sign is passed as an
// argument because a bare one in the format would start a specifier: 45 gives "45%".
void CUpdateInfoListItemUI::SetProgressValue(int value) {
    m_nProgressValue = value;
    if (CControlUI* label = Cached(m_pProgress, L"update_progress_value")) {
        CDuiString text;
        text.Format(L"%d%s", value, L"%");
        label->SetText(text.GetData());
    }
}

// A row without its check option counts as not checked.
bool CUpdateInfoListItemUI::IsChecked() {
    COptionUI* option = CheckOption();
    return option != nullptr && option->IsSelected();
}

void CUpdateInfoListItemUI::SetChecked(bool checked) {
    if (COptionUI* option = CheckOption())
        option->Selected(checked, true);
}

void CUpdateInfoListItemUI::EnableCheck(bool enable) {
    if (COptionUI* option = CheckOption())
        option->SetEnabled(enable);
}

void CUpdateInfoListItemUI::SetCheckTextColor(DWORD color) {
    if (COptionUI* option = CheckOption())
        option->SetTextColor(color);
}

void CUpdateInfoListItemUI::SetCheckSelectedTextColor(DWORD color) {
    if (COptionUI* option = CheckOption())
        option->SetSelectedTextColor(color);
}

void CUpdateInfoListItemUI::SetCheckDisabledTextColor(DWORD color) {
    if (COptionUI* option = CheckOption())
        option->SetDisabledTextColor(color);
}
