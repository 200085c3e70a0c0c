#pragma once
// A list row whose content is built from its own skin file ("ComboEditElementItem.xml"). It
// handles its clicks, keys and hover itself and says so with its own notifications; the list's
// state images are not its business.
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/UINotify.h"

class CComboEditContainerElementUI : public CListContainerElementUI, public INotifyUI {
public:
    static CControlUI* CreateControl();
    ~CComboEditContainerElementUI() override;

    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    // The row's content: the skin file, built with the row's paint manager, as its only child.
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    // "normalimage", "hotimage" and "selectedimage" are ignored; the rest go to the container.
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void Notify(TNotifyUI& msg) override;

private:
    // Events the row leaves to its list (or to the control, without one).
    void PassOn(TEventUI& event);
    void SendNotify(LPCTSTR type, WPARAM wParam = 0, LPARAM lParam = 0);
};
