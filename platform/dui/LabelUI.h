#pragma once
// A control that shows a text.
#include "platform/dui/ControlUI.h"
#include "platform/dui/Render.h"

class CLabelUI : public CControlUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    // DT_ flags: alignment, DT_SINGLELINE, DT_WORDBREAK, DT_END_ELLIPSIS.
    void SetTextStyle(UINT uStyle);
    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextColor(DWORD dwTextColor);
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(DWORD dwTextColor);
    DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    // Index into the paint manager's font table; -1 the default font.
    void SetFont(int index);
    int GetFont() const { return m_iFont; }
    virtual RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool bShowHtml = true);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

protected:
    // Draws the text in the given colour within the text padding.
    void DrawLabelText(HDC hDC, DWORD dwColor);

    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT m_rcTextPadding{0, 0, 0, 0};
    bool m_bShowHtml = false;
    // A key's legend is drawn again at every frame of its light: the backend's drawing of the text
    // is kept with it.
    TTextKeep m_textKeep;
};
