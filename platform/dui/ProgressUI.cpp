#include "platform/dui/ProgressUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/RenderEngine.h"

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

void* CProgressUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"Progress")) return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    Invalidate();
}

void CProgressUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    if (m_nMax < m_nMin) m_nMax = m_nMin;
    SetValue(m_nValue);
    Invalidate();
}

void CProgressUI::SetMaxValue(int nMax) {
    m_nMax = nMax;
    if (m_nMin > m_nMax) m_nMin = m_nMax;
    SetValue(m_nValue);
    Invalidate();
}

void CProgressUI::SetValue(int nValue) {
    const int value = std::clamp(nValue, m_nMin, m_nMax);
    if (value == m_nValue) return;
    m_nValue = value;
    Invalidate();
}

void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"hor") {
        SetHorizontal(dui::ParseBool(pstrValue));
    } else if (name == L"min") {
        SetMinValue(dui::ParseInt(pstrValue));
    } else if (name == L"max") {
        SetMaxValue(dui::ParseInt(pstrValue));
    } else if (name == L"value") {
        SetValue(dui::ParseInt(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

RECT CProgressUI::FilledRect() const {
    RECT rc = m_rcItem;
    const int range = m_nMax - m_nMin;
    if (range <= 0) return rc;
    if (m_bHorizontal) {
        rc.right = rc.left + (m_nValue - m_nMin) * (m_rcItem.right - m_rcItem.left) / range;
    } else {
        rc.top = rc.bottom - (m_nValue - m_nMin) * (m_rcItem.bottom - m_rcItem.top) / range;
    }
    return rc;
}

void CProgressUI::PaintForeImage(HDC hDC) {
    if (m_sForeImage.IsEmpty()) return;
    const RECT filled = FilledRect();
    RECT paint;
    if (!IntersectRect(&paint, &filled, &m_rcPaint)) return;
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, paint, m_sForeImage);
}
