/*
 * Lets the user mark keys with a dragged rectangle and clear the marks with a click beside them.
 * DoEvent carries a press through three flags: armed at the press, dragging once the pointer has
 * moved far enough, and both reset at the release, where the marks are set or cleared and
 * ReportEnd tells the listeners. DoPaint draws the rectangle only while dragging. The marks live
 * in the key buttons, which Keys collects afresh from the children each time.
 */
#include "panels/SelectPanelUI.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeyPlaces.h"
#include "platform/dui/AttributeParser.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

namespace {

// The distance has to be exceeded on one axis: a move of 3 is still a click, a move of 4 starts a
// band.
constexpr int kBandThreshold = 3;

// Whether the key's shape as drawn meets the rectangle: an L Enter's cut corner is its neighbour's.
bool Covers(const CDeviceKeyButtonUI& key, const RECT& rc) {
    const std::vector<RECT> shape = key.GetShape();
    return std::any_of(shape.begin(), shape.end(), [&](const RECT& part) { return Overlap(part, rc); });
}

}  // namespace

CControlUI* CSelectPanelUI::CreateControl() { return new CSelectPanelUI(); }

LPCTSTR CSelectPanelUI::GetClass() const { return L"SelectPanel"; }

void CSelectPanelUI::DoEvent(TEventUI& event) {
    CVerticalLayoutUI::DoEvent(event);
    switch (event.Type) {
    // A quick second press comes as a double click: a band may start with it.
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        // Checked only here: a press on a disabled panel never arms it, so the moves and the
        // release that follow do nothing.
        if (IsEnabled()) {
            m_bArmed = true;
            m_ptStart = event.ptMouse;
            // Noted at the press, because the release may come at a slightly different point and
            // must not be judged by that one.
            m_bPressOnAKey = OnAKey(event.ptMouse);
        }
        break;
    case UIEVENT_MOUSEMOVE:
        // A press that wanders a few pixels is still a click on a key, not a band.
        if (m_bArmed && (std::abs(event.ptMouse.x - m_ptStart.x) > kBandThreshold ||
                         std::abs(event.ptMouse.y - m_ptStart.y) > kBandThreshold))
            m_bDragging = true;
        // Once begun, a band goes on even if the pointer returns to within the threshold of its
        // start.
        if (m_bDragging) {
            m_ptCurrent = event.ptMouse;
            // Ordered so that a drag in any direction gives a proper rectangle: from (50, 40) to
            // (20, 90) it is left 20, top 40, right 50, bottom 90.
            m_rcSelection = RECT{std::min(m_ptStart.x, m_ptCurrent.x), std::min(m_ptStart.y, m_ptCurrent.y),
                                 std::max(m_ptStart.x, m_ptCurrent.x), std::max(m_ptStart.y, m_ptCurrent.y)};
            NeedUpdate();
        }
        break;
    case UIEVENT_BUTTONUP: {
        // Disarms in every case, while the old value tells a real click from a release whose press
        // was not taken here.
        const bool armed = std::exchange(m_bArmed, false);
        if (m_bDragging) {
            m_bDragging = false;
            // A new band replaces the old marks: keys outside it and hidden keys are set to 0. The
            // end is reported even if no key was met.
            for (CDeviceKeyButtonUI* key : Keys())
                key->SetPanelSelected(key->IsVisible() && Covers(*key, m_rcSelection) ? 1 : 0);
            ReportEnd();
        } else if (armed && !m_bPressOnAKey && ClearMarks()) {
            ReportEnd();
        }
        break;
    }
    default:
        break;
    }
}

std::vector<CDeviceKeyButtonUI*> CSelectPanelUI::Keys() const {
    std::vector<CDeviceKeyButtonUI*> keys;
    // The class name is what makes the cast below valid, so a child of another class, such as a
    // label, is left out.
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* child = GetItemAt(i); child != nullptr && CDuiString(child->GetClass()) == L"DeviceKeyButton")
            keys.push_back(static_cast<CDeviceKeyButtonUI*>(child));
    return keys;
}

void CSelectPanelUI::PlaceKeys() {
    const std::vector<CDeviceKeyButtonUI*> keys = Keys();
    std::vector<KeyPlace> places;
    places.reserve(keys.size());
    for (const CDeviceKeyButtonUI* key : keys) places.push_back(key->GetPlaces());
    // The result is matched to the keys by index, so it has to hold one rectangle for each place,
    // in the same order.
    const std::vector<RECT> fitted = FitKeyPlaces(places);
    for (std::size_t k = 0; k < keys.size(); ++k) keys[k]->SetPlace(fitted[k]);
}

bool CSelectPanelUI::OnAKey(POINT pt) const {
    // The point is tested as a rectangle one pixel wide and high, so that clicks and bands share
    // the same shape test.
    for (CDeviceKeyButtonUI* key : Keys())
        if (key->IsVisible() && Covers(*key, RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}))
            return true;
    return false;
}

void CSelectPanelUI::ReportEnd() {
    NeedUpdate();
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICKSELECTEND);
}

bool CSelectPanelUI::ClearMarks() {
    bool any = false;
    for (CDeviceKeyButtonUI* key : Keys()) {
        // Read before the next line wipes the mark. The loop does not stop at the first marked
        // key, since every key has to be cleared.
        any = any || key->IsPanelSelected() != 0;
        key->SetPanelSelected(0);
    }
    return any;
}

bool CSelectPanelUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    // The base paints first, so that the band lies on top of what it draws.
    if (!CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl))
        return false;
    if (!m_bDragging || m_rcSelection.right <= m_rcSelection.left || m_rcSelection.bottom <= m_rcSelection.top)
        return true;
    // Clipped to the panel, since the pointer can be dragged past its edges; m_rcSelection itself
    // keeps the full size.
    RECT band{std::max(m_rcSelection.left, m_rcItem.left), std::max(m_rcSelection.top, m_rcItem.top),
              std::min(m_rcSelection.right, m_rcItem.right), std::min(m_rcSelection.bottom, m_rcItem.bottom)};
    if (band.right <= band.left || band.bottom <= band.top)
        return true;
    // A colour of 0 means not drawn. Fill and frame are independent, and with neither attribute
    // set no band is seen.
    if (m_dwBandColor != 0)
        CRenderEngine::DrawColor(hDC, band, GetAdjustColor(m_dwBandColor));
    if (m_dwBandBorderColor != 0)
        CRenderEngine::DrawRect(hDC, band, 1, GetAdjustColor(m_dwBandBorderColor));
    return true;
}

void CSelectPanelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name.CompareNoCase(L"bandcolor") == 0)
        m_dwBandColor = dui::ParseColor(pstrValue);
    else if (name.CompareNoCase(L"bandbordercolor") == 0)
        m_dwBandBorderColor = dui::ParseColor(pstrValue);
    else
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
}
