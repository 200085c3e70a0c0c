/*
 * Finds the handler of a notification by walking a list of type and name pairs, after choosing the
 * pump whose list applies.
 */
#include "platform/dui/NotifyPump.h"

#include "platform/dui/ControlUI.h"

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
    if (!pObject || strName.IsEmpty()) return false;
    // The first pump under a name stays; a second one is refused with false.
    return m_VirtualWndMap.emplace(strName, pObject).second;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) { return m_VirtualWndMap.erase(strName) != 0; }

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.IsEmpty()) {
        const auto it = m_VirtualWndMap.find(msg.sVirtualWnd);
        if (it != m_VirtualWndMap.end()) {
            it->second->LoopDispatch(msg);
            return;
        }
    }
    LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
    const CDuiString sender = msg.pSender ? msg.pSender->GetName() : CDuiString();
    for (const DUI_MSGMAP_ENTRY& entry : GetMessageMap()) {
        if (entry.sMsgType != msg.sType) continue;
        if (!entry.sCtrlName.IsEmpty() && entry.sCtrlName != sender) continue;
        // An entry without a handler still counts as a match and hides the later ones.
        if (entry.handler) entry.handler(msg);
        return true;
    }
    return false;
}

DuiMessageMap CNotifyPump::GetMessageMap() { return {}; }
