#include "platform/dui/ComboWnd.h"

#include <algorithm>

#include "platform/dui/ButtonPress.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"

namespace {

// The list of a combo that sets no colours of its own: the raised surface inside a line.
constexpr DWORD kBackColor = 0xFF33363F;
constexpr DWORD kBorderColor = 0xFF737987;
// More rows than this scroll.
constexpr int kMaxShownRows = 10;
// A row without a height of its own, and the text's space from the edges of a list that sets
// none, in unscaled pixels.
constexpr int kRowHeight = 24;
constexpr RECT kTextPadding{4, 0, 4, 0};

}  // namespace

CComboWnd* CComboWnd::Open(CComboUI& owner) {
    CPaintManagerUI* manager = owner.GetManager();
    if (!manager || !manager->GetPaintWindow()) return nullptr;
    auto* drop = new CComboWnd(owner);
    drop->m_pOwnerManager = manager;
    if (!drop->Create(manager->GetPaintWindow(), L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE)) {
        delete drop;
        return nullptr;
    }
    drop->m_bWatchingOutside = manager->AddMessageFilter(&drop->m_outsideClick);
    drop->Place();
    drop->ShowChoice(drop->m_iChoice);
    ::ShowWindow(drop->m_hWnd, SW_SHOWNOACTIVATE);
    return drop;
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        m_pm.Init(m_hWnd, L"combo");
        // At the combo's scale: the display's, which the window was given, may be another.
        m_pm.SetDPI(m_pOwnerManager->GetDPIObj()->GetDPI());
        m_pm.AddNotifier(this);
        Fill();
        return 0;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Rows mirror the combo's shown rows in its list colours and font; a row's tag is its index in
// the combo.
void CComboWnd::Fill() {
    const TListInfoUI& info = *m_pOwner->GetListInfo();
    const CDPI& dpi = *m_pOwnerManager->GetDPIObj();
    const TFontInfo font = m_pOwnerManager->GetFontInfo(info.nFont);
    m_pm.SetDefaultFont(font.sFontName, dpi.ScaleBack(font.iSize), font.bBold, font.bUnderline, font.bItalic);
    auto* root = new CListUI();
    root->SetBkColor(info.dwBkColor != 0 ? info.dwBkColor : kBackColor);
    root->SetBorderColor(kBorderColor);
    root->SetBorderSize(1);
    root->SetInset(RECT{1, 1, 1, 1});
    root->EnableScrollBar(true);
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* item = m_pOwner->GetItemAt(i);
        if (!item || !item->IsVisible()) continue;
        auto* row = new CButtonUI();
        row->SetResourceText(false);
        row->SetText(item->GetText());
        row->SetTag(static_cast<UINT_PTR>(i));
        row->SetFixedHeight(item->GetFixedHeight() > 0 ? dpi.ScaleBack(item->GetFixedHeight()) : kRowHeight);
        const RECT& pad = info.rcTextPadding;
        const bool unpadded = pad.left == 0 && pad.top == 0 && pad.right == 0 && pad.bottom == 0;
        row->SetTextPadding(unpadded ? kTextPadding : pad);
        if (i == m_pOwner->GetCurSel()) m_iChoice = root->GetCount();
        row->SetTextColor(info.dwTextColor);
        row->SetHotTextColor(info.dwHotTextColor);
        row->SetHotBkColor(info.dwHotBkColor);
        root->Add(row);
    }
    m_pm.AttachDialog(root);
}

