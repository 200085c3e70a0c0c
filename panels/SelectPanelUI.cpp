#include "panels/SelectPanelUI.h"

#include <algorithm>

#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

bool Intersects(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

CControlUI* CSelectPanelUI::CreateControl() { return new CSelectPanelUI(); }

LPCTSTR CSelectPanelUI::GetClass() const { return L"SelectPanel"; }

void CSelectPanelUI::DoEvent(TEventUI& event) {
    CVerticalLayoutUI::DoEvent(event);
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            m_bArmed = true;
            m_ptStart = event.ptMouse;
        }
        break;
    case UIEVENT_MOUSEMOVE:
        if (m_bArmed)
            m_bDragging = true;
        if (m_bDragging) {
            m_ptCurrent = event.ptMouse;
            m_rcSelection = RECT{std::min(m_ptStart.x, m_ptCurrent.x), std::min(m_ptStart.y, m_ptCurrent.y),
                                 std::max(m_ptStart.x, m_ptCurrent.x), std::max(m_ptStart.y, m_ptCurrent.y)};
            NeedUpdate();
        }
        break;
    case UIEVENT_BUTTONUP:
        m_bArmed = false;
        if (!m_bDragging)
            break;
        m_bDragging = false;
        for (int i = 0; i < GetCount(); ++i) {
            CControlUI* child = GetItemAt(i);
            if (child != nullptr && CDuiString(child->GetClass()) == L"DeviceKeyButton")
                static_cast<CDeviceKeyButtonUI*>(child)->SetPanelSelected(Intersects(child->GetPos(), m_rcSelection) ? 1 : 0);
        }
        NeedUpdate();
        if (m_pManager != nullptr)
            m_pManager->SendNotify(this, DUI_MSGTYPE_CLICKSELECTEND);
        break;
    default:
        break;
    }
}
