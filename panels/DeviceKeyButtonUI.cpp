#include "panels/DeviceKeyButtonUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

CControlUI* CDeviceKeyButtonUI::CreateControl() { return new CDeviceKeyButtonUI(); }

LPCTSTR CDeviceKeyButtonUI::GetClass() const { return L"DeviceKeyButton"; }

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK) {
        const RECT& rc = m_rcItem;
        const bool inside = event.ptMouse.x >= rc.left && event.ptMouse.x < rc.right &&
                            event.ptMouse.y >= rc.top && event.ptMouse.y < rc.bottom;
        if (inside && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            if (m_pManager != nullptr)
                m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
            Invalidate();
        }
        return;
    }
    CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name.CompareNoCase(L"lightimage") == 0)
        SetLightImage(pstrValue);
    else if (name.CompareNoCase(L"keysetimage") == 0)
        SetKeySetImage(pstrValue);
    else if (name.CompareNoCase(L"keyunsetimage") == 0)
        SetKeyUnsetImage(pstrValue);
    else if (name.CompareNoCase(L"gmnametextcolor") == 0)
        return;
    else
        CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    if (m_bLightShown && !m_sLightImage.IsEmpty())
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage, nullptr, m_dwLightColor,
                                       m_nLightStrength, m_bLightShown);
    if (!m_bHideKeyUnsetImage && !m_sKeyUnsetImage.IsEmpty())
        DrawImage(hDC, m_sKeyUnsetImage);
    if (!m_bHideKeySetImage && !m_sKeySetImage.IsEmpty())
        DrawImage(hDC, m_sKeySetImage);
}

bool CDeviceKeyButtonUI::SetLight(DWORD colour, int strength, bool shown) {
    if (colour == m_dwLightColor && strength == m_nLightStrength && shown == m_bLightShown)
        return false;
    m_dwLightColor = colour;
    m_nLightStrength = strength;
    m_bLightShown = shown;
    return true;
}

void CDeviceKeyButtonUI::SetHideKeySetImage(bool hide) {
    if (hide == m_bHideKeySetImage)
        return;
    m_bHideKeySetImage = hide;
    Invalidate();
}

void CDeviceKeyButtonUI::SetHideKeyUnsetImage(bool hide) {
    if (hide == m_bHideKeyUnsetImage)
        return;
    m_bHideKeyUnsetImage = hide;
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeyAssignedFlag(int flag) {
    if (flag == m_nAssignedFlag)
        return;
    m_nAssignedFlag = flag;
    Invalidate();
}

void CDeviceKeyButtonUI::SetLightImage(LPCTSTR image) {
    m_sLightImage = image;
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImage(LPCTSTR image) {
    m_sKeySetImage = image;
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeyUnsetImage(LPCTSTR image) {
    m_sKeyUnsetImage = image;
    Invalidate();
}
