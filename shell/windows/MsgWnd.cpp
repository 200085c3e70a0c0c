/*
 * Shows the program's message box and returns the user's answer: 0 for cancel, close or Escape, 1
 * for confirm or Enter, or MSGBOX_ANSWER_DISCARD. ShowMsgWnd creates the window, fills it, sizes
 * it and runs it modally; the window deletes itself at its final message. InstallMsgWnd makes this
 * box the one the user interface library calls, through MsgWndBox.
 */
#include "shell/windows/MsgWnd.h"

#include "platform/dui/ControlUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/win/Messages.h"

namespace {

constexpr int kDefaultDpi = 96;

class MsgWndBox final : public IMsgBoxUI {
public:
    int Show(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons) override {
        return ShowMsgWnd(owner, title, text, dpi, textIsId, buttons);
    }
};

bool IsEmptyText(LPCTSTR text) { return text == nullptr || *text == L'\0'; }

// The mark of a box's kind, which its buttons tell.
LPCTSTR KindIcon(int mode) {
    if (mode == MSGBOX_NOTICE) return L"file='image/common/msg_info.svg'";
    if (mode == MSGBOX_QUESTION) return L"file='image/common/msg_question.svg'";
    return L"file='image/common/msg_warning.svg'";
}

}  // namespace

LPCTSTR CMsgWnd::GetWindowClassName() const { return L"MsgWnd"; }

CDuiString CMsgWnd::GetSkinFile() { return L"XML_MSG"; }

void CMsgWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The window owns itself from here on, so it must be made with new and not be used after it
    // has closed.
    delete this;
}

void CMsgWnd::InitWindow() { m_pCloseBtn = m_pm.FindControl(L"closebtn"); }

void CMsgWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    name.MakeLower();
    // The close button is known by its pointer; the others go by name, lower-cased so that the
    // skin's spelling may vary.
    if (m_pCloseBtn && msg.pSender == m_pCloseBtn) {
        Close(0);
    } else if (name == L"confirm_btn") {
        Close(1);
    } else if (name == L"cancel_btn") {
        Close(0);
    } else if (name == L"discard_btn") {
        Close(MSGBOX_ANSWER_DISCARD);
    }
}

LRESULT CMsgWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        Close(0);
        return TRUE;
    }
    // Enter confirms in each button mode, so in the write, discard or stay box it means write.
    if (wParam == VK_RETURN) {
        Close(1);
        return TRUE;
    }
    return FALSE;
}

void CMsgWnd::SetTitleText(LPCTSTR text) {
    // A null or empty title leaves the text the skin has.
    if (IsEmptyText(text)) return;
    if (CControlUI* title = m_pm.FindControl(L"MessageTitle")) title->SetText(text);
}

void CMsgWnd::SetMessageText(LPCTSTR text, int textIsId) {
    if (IsEmptyText(text)) return;
    CControlUI* message = m_pm.FindControl(L"MessageText");
    if (!message) return;
    // Set before the text, so that it is already known whether the text is a resource id or is
    // shown as it stands.
    message->SetResourceText(textIsId != 0);
    message->SetText(text);
}

void CMsgWnd::SetDPI(int dpi) {
    if (dpi == m_nDPI) return;
    // An unsupported value falls back to 96, and m_nDPI keeps that 96 and not the value asked for.
    m_nDPI = CDPI::IsSupportedDPI(static_cast<UINT>(dpi)) ? dpi : kDefaultDpi;
    CPaintManagerUI::SetAllDPI(m_nDPI);
}

void CMsgWnd::SetButtonMode(int mode) {
    // An unknown mode leaves the buttons and icon as the skin has them.
    if (mode != MSGBOX_NOTICE && mode != MSGBOX_QUESTION && mode != MSGBOX_WRITE_DISCARD_STAY) return;
    // A notice shows confirm alone, a question adds cancel, and the write, discard or stay box
    // shows all three with its own texts.
    const bool changes = mode == MSGBOX_WRITE_DISCARD_STAY;
    if (CControlUI* confirm = m_pm.FindControl(L"confirm_btn")) {
        confirm->SetVisible(true);
        if (changes) confirm->SetText(L"msgwnd_write_text");
    }
    if (CControlUI* cancel = m_pm.FindControl(L"cancel_btn")) {
        cancel->SetVisible(mode != MSGBOX_NOTICE);
        if (changes) cancel->SetText(L"msgwnd_stay_text");
    }
    if (CControlUI* discard = m_pm.FindControl(L"discard_btn")) discard->SetVisible(changes);
    if (CControlUI* icon = m_pm.FindControl(L"MessageIcon")) icon->SetBkImage(KindIcon(mode));
}

// Makes the window taller when the wrapped message needs more height than its label has; it never
// shrinks it. It must run after the text, DPI and buttons are set, as they decide the layout, and
// before CenterWindow, as the growth is downwards only.
void CMsgWnd::FitMessage() {
    auto* message = dynamic_cast<CLabelUI*>(m_pm.FindControl(L"MessageText"));
    IRender* render = m_pm.GetRenderTarget();
    // Without a drawing backend nothing is drawn, so nothing can overflow.
    if (message == nullptr || render == nullptr || message->GetText().IsEmpty()) return;
    // The layout is brought up to date first, or GetPos would give the label's place from before
    // the changes.
    m_pm.NeedUpdate();
    m_pm.UpdateLayout();
    const RECT box = message->GetPos();
    const RECT pad = message->GetTextPadding();
    // A label 60 high with padding of 5 above and below has room for 50; a text that needs 80
    // makes the window 30 taller.
    const int room = (box.bottom - pad.bottom) - (box.top + pad.top);
    const SIZE needs = render->MeasureWrappedText(message->GetText(), m_pm.GetFontInfo(message->GetFont()),
                                                  (box.right - pad.right) - (box.left + pad.left), message->GetTextStyle());
    RECT rc;
    if (needs.cy <= room || !::GetWindowRect(m_hWnd, &rc)) return;
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top + needs.cy - room,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CMsgWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_DPICHANGED) {
        m_pm.SetDPI(LOWORD(wParam));
        m_pm.ResetDPIAssets();
        // Windows passes its suggested rectangle for the new DPI in lParam.
        if (const auto* rc = reinterpret_cast<const RECT*>(lParam)) {
            ::SetWindowPos(m_hWnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    }
    // Left unhandled even after a DPI change, so the usual processing still follows.
    bHandled = FALSE;
    return 0;
}

int ShowMsgWnd(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons) {
    auto* box = new CMsgWnd;
    if (!box->Create(owner, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) {
        delete box;
        // A box that could not be created answers like a cancelled one.
        return 0;
    }
    box->SetTitleText(title);
    box->SetMessageText(text, textIsId);
    box->SetDPI(dpi);
    box->SetButtonMode(buttons);
    box->FitMessage();
    box->CenterWindow();
    // The box is gone once its modal loop has ended.
    return static_cast<int>(box->ShowModal());
}

void InstallMsgWnd() {
    // Static, because the library is given its address and uses it after this function has
    // returned.
    static MsgWndBox box;
    dui::SetMsgBox(&box);
}
