#pragma once
// A progress the user drags: "movevaluechanged" while the thumb moves, "valuechanged" when it is
// released, the wheel turns it or an arrow key moves a focused one a step. Setting the value from
// code sends nothing. The thumb is its
// image, or else a disc in "thumbcolor" ("thumbhotcolor" under the pointer or while dragged),
// always inside the control, at the ends too. With "valuetext" (the value's text, "{} ms"; "{+}" for a
// signed one, "{max}" for the top of the scale: the pattern of dui::ValueText, or the text id of one)
// the slider shows its value in "valuesize" pixels at its end (the right, or the top of an upright
// one), in its text colour and font, and the bar takes the rest.
#include "platform/dui/ProgressUI.h"

class CSliderUI : public CProgressUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetChangeStep(int step) { m_nStep = step; }
    int GetChangeStep() const { return m_nStep; }
    void SetThumbSize(SIZE szXY) { m_szThumb = szXY; }
    RECT GetThumbRect() const;
    // The part of the control the thumb moves along: all of it but the room of a shown value.
    RECT GetBarPos() const { return BarRect(); }
    CDuiString GetThumbImage() const { return m_sThumbImage; }
    void SetThumbImage(LPCTSTR pStrImage);
    void SetThumbColor(DWORD dwColor);
    DWORD GetThumbColor() const { return m_dwThumbColor; }
    void SetThumbHotColor(DWORD dwColor);

    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    // The value as the slider shows it; empty without "valuetext".
    CDuiString GetValueText() const;

protected:
    RECT BarRect() const override;

private:
    RECT ValueRect() const;
    SIZE ThumbSize() const;
    // The value under a point of the track.
    int ValueAt(POINT pt) const;
    // Sets the value and sends type when it changed.
    void MoveTo(int value, LPCTSTR type);

    int m_nStep = 1;
    SIZE m_szThumb{10, 10};
    UINT m_uButtonState = 0;
    CDuiString m_sThumbImage;
    DWORD m_dwThumbColor = 0;
    DWORD m_dwThumbHotColor = 0;
    CDuiString m_sValueFormat;
    int m_nValueSize = 48;
};
