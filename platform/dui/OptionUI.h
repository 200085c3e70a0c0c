#pragma once
// A button that stays selected; options of one group are selected one at a time. An option without
// a selected image is underlined: in its "linecolor" (1 px) while not selected, in its
// "selectedlinecolor" (2 px, a tab's mark) while selected; a selected one is also framed in
// its "selectedbordercolor" (a colour swatch's mark). An option outside any group with a text and
// no images is a check: a box in "checkboxcolor" before its text, filled in "checkcolor" with a
// tick when selected; its text keeps its colour, ticked or not.
#include "platform/dui/ButtonUI.h"

class COptionUI : public CButtonUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    // Sends "click", then selects (in a group) or toggles (alone) with "selectchanged".
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;

    CDuiString GetGroup() const { return m_sGroupName; }
    void SetGroup(LPCTSTR pStrGroupName = nullptr);
    bool IsSelected() const { return m_bSelected; }
    // Selecting one option of a group clears the others; bTriggerEvent sends "selectchanged".
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    CDuiString GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedImage(LPCTSTR pStrImage);
    CDuiString GetSelectedHotImage() const { return m_sSelectedHotImage; }
    void SetSelectedHotImage(LPCTSTR pStrImage);
    void SetSelectedTextColor(DWORD dwTextColor);
    DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
    void SetSelectedBkColor(DWORD dwBkColor);
    DWORD GetSelectBkColor() const { return m_dwSelectedBkColor; }
    void SetSelectedLineColor(DWORD dwColor);
    DWORD GetSelectedLineColor() const { return m_dwSelectedLineColor; }
    void SetSelectedBorderColor(DWORD dwColor);
    void SetLineColor(DWORD dwColor);
    void SetCheckBoxColor(DWORD dwColor);
    void SetCheckColor(DWORD dwColor);
    // Drawn as a check box (see above).
    bool IsCheckFace() const;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    void PaintBorder(HDC hDC) override;
    // A check's text starts after its box.
    RECT GetTextPadding() const override;

protected:
    RECT CheckBoxRect() const;
    void PaintCheckBox(HDC hDC);

    bool m_bSelected = false;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    DWORD m_dwSelectedTextColor = 0;
    DWORD m_dwSelectedBkColor = 0;
    DWORD m_dwSelectedLineColor = 0;
    DWORD m_dwSelectedBorderColor = 0;
    DWORD m_dwLineColor = 0;
    DWORD m_dwCheckBoxColor = 0;
    DWORD m_dwCheckColor = 0;
};
