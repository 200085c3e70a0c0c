#pragma once
// The button of one key or LED of a device picture: lit with the LED's colour, marked while
// its key is selected or changed, and selected by the rubber band of its key layout.
#include "panels/KeyPlaces.h"
#include "platform/dui/ButtonUI.h"

class CDeviceKeyButtonUI : public CButtonUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoInit() override {}
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    bool CanPaintOver() const override;
    bool PaintOver(HDC hDC) override;
    void AfterPaint(HDC hDC) override;

    // Stored for the next paint; the device page repaints its picture itself. True when the
    // light differs from the one stored before, so the picture needs that repaint.
    bool SetLight(DWORD colour, int strength, bool shown);
    // Paints the stored light at the next paint: over the pixels the key keeps under it, or the
    // whole key where it keeps none.
    void RepaintLight();
    DWORD GetLightColor() const { return m_dwLightColor; }
    int GetLightStrength() const { return m_nLightStrength; }
    bool IsLightShown() const { return m_bLightShown; }

    void SetHideKeySetImage(bool hide);
    bool IsKeySetImageHidden() const { return m_bHideKeySetImage; }
    void SetHideKeyUnsetImage(bool hide);
    bool IsKeyUnsetImageHidden() const { return m_bHideKeyUnsetImage; }
    // A mark the device pages keep on the key; not drawn.
    void SetKeyAssignedFlag(int flag);
    int GetKeyAssignedFlag() const { return m_nAssignedFlag; }

    // The button's own visible flag, whatever its containers show.
    bool IsOwnVisible() const { return m_bVisible; }

    // Its place as the skin gives it ("pos"), the wider ones it takes where the keys of other
    // layouts are missing ("widerpos": rectangles separated by ';'), what its shape leaves out of
    // a place that holds it ("cut"), and whether it is shown.
    KeyPlace GetPlaces() const;
    // Moves the button to a place in the skin's unscaled coordinates. In a place that holds its
    // cut the key draws in its cut shape: the images of the skin's style "cutstyle", whose alpha
    // gives the shape to the cap, the light and the marks alike. In its own place, where it has
    // wider ones, it prints the shorter legend "ownlegend" when the skin gives one (Backspace
    // beside Yen).
    void SetPlace(const RECT& place);
    bool IsCutShape() const { return m_bCutShape; }
    // The rectangles the key covers as drawn: its position less its cut in its cut shape.
    std::vector<RECT> GetShape() const;

    void SetPanelSelected(int selected);
    int IsPanelSelected() const { return m_nPanelSelected; }

    void SetLightImage(LPCTSTR image);
    void SetKeySetImage(LPCTSTR image);
    void SetKeyUnsetImage(LPCTSTR image);
    const CDuiString& GetLightImage() const { return m_sLightImage; }
    const CDuiString& GetKeySetImage() const { return m_sKeySetImage; }
    const CDuiString& GetKeyUnsetImage() const { return m_sKeyUnsetImage; }
    // Drawn over the key while the rubber band has selected it.
    void SetAreaSelectedImage(LPCTSTR image);

private:
    // Draws one layer where it applies and the skin names its image; true when drawn.
    bool PaintLayer(HDC hDC, bool applies, const CDuiString& image);
    // The light, over the pixels kept under it when given; true when drawn.
    bool PaintLight(HDC hDC, const TPixelCopy* under);
    // The veils and the marks.
    void PaintAboveLight(HDC hDC);
    bool OverlapsASibling() const;
    // A changed state repaints the key.
    template <typename T>
    void Change(T& state, const T& value) {
        if (state == value)
            return;
        state = value;
        Invalidate();
    }

    void ShowCutShape(bool cut);
    void ShowOwnLegend(bool own);

    RECT m_rcOwnPlace{0, 0, 0, 0};
    std::vector<RECT> m_widerPlaces;
    RECT m_rcCut{0, 0, 0, 0};
    RECT m_rcPlace{0, 0, 0, 0};  // the place it was given last, unscaled
    CDuiString m_sCutStyle;
    bool m_bCutShape = false;
    // The whole shape's images while the cut shape's show.
    std::vector<CDuiString> m_wholeImages;
    // The legend the key does not show now: "ownlegend", or in its own place the wider one's.
    CDuiString m_sOtherLegend;
    bool m_bOwnLegend = false;
    CDuiString m_sLightImage;
    CDuiString m_sKeySetImage;
    CDuiString m_sKeyUnsetImage;
    CDuiString m_sAreaSelectedImage;
    // The cap's colour under the light, and the legend colour for light keys ("littextcolor");
    // without the latter the legend keeps the button's text colours.
    DWORD m_dwCapColor = 0xFF33363F;
    DWORD m_dwLitTextColor = 0;
    DWORD m_dwLightColor = 255;
    int m_nLightStrength = 200;
    bool m_bLightShown = false;
    bool m_bHideKeySetImage = true;
    bool m_bHideKeyUnsetImage = true;
    int m_nAssignedFlag = 0;
    int m_nPanelSelected = 0;
    // What was under the light when the key was last painted whole, and the key as it was drawn
    // then, until the paint is over.
    TPixelCopy m_under;
    TPixelCopy m_drawn;
};
