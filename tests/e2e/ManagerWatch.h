#pragma once
// Hears one paint manager's window messages and notifications while it lives; a scenario's own
// watch overrides what it counts.
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/dui/UINotify.h"

namespace e2etest {

class ManagerWatch : public IMessageFilterUI, public INotifyUI {
public:
    explicit ManagerWatch(CPaintManagerUI& manager) : manager_(manager)
    {
        manager_.AddMessageFilter(this);
        manager_.AddNotifier(this);
    }
    virtual ~ManagerWatch()
    {
        manager_.RemoveNotifier(this);
        manager_.RemoveMessageFilter(this);
    }
    ManagerWatch(const ManagerWatch&) = delete;
    ManagerWatch& operator=(const ManagerWatch&) = delete;

    LRESULT MessageHandler(UINT, WPARAM, LPARAM, bool&) override { return 0; }
    void Notify(TNotifyUI&) override {}

private:
    CPaintManagerUI& manager_;
};

}  // namespace e2etest
