#pragma once
// Routes notifications by type (and, optionally, control name) to handlers through a message map,
// and hands those of a virtual window to the pump registered under its name.
#include <functional>
#include <map>
#include <vector>

#include "platform/dui/DuiString.h"
#include "platform/dui/UINotify.h"

struct DUI_MSGMAP_ENTRY {
    CDuiString sMsgType;
    CDuiString sCtrlName;   // empty: any control
    std::function<void(TNotifyUI&)> handler;
};
using DuiMessageMap = std::vector<DUI_MSGMAP_ENTRY>;

class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;

    bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
    bool RemoveVirtualWnd(CDuiString strName);
    // A notification of a registered virtual window goes to that pump's map, any other to this one's.
    void NotifyPump(TNotifyUI& msg);
    // Runs the first matching entry of this pump's map; false when none matched.
    bool LoopDispatch(TNotifyUI& msg);

protected:
    // Entries earlier in the map win; a derived class puts its entries before its base's.
    virtual DuiMessageMap GetMessageMap();

private:
    std::map<CDuiString, CNotifyPump*> m_VirtualWndMap;
};
