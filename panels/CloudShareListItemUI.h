#pragma once
// A list row that frames itself while the pointer is over it.
#include "platform/dui/ListContainerElementUI.h"

class CCloudShareListItemUI : public CListContainerElementUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;
};
