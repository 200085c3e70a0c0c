// The ways the program ends: the user's exit, which first settles applied key changes, and the
// session's end, which asks nothing. Either tells the workers to stop at once and closes the
// window then and there, not behind the work already queued for it.
#include "panels/KeySetControlUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "shell/MainWnd.h"

void CMainWnd::RequestExit() { ::SendMessage(m_hWnd, WM_CLOSE, 0, 0); }

void CMainWnd::EndSession()
{
    sessionEnding_ = true;
    TellWorkersToStop();
    ::SendMessage(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CMainWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // A second request while the question is open is the same exit, asked once.
    if (!sessionEnding_ && (exitQuestionOpen_ || !SettleAppliedKeyChanges())) {
        bHandled = TRUE;
        return 0;
    }
    // A game's light left on a device would be read back as the user's own at the next start.
    RestoreDeviceLight();
    TellWorkersToStop();
    ClosePopups();
    bHandled = FALSE;
    return 0;
}

bool CMainWnd::HasAppliedKeyChanges()
{
    CKeySetControlUI* panel = CurrentKeySetPanel();
    if (panel == nullptr || !keyChangesWaiting_ || IsDeviceSelectionEnabled())
        return false;
    const CControlUI* write = m_pm.FindSubControlByName(panel, L"key_butt_prosave");
    return write != nullptr && write->IsEnabled();
}

bool CMainWnd::SettleAppliedKeyChanges()
{
    if (!HasAppliedKeyChanges())
        return true;
    exitQuestionOpen_ = true;
    const int answer = ShowMsgBox(m_hWnd, nullptr, L"exit_applied_keys_text", dpi_, 1, MSGBOX_WRITE_DISCARD_STAY);
    exitQuestionOpen_ = false;
    // The session may have ended while the question was open: the window is gone then.
    if (sessionEnding_ || !::IsWindow(m_hWnd))
        return false;
    // A write the device does not take keeps the program open, with the change still waiting.
    if (answer == MSGBOX_ANSWER_WRITE)
        return WriteKeysToDevice();
    return answer == MSGBOX_ANSWER_DISCARD;
}
