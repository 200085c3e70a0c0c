#include "platform/dui/MenuWnd.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/dui/ButtonPress.h"
#include "platform/dui/MenuElementUI.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace {

// The open menu windows (all on the UI thread).
std::vector<CMenuWnd*>& OpenMenus() {
    static std::vector<CMenuWnd*> menus;
    return menus;
}

void CopyText(wchar_t* out, size_t size, const CDuiString& text) {
    std::wcsncpy(out, text.GetData(), size - 1);
    out[size - 1] = L'\0';
}

// Where a menu `length` long starts on one axis, asked to start at `start` beside the point it
// opens at: a menu that would run off the work area opens to the point's other side, and one that
// fits on neither side stays inside the area, its start first where it is larger than the area.
int PlaceAlong(int start, int length, int point, int areaStart, int areaEnd) {
    const bool afterPoint = start >= point;
    if (afterPoint && start + length > areaEnd) start = point - length;
    if (!afterPoint && start < areaStart) start = point;
    return std::max(std::min(start, areaEnd - length), areaStart);
}

}  // namespace

CMenuWnd::~CMenuWnd() {
    StopWatchingOutside();
    std::erase(OpenMenus(), this);
}

LRESULT CMenuWnd::OutsideClick::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (!m_menu.GetHWND()) return 0;
    if (dui::IsButtonPress(uMsg)) {
        m_menu.Close(0);
    } else if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        // The window it was opened for kept the keyboard: its Escape is the menu's.
        m_menu.Close(0);
        bHandled = true;
    }
    return 0;
}

LRESULT CMenuWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return FALSE;
    Close(0);
    return TRUE;
}

LRESULT CMenuWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // The focus going elsewhere is a click outside the menu too.
    if (uMsg == WM_KILLFOCUS && m_hWnd) Close(0);
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void CMenuWnd::StopWatchingOutside() {
    if (m_bWatchingOutside && m_pMainPaintManager) m_pMainPaintManager->RemoveMessageFilter(&m_outsideClick);
    m_bWatchingOutside = false;
}

void CMenuWnd::Init(CMenuElementUI* pOwner, LPCTSTR pszXml, POINT point, CPaintManagerUI* pMainPaintManager,
                    MenuCheckInfo* pMenuCheckInfo, DWORD dwAlignment) {
    m_pOwner = pOwner;
    m_sXml = pszXml;
    m_ptBase = point;
    m_pMainPaintManager = pMainPaintManager;
    m_pMenuCheckInfo = pMenuCheckInfo;
    m_dwAlignment = dwAlignment;
    const HWND owner = pMainPaintManager ? pMainPaintManager->GetPaintWindow() : nullptr;
    if (!Create(owner, L"", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) return;
    OpenMenus().push_back(this);
    if (pMainPaintManager) m_bWatchingOutside = pMainPaintManager->AddMessageFilter(&m_outsideClick);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

LRESULT CMenuWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT result = WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
    CControlUI* root = m_pm.GetRoot();
    if (!root) return result;
    // Drawn at the scale of the window it opens from.
    if (m_pMainPaintManager) m_pm.SetDPI(m_pMainPaintManager->GetDPIObj()->GetDPI());
    if (m_pMenuCheckInfo) {
        for (CControlUI* control : m_pm.FindSubControlsByClass(root, L"MenuElementUI")) {
            const auto it = m_pMenuCheckInfo->find(control->GetName());
            if (it != m_pMenuCheckInfo->end()) static_cast<CMenuElementUI*>(control)->SetChecked(it->second);
        }
    }
    const SIZE size = root->EstimateSize(SIZE{0, 0});
    int x = m_ptBase.x;
    int y = m_ptBase.y;
    if (m_dwAlignment & eMenuAlignment_Right) x -= size.cx;
    if (m_dwAlignment & eMenuAlignment_Bottom) y -= size.cy;
    MONITORINFO monitor;
    if (GetMonitorInfo(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        x = PlaceAlong(x, size.cx, m_ptBase.x, work.left, work.right);
        y = PlaceAlong(y, size.cy, m_ptBase.y, work.top, work.bottom);
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE);
    return result;
}

void CMenuWnd::DestroyMenu() {
    const std::vector<CMenuWnd*> menus = OpenMenus();
    for (CMenuWnd* menu : menus) {
        if (menu->GetHWND()) ::DestroyWindow(menu->GetHWND());
    }
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
        if (auto* item = static_cast<CMenuElementUI*>(msg.pSender->GetInterface(L"MenuElement"))) {
            Choose(item);
            return;
        }
    }
    WindowImplBase::Notify(msg);
}

void CMenuWnd::Choose(CMenuElementUI* item) {
    if (m_pMainPaintManager && m_pMainPaintManager->GetPaintWindow()) {
        auto* cmd = new MenuCmd;
        CopyText(cmd->szName, std::size(cmd->szName), item->GetName());
        CopyText(cmd->szUserData, std::size(cmd->szUserData), item->GetUserData());
        CopyText(cmd->szText, std::size(cmd->szText), item->GetText());
        cmd->bChecked = item->GetChecked() ? TRUE : FALSE;
        if (!::PostMessage(m_pMainPaintManager->GetPaintWindow(), WM_MENUCLICK, reinterpret_cast<WPARAM>(cmd), 0)) {
            delete cmd;
        }
    }
    Close(0);
}

void CMenuWnd::OnFinalMessage(HWND hWnd) {
    StopWatchingOutside();
    std::erase(OpenMenus(), this);
    WindowImplBase::OnFinalMessage(hWnd);
}