// Below the combo, as wide as it and at most ten rows high; above it when the monitor's work area
// has more room there; moved sideways to stay inside that area.
void CComboWnd::Place() {
    const RECT combo = m_pOwner->GetPos();
    POINT topLeft{combo.left, combo.top};
    POINT bottomRight{combo.right, combo.bottom};
    ::ClientToScreen(m_pOwnerManager->GetPaintWindow(), &topLeft);
    ::ClientToScreen(m_pOwnerManager->GetPaintWindow(), &bottomRight);
    const CDPI& dpi = *m_pm.GetDPIObj();
    int height = dpi.Scale(2);
    auto* root = static_cast<CContainerUI*>(m_pm.GetRoot());
    for (int i = 0; root && i < std::min(root->GetCount(), kMaxShownRows); ++i) {
        height += root->GetItemAt(i)->GetFixedHeight();
    }
    const SIZE screen = dui::GetScreenSize();
    MONITORINFO monitor;
    monitor.rcWork = RECT{0, 0, screen.cx, screen.cy};
    GetMonitorInfo(MonitorFromWindow(m_pOwnerManager->GetPaintWindow(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int below = work.bottom - bottomRight.y;
    const int above = topLeft.y - work.top;
    int y = bottomRight.y;
    if (height > below && above > below) {
        height = std::min(height, above);
        y = topLeft.y - height;
    } else {
        height = std::min(height, std::max(below, 1));
    }
    const int width = std::max(static_cast<int>(bottomRight.x - topLeft.x), 1);
    const int x = std::max<int>(std::min<int>(topLeft.x, work.right - width), work.left);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    // Laid out at once, so that the combo's row can be scrolled into view before the first paint.
    m_pm.UpdateLayout();
}

void CComboWnd::ShowChoice(int listRow) {
    auto* list = static_cast<CListUI*>(m_pm.GetRoot());
    if (!list || !m_pOwner) return;
    const TListInfoUI& info = *m_pOwner->GetListInfo();
    if (CControlUI* old = list->GetItemAt(m_iChoice)) {
        static_cast<CButtonUI*>(old)->SetTextColor(info.dwTextColor);
        old->SetBkColor(0);
    }
    m_iChoice = list->GetItemAt(listRow) ? listRow : -1;
    auto* chosen = static_cast<CButtonUI*>(list->GetItemAt(m_iChoice));
    if (!chosen) return;
    chosen->SetTextColor(info.dwSelectedTextColor);
    chosen->SetBkColor(info.dwSelectedBkColor);
    list->EnsureVisible(m_iChoice);
}

int CComboWnd::GetChoice() const {
    CControlUI* list = m_pm.GetRoot();
    CControlUI* chosen = list ? static_cast<CListUI*>(list)->GetItemAt(m_iChoice) : nullptr;
    return chosen ? static_cast<int>(chosen->GetTag()) : -1;
}

void CComboWnd::MoveChoice(int rows) {
    auto* list = static_cast<CListUI*>(m_pm.GetRoot());
    if (!list || list->GetCount() == 0 || rows == 0) return;
    const int from = m_iChoice >= 0 ? m_iChoice : (rows > 0 ? -1 : list->GetCount());
    ShowChoice(std::clamp(from + rows, 0, list->GetCount() - 1));
}

void CComboWnd::TakeChoice() {
    const int row = GetChoice();
    if (row >= 0) {
        Choose(row);
    } else if (m_pOwner) {
        m_pOwner->CloseDropDown();
    }
}

int CComboWnd::RowAt(POINT client) const {
    CControlUI* row = m_pm.FindControl(client);
    if (!row || row == m_pm.GetRoot()) return -1;
    return static_cast<int>(row->GetTag());
}

void CComboWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender || !m_pOwner) return;
    Choose(static_cast<int>(msg.pSender->GetTag()));
}

void CComboWnd::Choose(int comboRow) {
    CComboUI* owner = m_pOwner;
    if (!owner) return;
    // The combo lets go of the drop-down first: what the choice sets off may remove the combo.
    owner->CloseDropDown();
    owner->SelectItem(comboRow, false, true);
}

void CComboWnd::Detach() {
    m_pOwner = nullptr;
    StopWatchingOutside();
    if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        Close(0);
    }
}

LRESULT CComboWnd::OutsideClick::MessageHandler(UINT uMsg, WPARAM, LPARAM lParam, bool&) {
    CComboUI* owner = m_drop.m_pOwner;
    if (!owner || !dui::IsButtonPress(uMsg)) return 0;
    // A click on the combo itself is the combo's own: it closes the drop-down there.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT combo = owner->GetPos();
    if (uMsg == WM_NCLBUTTONDOWN || !PtInRect(&combo, pt)) owner->CloseDropDown();
    return 0;
}

void CComboWnd::StopWatchingOutside() {
    if (m_bWatchingOutside && m_pOwnerManager) m_pOwnerManager->RemoveMessageFilter(&m_outsideClick);
    m_bWatchingOutside = false;
}

void CComboWnd::OnFinalMessage(HWND) {
    StopWatchingOutside();
    if (m_pOwner) m_pOwner->DropDownDestroyed();
    delete this;
}
