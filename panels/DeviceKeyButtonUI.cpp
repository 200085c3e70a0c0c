#include "panels/DeviceKeyButtonUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/DPI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

namespace {

// A channel's linear light, worked out once for every value: a lit key's legend asks for
// several at every frame of the light.
double Channel(DWORD colour, int shift) {
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (std::size_t value = 0; value < table.size(); ++value) {
            const double c = static_cast<double>(value) / 255.0;
            table[value] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return linear[(colour >> shift) & 0xFF];
}

double Luminance(DWORD argb) { return 0.2126 * Channel(argb, 16) + 0.7152 * Channel(argb, 8) + 0.0722 * Channel(argb, 0); }

double Contrast(DWORD a, DWORD b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour moved toward black or white, whichever it is nearer, until it reads at the contrast
// every text needs on `under`; black and white both reach it on any colour one of them does not.
DWORD Readable(DWORD colour, DWORD under) {
    constexpr double kReadable = 4.5;
    const DWORD extreme = Luminance(colour) < Luminance(under) ? 0xFF000000 : 0xFFFFFFFF;
    DWORD shown = colour;
    for (int step = 1; step <= 16 && Contrast(shown, under) < kReadable; ++step) {
        auto mix = [&](int shift) {
            const int from = (colour >> shift) & 0xFF, to = (extreme >> shift) & 0xFF;
            return static_cast<DWORD>(from + (to - from) * step / 16) << shift;
        };
        shown = 0xFF000000 | mix(16) | mix(8) | mix(0);
    }
    return shown;
}

// The light word packs red | blue << 8 | green << 16; strength fades it over the dark cap.
DWORD LitColour(DWORD word, int strength, DWORD cap) {
    const int s = std::clamp(strength, 0, 255);
    auto mix = [&](int light, int base) { return static_cast<DWORD>((light * s + base * (255 - s)) / 255); };
    const DWORD r = mix(word & 0xFF, (cap >> 16) & 0xFF);
    const DWORD g = mix((word >> 16) & 0xFF, (cap >> 8) & 0xFF);
    const DWORD b = mix((word >> 8) & 0xFF, cap & 0xFF);
    return 0xFF000000 | r << 16 | g << 8 | b;
}

std::vector<RECT> ParsePlaces(const std::wstring& list) {
    std::vector<RECT> places;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find(L';', at), list.size());
        const std::wstring one = list.substr(at, end - at);
        if (!one.empty())
            places.push_back(dui::ParseRect(one.c_str()));
        at = end + 1;
    }
    return places;
}

}  // namespace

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
    } else {
        CButtonUI::DoEvent(event);
    }
    // A band may start on a key, with a double click's press too: the key layout sees the press,
    // the moves and the release as well.
    const bool press = event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK;
    const bool band = press || event.Type == UIEVENT_BUTTONUP ||
                      (event.Type == UIEVENT_MOUSEMOVE && (m_uButtonState & UISTATE_CAPTURED) != 0);
    if (band && m_pParent != nullptr && CDuiString(m_pParent->GetClass()) == L"SelectPanel")
        m_pParent->DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name.CompareNoCase(L"lightimage") == 0)
        SetLightImage(pstrValue);
    else if (name.CompareNoCase(L"keysetimage") == 0)
        SetKeySetImage(pstrValue);
    else if (name.CompareNoCase(L"keyunsetimage") == 0)
        SetKeyUnsetImage(pstrValue);
    else if (name.CompareNoCase(L"areaselectedimage") == 0)
        SetAreaSelectedImage(pstrValue);
    else if (name.CompareNoCase(L"capcolor") == 0)
        m_dwCapColor = dui::ParseColor(pstrValue);
    else if (name.CompareNoCase(L"littextcolor") == 0)
        m_dwLitTextColor = dui::ParseColor(pstrValue);
    else if (name.CompareNoCase(L"gmnametextcolor") == 0)
        return;
    else if (name.CompareNoCase(L"widerpos") == 0)
        m_widerPlaces = ParsePlaces(pstrValue);
    else if (name.CompareNoCase(L"cut") == 0)
        m_rcCut = dui::ParseRect(pstrValue);
    else if (name.CompareNoCase(L"cutstyle") == 0)
        m_sCutStyle = pstrValue;
    else if (name.CompareNoCase(L"ownlegend") == 0)
        m_sOtherLegend = pstrValue;
    else {
        if (name.CompareNoCase(L"pos") == 0)
            m_rcOwnPlace = dui::ParseRect(pstrValue);
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

KeyPlace CDeviceKeyButtonUI::GetPlaces() const {
    return KeyPlace{m_rcOwnPlace, m_widerPlaces, IsOwnVisible(), m_rcCut};
}

void CDeviceKeyButtonUI::SetPlace(const RECT& place) {
    m_rcPlace = place;
    SetFixedXY(SIZE{place.left, place.top});
    SetFixedWidth(place.right - place.left);
    SetFixedHeight(place.bottom - place.top);
    ShowCutShape(HoldsCut(place, m_rcCut));
    const RECT& own = m_rcOwnPlace;
    ShowOwnLegend(!m_widerPlaces.empty() && place.left == own.left && place.top == own.top && place.right == own.right &&
                  place.bottom == own.bottom);
}

void CDeviceKeyButtonUI::ShowOwnLegend(bool own) {
    if (own == m_bOwnLegend || m_sOtherLegend.IsEmpty())
        return;
    m_bOwnLegend = own;
    const CDuiString shown = GetTextId();
    SetText(m_sOtherLegend);
    m_sOtherLegend = shown;
}

std::vector<RECT> CDeviceKeyButtonUI::GetShape() const {
    if (!m_bCutShape || m_pManager == nullptr)
        return {m_rcItem};
    // The cut, kept in the picture's unscaled coordinates, from the key's corner at its scale.
    const auto scaled = [this](int length) { return m_pManager->GetDPIObj()->Scale(length); };
    const RECT cut{std::max(m_rcItem.left, m_rcItem.left + scaled(m_rcCut.left - m_rcPlace.left)),
                   std::max(m_rcItem.top, m_rcItem.top + scaled(m_rcCut.top - m_rcPlace.top)),
                   std::min(m_rcItem.right, m_rcItem.left + scaled(m_rcCut.right - m_rcPlace.left)),
                   std::min(m_rcItem.bottom, m_rcItem.top + scaled(m_rcCut.bottom - m_rcPlace.top))};
    return KeyShape(m_rcItem, cut);
}

void CDeviceKeyButtonUI::ShowCutShape(bool cut) {
    if (cut == m_bCutShape || m_sCutStyle.IsEmpty() || m_pManager == nullptr)
        return;
    m_bCutShape = cut;
    CDuiString* const images[] = {&m_sNormalImage, &m_sHotImage,      &m_sPushedImage,     &m_sDisabledImage,
                                  &m_sLightImage,  &m_sKeyUnsetImage, &m_sAreaSelectedImage};
    if (cut) {
        m_wholeImages.clear();
        for (const CDuiString* image : images) m_wholeImages.push_back(*image);
        ApplyAttributeList(m_pManager->GetStyle(m_sCutStyle));
    } else {
        for (std::size_t i = 0; i < m_wholeImages.size(); ++i) *images[i] = m_wholeImages[i];
    }
    Invalidate();
}

bool CDeviceKeyButtonUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT meets;
    if (pStopControl != this && IntersectRect(&meets, &rcPaint, &m_rcItem)) {
        m_under = {};
        m_drawn = {};
    }
    if (!CButtonUI::DoPaint(hDC, rcPaint, pStopControl))
        return false;
    if (!m_under.IsEmpty() && m_pManager != nullptr) {
        m_drawn = hDC->CopyPixels(m_rcItem);
        m_pManager->CheckAfterPaint(this);
    }
    return true;
}

