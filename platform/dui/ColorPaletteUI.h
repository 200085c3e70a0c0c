#pragma once
// A colour picker: hue across and saturation down the field, drawn at full brightness, and the
// brightness along the bar under it, from black to the hue and saturation picked; both mark the
// point picked with a marker that stays whole inside its field or bar. A click in the field takes
// the colour drawn under it, one in the bar keeps the hue and saturation. Picking sends
// "colorchanged".
#include <vector>

#include "platform/dui/ControlUI.h"

class CColorPaletteUI : public CControlUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    // 0xAARRGGBB; the alpha is always opaque. A colour set is read back exactly.
    DWORD GetSelectColor() const;
    void SetSelectColor(DWORD dwColor);
    void SetBarHeight(int iHeight);
    int GetBarHeight() const { return m_nBarHeight; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;

private:
    RECT PaletteRect() const;
    RECT BarRect() const;
    int BarBand() const;
    void PaintField(HDC hDC, const RECT& field);
    void PaintBar(HDC hDC, const RECT& bar);
    // A ring around a point: dark outside, light inside, so it shows on any colour.
    void PaintMarker(HDC hDC, POINT centre);
    // Takes the colour under a point of the palette or the bar.
    void PickAt(POINT pt);

    int m_nBarHeight = 10;
    int m_nHue = 0;          // 0..359
    int m_nSaturation = 0;   // 0..100
    int m_nBrightness = 0;   // 0..100
    DWORD m_dwSelectColor = 0xFF000000;
    bool m_bCaptured = false;
    bool m_bInBar = false;
    // The field's pixels, made again only when its size changes.
    std::vector<DWORD> m_field;
    SIZE m_szField{0, 0};
    std::vector<DWORD> m_bar;
};
