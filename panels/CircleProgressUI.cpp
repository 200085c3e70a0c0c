/*
 * Paints a progress value as three fills that depend on their order: the background disc, a pie
 * slice over it, then a smaller disc that leaves a ring.
 */
#include "panels/CircleProgressUI.h"

#include <algorithm>

namespace {

constexpr int kRingWidth = 10;
constexpr float kBottom = 90;

}  // namespace

CControlUI* CCircleProgressUI::CreateControl() { return new CCircleProgressUI(); }

LPCTSTR CCircleProgressUI::GetClass() const { return L"CircleProgress"; }

int CCircleProgressUI::GetSweepAngle() const {
    if (m_nMax == m_nMin)
        return 0;
    // Widened to 64 bits so the product cannot overflow; 30 in a range of 0 to 120 gives 30 * 360
    // / 120 = 90 degrees.
    const long long sweep = (static_cast<long long>(m_nValue) - m_nMin) * 360 / (static_cast<long long>(m_nMax) - m_nMin);
    return static_cast<int>(std::clamp<long long>(sweep, 0, 360));
}

void CCircleProgressUI::PaintBkColor(HDC hDC) {
    if (hDC != nullptr)
        hDC->FillEllipse(m_rcItem, m_dwBackColor);
}

void CCircleProgressUI::PaintForeColor(HDC hDC) {
    if (hDC == nullptr)
        return;
    if (const int sweep = GetSweepAngle())
        hDC->FillPie(m_rcItem, kBottom, static_cast<float>(sweep), m_dwForeColor);
    const RECT inner{m_rcItem.left + kRingWidth, m_rcItem.top + kRingWidth, m_rcItem.right - kRingWidth,
                     m_rcItem.bottom - kRingWidth};
    // An item 20 pixels wide or less gets no inner disc.
    if (inner.right > inner.left && inner.bottom > inner.top)
        hDC->FillEllipse(inner, 0xFFFFFFFF);
}

void CCircleProgressUI::PaintForeImage(HDC) {}