// The cap, its light, then the hover or pressed veil over both, so a lit key still answers the
// pointer; the marks go on top. Painted whole, beside no other control, the key keeps what is
// under its light: a new light is painted over that alone.
void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
    PaintLayer(hDC, true, !IsEnabled() && !m_sDisabledImage.IsEmpty() ? m_sDisabledImage : m_sNormalImage);
    if (EqualRect(&m_rcPaint, &m_rcItem) && !OverlapsASibling())
        m_under = hDC->CopyPixels(m_rcItem);
    PaintLight(hDC, nullptr);
    PaintAboveLight(hDC);
}

bool CDeviceKeyButtonUI::PaintLight(HDC hDC, const TPixelCopy* under) {
    if (!m_bLightShown || m_sLightImage.IsEmpty())
        return false;
    // The light drawn over the kept pixels before, in its new colour: a new light image or place
    // paints the key whole, which keeps the pixels anew.
    const TImageTint tint{m_dwLightColor, m_nLightStrength, m_bLightShown};
    if (under != nullptr && hDC->DrawImageOverAgain(*under, tint))
        return true;
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage, nullptr, m_dwLightColor,
                                          m_nLightStrength, m_bLightShown, under);
}

void CDeviceKeyButtonUI::PaintAboveLight(HDC hDC) {
    if (!PaintLayer(hDC, IsEnabled() && (m_uButtonState & UISTATE_PUSHED) != 0, m_sPushedImage))
        PaintLayer(hDC, IsEnabled() && (m_uButtonState & UISTATE_HOT) != 0, m_sHotImage);
    PaintLayer(hDC, !m_bHideKeyUnsetImage, m_sKeyUnsetImage);
    PaintLayer(hDC, !m_bHideKeySetImage, m_sKeySetImage);
    PaintLayer(hDC, m_nPanelSelected != 0, m_sAreaSelectedImage);
}

