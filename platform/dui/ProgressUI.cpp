/*
 * Keeps a value within a range and paints the matching share of the control, either as a coloured
 * track or as a cut of the fore image. The setters hold to minimum <= value <= maximum and ask for
 * a repaint. Painting turns the value into pixels through FilledAmount, along the width when
 * horizontal and from the bottom up when vertical. TrackBand sets the thickness for both ways of
 * drawing, so an image and a track line up.
 */
#include "platform/dui/ProgressUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/RenderEngine.h"

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

// The result is a void pointer, so it is cast to the exact class that the caller will cast it back
// to.
void* CProgressUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"Progress")) return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    Invalidate();
}

// Pushes the maximum up when needed, since std::clamp requires ordered bounds: with 0 to 100, a
// minimum of 150 makes both bounds and the value 150. The closing Invalidate is needed because
// SetValue returns early on an unchanged value, although the fill has moved.
void CProgressUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    if (m_nMax < m_nMin) m_nMax = m_nMin;
    SetValue(m_nValue);
    Invalidate();
}

// The mirror of SetMinValue: with 0 to 100, a maximum of -5 pulls the minimum and the value down
// to -5.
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

void CProgressUI::SetTrackColor(DWORD dwColor) {
    m_dwTrackColor = dwColor;
    Invalidate();
}

void CProgressUI::SetTrackFillColor(DWORD dwColor) {
    m_dwTrackFillColor = dwColor;
    Invalidate();
}

// A negative size becomes 0, which TrackBand takes as the full thickness of the bar.
void CProgressUI::SetTrackSize(int nSize) {
    m_nTrackSize = std::max(0, nSize);
    Invalidate();
}

void CProgressUI::SetEmptyValue(bool bEmpty) {
    m_bEmptyValue = bEmpty;
    Invalidate();
}

// Attributes take effect in the order they arrive. With the default range, a value of 150 set
// before a maximum of 200 is cut to 100 and stays there.
void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"hor") {
        SetHorizontal(dui::ParseBool(pstrValue));
    } else if (name == L"min") {
        SetMinValue(dui::ParseInt(pstrValue));
    } else if (name == L"max") {
        SetMaxValue(dui::ParseInt(pstrValue));
    } else if (name == L"value") {
        SetValue(dui::ParseInt(pstrValue));
    } else if (name == L"trackcolor") {
        SetTrackColor(dui::ParseColor(pstrValue));
    } else if (name == L"trackfillcolor") {
        SetTrackFillColor(dui::ParseColor(pstrValue));
    } else if (name == L"tracksize") {
        SetTrackSize(dui::ParseLength(pstrValue));
    } else if (name == L"emptyvalue") {
        SetEmptyValue(dui::ParseBool(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

// For 0 to 100 and a value of 30 this is 30, or 70 when the value measures the empty part.
int CProgressUI::FilledAmount() const { return m_bEmptyValue ? m_nMax - m_nValue : m_nValue - m_nMin; }

RECT CProgressUI::FilledRect() const {
    const RECT bar = BarRect();
    RECT rc = bar;
    const int range = m_nMax - m_nMin;
    // Avoids a division by zero; with no range the whole bar counts as filled.
    if (range <= 0) return rc;
    if (m_bHorizontal) {
        // Multiplied before dividing, as integer division would otherwise drop the fraction: 30 of
        // 100 on a bar 200 wide gives 60 pixels.
        rc.right = rc.left + FilledAmount() * (bar.right - bar.left) / range;
    } else {
        rc.top = rc.bottom - FilledAmount() * (bar.bottom - bar.top) / range;
    }
    return rc;
}

void CProgressUI::PaintStatusImage(HDC hDC) { PaintTrack(hDC, 0); }

RECT CProgressUI::TrackBand() const {
    const RECT rc = BarRect();
    const int cross = m_bHorizontal ? rc.bottom - rc.top : rc.right - rc.left;
    // The scaled size is capped at the bar's own thickness. A size of 6 after scaling in a bar 20
    // high leaves 7 pixels above, so the band runs from 7 to 13.
    const int thickness = m_nTrackSize > 0 ? std::min(Scale(m_nTrackSize), cross) : cross;
    const int before = (cross - thickness) / 2;
    return m_bHorizontal ? RECT{rc.left, rc.top + before, rc.right, rc.top + before + thickness}
                         : RECT{rc.left + before, rc.top, rc.left + before + thickness, rc.bottom};
}

void CProgressUI::PaintTrack(HDC hDC, int inset) {
    if ((m_dwTrackColor == 0 && m_dwTrackFillColor == 0) || !hDC) return;
    RECT track = TrackBand();
    if (m_bHorizontal) {
        track.left += inset;
        track.right -= inset;
    } else {
        track.top += inset;
        track.bottom -= inset;
    }
    if (IsRectEmpty(&track)) return;
    const int thickness = m_bHorizontal ? track.bottom - track.top : track.right - track.left;
    const int length = m_bHorizontal ? track.right - track.left : track.bottom - track.top;
    const int range = m_nMax - m_nMin;
    // The fill is measured on the shortened track: 200 pixels with an inset of 10 leave 180, and
    // 30 of 100 fills 54. An empty range fills nothing here, unlike in FilledRect.
    const int filled = range > 0 ? FilledAmount() * length / range : 0;
    RECT fill = track;
    if (m_bHorizontal) {
        fill.right = fill.left + filled;
    } else {
        fill.top = fill.bottom - filled;
    }
    // Rounded ends, as round as the track is thick; a disabled track shows no accent.
    const DWORD fillColor = IsEnabled() && m_dwTrackFillColor != 0 ? m_dwTrackFillColor : m_dwTrackColor;
    hDC->PushClip(m_rcPaint);
    if (m_dwTrackColor != 0) hDC->FillRoundRect(track, thickness, thickness, GetAdjustColor(m_dwTrackColor));
    // Drawn after the track, which would otherwise cover it.
    if (fillColor != 0 && !IsRectEmpty(&fill)) hDC->FillRoundRect(fill, thickness, thickness, GetAdjustColor(fillColor));
    hDC->PopClip();
}

void CProgressUI::PaintForeImage(HDC hDC) {
    if (m_sForeImage.IsEmpty()) return;
    const RECT filled = FilledRect();
    const RECT band = TrackBand();
    RECT shown;
    RECT paint;
    if (!IntersectRect(&shown, &filled, &band) || !IntersectRect(&paint, &shown, &m_rcPaint)) return;
    // The image is laid out over the whole band and cut to the filled part, so it is uncovered as
    // the value grows and not squeezed.
    CRenderEngine::DrawImageString(hDC, m_pManager, band, paint, m_sForeImage);
}
