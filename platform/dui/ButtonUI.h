#pragma once
// A label that can be pressed: "click" on release over it, images by state, and an optional bound
// tab layout page that a click shows. A button with a normal image is drawn by its images; one
// without is drawn as a face: its fill by state (bkcolor, hotbkcolor, pushedbkcolor,
// disabledbkcolor) inside its border (bordercolor, hotbordercolor, focusbordercolor,
// disabledbordercolor: a default button's accent frame says nothing while it cannot be pressed).
#include "platform/dui/LabelUI.h"

class CButtonUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    // Sends "click", then shows the bound tab page.
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;

    UINT GetButtonState() const { return m_uButtonState; }
    void SetButtonState(UINT uState) { m_uButtonState = uState; }

    CDuiString GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(LPCTSTR pStrImage);
    CDuiString GetHotImage() const { return m_sHotImage; }
    void SetHotImage(LPCTSTR pStrImage);
    CDuiString GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(LPCTSTR pStrImage);
    CDuiString GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(LPCTSTR pStrImage);
    CDuiString GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(LPCTSTR pStrImage);
    void SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; }
    DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; }
    DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetHotBkColor(DWORD dwColor) { m_dwHotBkColor = dwColor; }
    DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    void SetPushedBkColor(DWORD dwColor) { m_dwPushedBkColor = dwColor; }
    DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }
    void SetDisabledBkColor(DWORD dwColor) { m_dwDisabledBkColor = dwColor; }
    DWORD GetDisabledBkColor() const { return m_dwDisabledBkColor; }
    void SetHotBorderColor(DWORD dwColor) { m_dwHotBorderColor = dwColor; }
    DWORD GetHotBorderColor() const { return m_dwHotBorderColor; }
    void SetDisabledBorderColor(DWORD dwColor) { m_dwDisabledBorderColor = dwColor; }
    DWORD GetDisabledBorderColor() const { return m_dwDisabledBorderColor; }

    // The tab layout (by name) and page a click selects; -1 or no name: none.
    void BindTabIndex(int nTabIndex) { m_iBindTabIndex = nTabIndex; }
    void BindTabLayoutName(LPCTSTR pTabLayoutName) { m_sBindTabLayoutName = pTabLayoutName; }
    void BindTriggerTabSel(int nSetSelectIndex = -1);
    void RemoveBindTabIndex();
    int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }
    CDuiString GetBindTabLayoutName() const { return m_sBindTabLayoutName; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintBorder(HDC hDC) override;

protected:
    // Drawn by images rather than as a face.
    bool HasImageFace() const { return !m_sNormalImage.IsEmpty(); }
    // An image face draws no border.
    bool HasFrame() const override { return !HasImageFace() && CLabelUI::HasFrame(); }

    UINT m_uButtonState = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwDisabledBkColor = 0;
    DWORD m_dwHotBorderColor = 0;
    DWORD m_dwDisabledBorderColor = 0;
    int m_iBindTabIndex = -1;
    CDuiString m_sBindTabLayoutName;
};