bool CDeviceKeyButtonUI::OverlapsASibling() const {
    const auto* parent = dynamic_cast<const CContainerUI*>(m_pParent);
    if (parent == nullptr)
        return false;
    for (int i = 0; i < parent->GetCount(); ++i) {
        const CControlUI* other = parent->GetItemAt(i);
        RECT both;
        if (other != this && other->IsVisible() && IntersectRect(&both, &other->GetPos(), &m_rcItem))
            return true;
    }
    return false;
}

bool CDeviceKeyButtonUI::CanPaintOver() const {
    return !m_under.IsEmpty() && EqualRect(&m_under.rc, &m_rcItem) && IsVisible();
}

bool CDeviceKeyButtonUI::PaintOver(HDC hDC) {
    if (!CanPaintOver())
        return false;
    m_rcPaint = m_rcItem;
    // The light and what it is drawn over in one pass where the drawing can.
    if (!PaintLight(hDC, &m_under)) {
        if (!hDC->PutPixels(m_under))
            return false;
        PaintLight(hDC, nullptr);
    }
    PaintAboveLight(hDC);
    PaintForeColor(hDC);
    PaintForeImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
    if (IsFocused())
        PaintFocusFrame(hDC);
    return true;
}

void CDeviceKeyButtonUI::AfterPaint(HDC hDC) {
    // Anything painted over the key after it (a band dragged over it, a control above it) would
    // be covered by its next light: it is painted whole again instead.
    if (!hDC->HoldsPixels(m_drawn))
        m_under = {};
    m_drawn = {};
}

void CDeviceKeyButtonUI::RepaintLight() {
    if (m_pManager != nullptr && IsVisible())
        m_pManager->RepaintOver(this);
}

bool CDeviceKeyButtonUI::PaintLayer(HDC hDC, bool applies, const CDuiString& image) {
    if (!applies || image.IsEmpty())
        return false;
    DrawImage(hDC, image);
    return true;
}

// The legend in whichever of the two text colours reads better on the colour the light gives the key,
// made readable where neither is (a saturated red or blue between them).
void CDeviceKeyButtonUI::PaintText(HDC hDC) {
    if (!m_bLightShown || m_sLightImage.IsEmpty() || m_dwLitTextColor == 0) {
        CButtonUI::PaintText(hDC);
        return;
    }
    const DWORD under = LitColour(m_dwLightColor, m_nLightStrength, m_dwCapColor);
    const DWORD light = m_dwTextColor;
    const DWORD better = Contrast(light, under) >= Contrast(m_dwLitTextColor, under) ? light : m_dwLitTextColor;
    DrawLabelText(hDC, GetAdjustColor(Readable(better, under)));
}

void CDeviceKeyButtonUI::SetPanelSelected(int selected) { Change(m_nPanelSelected, selected); }

void CDeviceKeyButtonUI::SetAreaSelectedImage(LPCTSTR image) { Change(m_sAreaSelectedImage, CDuiString(image)); }

bool CDeviceKeyButtonUI::SetLight(DWORD colour, int strength, bool shown) {
    if (colour == m_dwLightColor && strength == m_nLightStrength && shown == m_bLightShown)
        return false;
    m_dwLightColor = colour;
    m_nLightStrength = strength;
    m_bLightShown = shown;
    return true;
}

void CDeviceKeyButtonUI::SetHideKeySetImage(bool hide) { Change(m_bHideKeySetImage, hide); }

void CDeviceKeyButtonUI::SetHideKeyUnsetImage(bool hide) { Change(m_bHideKeyUnsetImage, hide); }

void CDeviceKeyButtonUI::SetKeyAssignedFlag(int flag) { Change(m_nAssignedFlag, flag); }

void CDeviceKeyButtonUI::SetLightImage(LPCTSTR image) { Change(m_sLightImage, CDuiString(image)); }

void CDeviceKeyButtonUI::SetKeySetImage(LPCTSTR image) { Change(m_sKeySetImage, CDuiString(image)); }

void CDeviceKeyButtonUI::SetKeyUnsetImage(LPCTSTR image) { Change(m_sKeyUnsetImage, CDuiString(image)); }
