/*
 * Passes a window message down a chain until a step claims it: the handler for that message,
 * HandleCustomMessage, the paint manager, then CWindowWnd. Creation builds the skin into m_pm and
 * registers this object there as notifier, message filter and tooltip source. Control
 * notifications come back through Notify and the message map to OnClick, which turns caption
 * buttons into system commands that enter the same chain.
 */
#include "platform/dui/WindowImplBase.h"

#include "platform/dui/ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/win/Messages.h"

// Needed besides OnFinalMessage: when the object goes before its window, ~CWindowWnd cuts the link
// first and OnFinalMessage does not run.
WindowImplBase::~WindowImplBase() {
    m_pm.RemoveNotifier(this);
    m_pm.RemoveMessageFilter(this);
}

void WindowImplBase::OnFinalMessage(HWND) {
    m_pm.RemoveNotifier(this);
    m_pm.RemoveMessageFilter(this);
}

DuiMessageMap WindowImplBase::GetMessageMap() {
    // The entry captures this, so the map may be used only while the object lives. OnClick is
    // virtual, so an override is reached.
    return {{DUI_MSGTYPE_CLICK, L"", [this](TNotifyUI& msg) { OnClick(msg); }}};
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

void WindowImplBase::OnClick(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name == L"minbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

CControlUI* WindowImplBase::CreateControl(LPCTSTR) { return nullptr; }

LPCTSTR WindowImplBase::QueryControlText(LPCTSTR, LPCTSTR) { return nullptr; }

bool WindowImplBase::GetToolTipText(CControlUI*, CDuiString&, CDuiString&) { return false; }

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        // A focused control that takes the key (an open drop-down, say) has it first.
        const CControlUI* focus = m_pm.GetFocus();
        const UINT wants = wParam == VK_RETURN ? UIFLAG_WANTRETURN : UIFLAG_WANTESCAPE;
        if (focus && (focus->GetControlFlags() & wants)) return FALSE;
        // Escape yields TRUE and is claimed; Enter yields FALSE and goes on, unless an override
        // answers otherwise.
        const LRESULT handled = ResponseDefaultKeyEvent(wParam);
        bHandled = handled != FALSE;
        return handled;
    }
    return FALSE;
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) { return wParam == VK_ESCAPE ? TRUE : FALSE; }

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // Binds m_pm to the window before the builder is handed it.
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFile(), nullptr, this, &m_pm);
    if (root) m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    m_pm.AddMessageFilter(this);
    m_pm.SetToolTipCallBack(this);
    // The skin's size goes through the DPI scale; unless both sides are positive the window keeps
    // the size it has.
    const SIZE size = m_pm.GetInitSize();
    if (size.cx > 0 && size.cy > 0) {
        ResizeClient(m_pm.GetDPIObj()->Scale(static_cast<int>(size.cx)), m_pm.GetDPIObj()->Scale(static_cast<int>(size.cy)));
    }
    // Runs last, so an override finds the tree attached and the size set. It also runs when the
    // skin gave no root.
    InitWindow();
    bHandled = TRUE;
    return 0;
}

// Clearing bHandled passes the message on, in the end to CWindowWnd, which destroys the window. An
// override that leaves it TRUE stops that.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // TRUE before the call: a handler that does not clear the flag ends the message, even with a
    // result of 0.
    BOOL bHandled = TRUE;
    switch (uMsg) {
    case WM_CREATE:
        lRes = OnCreate(uMsg, wParam, lParam, bHandled);
        break;
    case WM_CLOSE:
        lRes = OnClose(uMsg, wParam, lParam, bHandled);
        break;
    case WM_DESTROY:
        lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
        break;
    case WM_SIZE:
        lRes = OnSize(uMsg, wParam, lParam, bHandled);
        break;
    case WM_GETMINMAXINFO:
        lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
        break;
    case WM_LBUTTONDOWN:
        lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled);
        break;
    case WM_LBUTTONUP:
        lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled);
        break;
    case WM_MOUSEMOVE:
        lRes = OnMouseMove(uMsg, wParam, lParam, bHandled);
        break;
    case WM_SYSCOMMAND:
        lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
        break;
    case WM_KEYDOWN:
        lRes = OnKeyDown(uMsg, wParam, lParam, bHandled);
        break;
    default:
        bHandled = FALSE;
        break;
    }
    if (bHandled) return lRes;
    // bHandled is FALSE on entry here, so an override must set it to claim a message.
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
