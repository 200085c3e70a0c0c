#pragma once
// What the tests of the program's small controls share: events as the paint manager hands them
// to a control, and a record of the notifications the controls send.
#include <string>
#include <vector>

#include "platform/dui/ControlUI.h"
#include "platform/dui/UINotify.h"

namespace paneltest {

inline TEventUI Event(int type, POINT pt = {0, 0}, WPARAM wParam = 0, LPARAM lParam = 0, WORD keyState = 0) {
    TEventUI event;
    event.Type = type;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.wKeyState = keyState;
    return event;
}

inline void Send(CControlUI& control, int type, POINT pt = {0, 0}, WPARAM wParam = 0, LPARAM lParam = 0,
                 WORD keyState = 0) {
    TEventUI event = Event(type, pt, wParam, lParam, keyState);
    event.pSender = &control;
    control.DoEvent(event);
}

struct Notice {
    std::wstring type;
    CControlUI* sender;
    WPARAM wParam;
    LPARAM lParam;
};

class Notices : public INotifyUI {
public:
    void Notify(TNotifyUI& msg) override { all.push_back({msg.sType.str(), msg.pSender, msg.wParam, msg.lParam}); }
    std::vector<std::wstring> Types() const {
        std::vector<std::wstring> types;
        for (const Notice& notice : all)
            types.push_back(notice.type);
        return types;
    }
    void Clear() { all.clear(); }

    std::vector<Notice> all;
};

}  // namespace paneltest
