#pragma once
// A drop-down choice: holds its rows, shows the selected row's text. Opening the drop-down
// (a click on the combo) sends "dropdown" and shows its rows in a pop-up; choosing a row there
// sends "itemselect". Without images the combo is a frame (its border; "hotbordercolor" under the
// pointer or while open) with a chevron in "arrowcolor" at its right end. While no row is selected
// it shows its "tipvalue" (a text id) in "tipvaluecolor", as an edit does.
// Keys: Up/Down, Page Up/Page Down and Home/End move the selection of a closed combo (with
// "itemselect"); in an open drop-down they move the row chosen there, which Enter takes and
// Escape leaves, closing the drop-down without a change.
#include "platform/dui/ContainerUI.h"
#include "platform/dui/ListOwner.h"

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    // Wants Enter and Escape while its drop-down is open.
    UINT GetControlFlags() const override;

    // The selected row's text; empty when none is selected.
    CDuiString GetText() const override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    // Removing the selected row leaves no row selected; rows above it keep the same row selected.
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    TListInfoUI* GetListInfo() override { return &m_owner.info; }
    int GetCurSel() const override { return m_owner.cur; }
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    // The same selection, under the name the pages call it by.
    bool SelectItem1(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) {
        return SelectItem(iIndex, bTakeFocus, bTriggerEvent);
    }
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;

    // Opens the drop-down ("dropdown"); it closes when a row is chosen, the combo is clicked
    // again, or the focus or a click goes elsewhere in the window.
    bool Activate() override;
    bool IsDropped() const { return m_bDropped; }
    void CloseDropDown();
    // The rows Page Up and Page Down move over: a drop-down's view less the row kept in sight.
    static constexpr int kPageRows = 9;
    // The pop-up while the drop-down is open on a window that could show one; else null.
    CComboWnd* GetDropDownWindow() const { return m_pWindow; }
    // Its window is gone (closed by the system rather than by the combo).
    void DropDownDestroyed();

    void SetNormalImage(LPCTSTR pStrImage) { m_sNormalImage = pStrImage; }
    void SetHotImage(LPCTSTR pStrImage) { m_sHotImage = pStrImage; }
    void SetPushedImage(LPCTSTR pStrImage) { m_sPushedImage = pStrImage; }
    void SetDisabledImage(LPCTSTR pStrImage) { m_sDisabledImage = pStrImage; }
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    void SetArrowColor(DWORD dwColor);
    void SetHotBorderColor(DWORD dwColor);
    void SetTipValue(LPCTSTR pStrTipValue);
    // The text of the tip's id in the current language.
    CDuiString GetTipValue() const;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    void PaintBorder(HDC hDC) override;

private:
    void PaintChevron(HDC hDC);
    // A key of a focused combo; false when the combo does not take it.
    bool OnKey(wchar_t key);
    // The shown, enabled row `step` such rows from `from` (towards the end when positive), or
    // the last one before the rows end; `from` when there is none.
    int ShownRowFrom(int from, int step) const;

    dui::ListOwner m_owner;
    bool m_bDropped = false;
    CComboWnd* m_pWindow = nullptr;
    UINT m_uButtonState = 0;
    RECT m_rcTextPadding{0, 0, 0, 0};
    DWORD m_dwArrowColor = 0;
    DWORD m_dwHotBorderColor = 0;
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C5;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sDisabledImage;
};
