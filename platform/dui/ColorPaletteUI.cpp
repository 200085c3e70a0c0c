/*
 * Keeps a colour both as hue, saturation and brightness and as packed ARGB, and lets the mouse
 * change it. A press decides between field and bar, PickAt turns the point into components and
 * then into a colour, and painting maps the components back to marker positions. Picking and
 * drawing share the TrackValue mapping, so the two must change together. The components are stored
 * rather than derived from the colour because black and greys cannot give back their hue.
 */
#include "platform/dui/ColorPaletteUI.h"

#include <algorithm>
#include <cmath>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

namespace {

// Splits the hue circle into six sectors of 60 degrees. In each, one channel is at full chroma c,
// one at the in-between value x and one at zero. Hue 30 at full saturation and brightness gives h
// = 0.5, c = 1 and x = 0.5, so the result is 0xFFFF8000.
DWORD HsbToArgb(int hue, int saturation, int brightness) {
    const double s = saturation / 100.0;
    const double v = brightness / 100.0;
    const double c = v * s;
    const double h = (hue % 360) / 60.0;
    // The remainder of h by 2 is built from the parity of its whole part plus its fraction. This
    // makes x rise through even sectors and fall through odd ones.
    const double x = c * (1 - std::abs(static_cast<double>(static_cast<int>(h) % 2) + (h - static_cast<int>(h)) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    // Adding the same m to each channel lifts the largest one to v, and a saturation of 0 leaves a
    // grey.
    const double m = v - c;
    const auto byte = [m](double part) { return static_cast<DWORD>(std::clamp((part + m) * 255.0 + 0.5, 0.0, 255.0)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

}  // namespace

LPCTSTR CColorPaletteUI::GetClass() const { return L"ColorPaletteUI"; }

void* CColorPaletteUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"ColorPalette")) return static_cast<CColorPaletteUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

DWORD CColorPaletteUI::GetSelectColor() const { return m_dwSelectColor; }

// Derives whole-number components for the markers but stores the given colour itself, since
// converting back from them could be slightly off. Sends no notification, unlike a pick.
void CColorPaletteUI::SetSelectColor(DWORD dwColor) {
    const int r = (dwColor >> 16) & 0xFF;
    const int g = (dwColor >> 8) & 0xFF;
    const int b = dwColor & 0xFF;
    const int maxc = std::max({r, g, b});
    const int minc = std::min({r, g, b});
    const int delta = maxc - minc;
    int hue = 0;
    if (delta != 0) {
        if (maxc == r) {
            // Between red and magenta g - b is negative, and adding 360 brings the hue back into
            // range: 0xFF0080 gives -30, stored as 330.
            hue = (60 * (g - b) / delta + 360) % 360;
        } else if (maxc == g) {
            hue = 60 * (b - r) / delta + 120;
        } else {
            hue = 60 * (r - g) / delta + 240;
        }
    }
    m_nHue = hue;
    // Black would divide by zero, so its saturation is set to 0. Adding half the divisor rounds to
    // nearest.
    m_nSaturation = maxc == 0 ? 0 : (delta * 100 + maxc / 2) / maxc;
    m_nBrightness = (maxc * 100 + 127) / 255;
    m_dwSelectColor = 0xFF000000u | (dwColor & 0x00FFFFFFu);
    Invalidate();
}

void CColorPaletteUI::SetBarHeight(int iHeight) {
    m_nBarHeight = std::max(0, iHeight);
    Invalidate();
}

namespace {
// Between the field and the bar, in unscaled pixels.
constexpr int kBarGap = 8;
// A marker's radius: its centre keeps this far in from the ends of its track, so that it shows
// whole inside the field or the bar at either end.
constexpr int kMarkerRadius = 7;

// Where along a track of the given length (from 0) a value of 0..range sits, and back: the
// marker's travel is the track less a radius at either end, beyond which the value stays at its end.
int TrackPosition(int value, int range, int length, int radius) {
    // At least 1, so that a track shorter than its marker still works and TrackValue never divides
    // by zero. With length 115 and radius 7 the travel is 100: value 50 of 100 sits at 57, and
    // TrackValue turns 57 back into 50.
    const int travel = std::max(1, length - 1 - 2 * radius);
    return radius + value * travel / range;
}
int TrackValue(int position, int range, int length, int radius) {
    const int travel = std::max(1, length - 1 - 2 * radius);
    return std::clamp(position - radius, 0, travel) * range / travel;
}
}  // namespace

// The bar at the bottom is as tall as its marker at least, so that the marker stays inside it.
int CColorPaletteUI::BarBand() const {
    // A bar height of 0 means no bar. With Scale leaving values as they are, the default height of
    // 10 gives max(10, 16) = 16.
    return m_nBarHeight > 0 ? std::max(Scale(m_nBarHeight), 2 * Scale(kMarkerRadius) + 2) : 0;
}

RECT CColorPaletteUI::PaletteRect() const {
    const int gap = m_nBarHeight > 0 ? Scale(kBarGap) : 0;
    // In a control too short for bar and gap the bottom stops at the top edge, which leaves an
    // empty field that painting skips rather than one of negative height.
    const LONG bottom = std::max(m_rcItem.top, m_rcItem.bottom - BarBand() - gap);
    return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.right, bottom};
}

RECT CColorPaletteUI::BarRect() const {
    return RECT{m_rcItem.left, m_rcItem.bottom - BarBand(), m_rcItem.right, m_rcItem.bottom};
}

void CColorPaletteUI::PickAt(POINT pt) {
    // m_bInBar was settled by the press, so a drag that strays from the bar into the field goes on
    // changing the brightness. Points beyond the track are clamped to its ends.
    const RECT area = m_bInBar ? BarRect() : PaletteRect();
    const int radius = Scale(kMarkerRadius);
    const int width = static_cast<int>(area.right - area.left);
    const int x = static_cast<int>(pt.x - area.left);
    if (m_bInBar) {
        m_nBrightness = TrackValue(x, 100, width, radius);
    } else {
        m_nHue = TrackValue(x, 359, width, radius);
        const int height = static_cast<int>(area.bottom - area.top);
        // Saturation runs from 100 at the top to 0 at the bottom, the reverse of y.
        m_nSaturation = 100 - TrackValue(static_cast<int>(pt.y - area.top), 100, height, radius);
        // The field is drawn at full brightness, so a pick has to set it to match the colour seen
        // there.
        m_nBrightness = 100;
    }
    m_dwSelectColor = HsbToArgb(m_nHue, m_nSaturation, m_nBrightness);
    Invalidate();
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_COLORCHANGED);
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    // A quick second press comes as a double click: it picks as well.
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
            const RECT field = PaletteRect();
            // The gap between the two counts as the bar, since anything from the field's bottom
            // edge down belongs to it.
            m_bInBar = event.ptMouse.y >= field.bottom && m_nBarHeight > 0;
            m_bCaptured = true;
            PickAt(event.ptMouse);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_bCaptured) PickAt(event.ptMouse);
        return;
    case UIEVENT_BUTTONUP:
        m_bCaptured = false;
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"barheight") {
        SetBarHeight(dui::ParseLength(pstrValue));
    } else if (name == L"selectcolor") {
        SetSelectColor(dui::ParseColor(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CColorPaletteUI::PaintBkColor(HDC hDC) {
    CControlUI::PaintBkColor(hDC);
    if (!hDC) return;
    hDC->PushClip(m_rcPaint);
    const RECT field = PaletteRect();
    if (!IsRectEmpty(&field)) PaintField(hDC, field);
    const RECT bar = BarRect();
    if (!IsRectEmpty(&bar)) PaintBar(hDC, bar);
    hDC->PopClip();
}

void CColorPaletteUI::PaintField(HDC hDC, const RECT& field) {
    const int width = field.right - field.left;
    const int height = field.bottom - field.top;
    // The pixels do not depend on the colour picked, so moving the marker reuses them.
    if (m_szField.cx != width || m_szField.cy != height) {
        m_szField = SIZE{width, height};
        m_field.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        // The same mapping as picking, so that a click takes the pixel under it.
        const int radius = Scale(kMarkerRadius);
        for (int y = 0; y < height; ++y) {
            const int saturation = 100 - TrackValue(y, 100, height, radius);
            for (int x = 0; x < width; ++x) {
                m_field[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    HsbToArgb(TrackValue(x, 359, width, radius), saturation, 100);
            }
        }
    }
    hDC->DrawPixels(field, m_field.data());
    const int radius = Scale(kMarkerRadius);
    PaintMarker(hDC, POINT{field.left + TrackPosition(m_nHue, 359, width, radius),
                           field.top + TrackPosition(100 - m_nSaturation, 100, height, radius)});
}

void CColorPaletteUI::PaintBar(HDC hDC, const RECT& bar) {
    const int width = bar.right - bar.left;
    const int height = bar.bottom - bar.top;
    const int radius = Scale(kMarkerRadius);
    // Refilled at each paint, because the bar's colours follow the hue and saturation picked. The
    // colour changes only along x, so one value is computed per column.
    m_bar.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int x = 0; x < width; ++x) {
        const DWORD colour = HsbToArgb(m_nHue, m_nSaturation, TrackValue(x, 100, width, radius));
        for (int y = 0; y < height; ++y) {
            m_bar[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
        }
    }
    hDC->DrawPixels(bar, m_bar.data());
    PaintMarker(hDC, POINT{bar.left + TrackPosition(m_nBrightness, 100, width, radius), (bar.top + bar.bottom) / 2});
}

void CColorPaletteUI::PaintMarker(HDC hDC, POINT centre) {
    constexpr DWORD kOuter = 0xFF1B1D22;
    constexpr DWORD kInner = 0xFFFFFFFF;
    const int outer = Scale(7);
    const int ring = Scale(5);
    const int hole = Scale(3);
    const auto disc = [&](int radius, DWORD colour) {
        // The extra 1 on the far sides gives an odd width centred on the point: radius 7 covers 15
        // pixels.
        const RECT bounds{centre.x - radius, centre.y - radius, centre.x + radius + 1, centre.y + radius + 1};
        hDC->FillEllipse(bounds, colour);
    };
    // Largest first, as each disc covers the middle of the one before. The last shows the selected
    // colour itself.
    disc(outer, kOuter);
    disc(ring, kInner);
    disc(hole, GetAdjustColor(m_dwSelectColor));
}
