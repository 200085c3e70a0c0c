#pragma once
// The base of every control: identity, texts, state, geometry, attributes, events and painting.
#include <functional>

#include "platform/dui/DuiString.h"
#include "platform/dui/Render.h"
#include "platform/dui/UIEvent.h"
#include "platform/win/Types.h"

class CPaintManagerUI;

// Flags of CControlUI::FindControl.
inline constexpr UINT UIFIND_ALL = 0x00000000;
inline constexpr UINT UIFIND_VISIBLE = 0x00000001;
inline constexpr UINT UIFIND_ENABLED = 0x00000002;
inline constexpr UINT UIFIND_HITTEST = 0x00000004;
inline constexpr UINT UIFIND_UPDATETEST = 0x00000008;
inline constexpr UINT UIFIND_TOP_FIRST = 0x00000010;
inline constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Visits a control; a non-null result ends the search with that control.
using FindControlProc = std::function<CControlUI*(CControlUI*)>;

// Button-state bits shared by the clickable controls.
inline constexpr UINT UISTATE_FOCUSED = 0x00000001;
inline constexpr UINT UISTATE_SELECTED = 0x00000002;
inline constexpr UINT UISTATE_DISABLED = 0x00000004;
inline constexpr UINT UISTATE_HOT = 0x00000008;
inline constexpr UINT UISTATE_PUSHED = 0x00000010;
inline constexpr UINT UISTATE_READONLY = 0x00000020;
inline constexpr UINT UISTATE_CAPTURED = 0x00000040;

// GetControlFlags: takes the focus by tab, wants the cursor, wants the return key, wants the
// escape key (before its window's own use of them).
inline constexpr UINT UIFLAG_TABSTOP = 0x00000001;
inline constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
inline constexpr UINT UIFLAG_WANTRETURN = 0x00000004;
inline constexpr UINT UIFLAG_WANTESCAPE = 0x00000008;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Identity.
    virtual CDuiString GetName() const { return m_sName; }
    virtual void SetName(LPCTSTR pstrName);
    virtual LPCTSTR GetClass() const;
    // The object under an interface name ("Control", "Container", "Button", ...), or null.
    virtual void* GetInterface(LPCTSTR pstrName);
    virtual UINT GetControlFlags() const { return 0; }

    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const { return m_pParent; }

    // Texts. A text is read through the language unless the resource-text flag is off.
    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR pstrText);
    const CDuiString& GetTextId() const { return m_sText; }
    virtual bool IsResourceText() const { return m_bResourceText; }
    virtual void SetResourceText(bool bResource);

    // Colours (0xAARRGGBB) and images (image strings).
    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD dwBackColor);
    DWORD GetForeColor() const { return m_dwForeColor; }
    void SetForeColor(DWORD dwForeColor);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD dwBorderColor);
    DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(DWORD dwBorderColor);
    int GetBorderSize() const;
    void SetBorderSize(int nSize);
    // Round corners of the border ("borderround"): the corner ellipse's width and height.
    SIZE GetBorderRound() const;
    void SetBorderRound(SIZE cxyRound);
    CDuiString GetBkImage() const { return m_sBkImage; }
    void SetBkImage(LPCTSTR pStrImage);
    CDuiString GetForeImage() const { return m_sForeImage; }
    void SetForeImage(LPCTSTR pStrImage);
    // The colour as drawn: the paint manager's colour adjustment applied.
    DWORD GetAdjustColor(DWORD dwColor) const;

    // Geometry. Sizes are given at 96 DPI and read scaled by the paint manager's DPI.
    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    virtual int GetX() const { return m_rcItem.left; }
    virtual int GetY() const { return m_rcItem.top; }
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rcPadding);
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE szXY);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    // The size a layout gives this control; 0 in a direction: take what is available.
    virtual SIZE EstimateSize(SIZE szAvailable);
    virtual bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool bFloat = true);
    // A control the skin lays over its siblings on purpose (overlay="true"): a badge, a marker.
    bool IsOverlay() const { return m_bOverlay; }
    void SetOverlay(bool bOverlay) { m_bOverlay = bOverlay; }

    // Tooltips: the text (read through the language) and the user title and text a callback may show.
    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR pstrText);
    CDuiString GetUserToolTitle() const { return m_sUserToolTitle; }
    void SetUserToolTitle(LPCTSTR pstrText) { m_sUserToolTitle = pstrText; }
    CDuiString GetUserToolText() const { return m_sUserToolText; }
    void SetUserToolText(LPCTSTR pstrText) { m_sUserToolText = pstrText; }

    // User data.
    virtual CDuiString GetUserData() const { return m_sUserData; }
    virtual void SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
    virtual UINT_PTR GetTag() const { return m_pTag; }
    virtual void SetTag(UINT_PTR pTag) { m_pTag = pTag; }

    // State.
    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual void SetVisible(bool bVisible = true);
    // Set by a container when it is itself shown or hidden.
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool bEnable = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool bEnable = true) { m_bMouseEnabled = bEnable; }
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool bEnable = true) { m_bKeyboardEnabled = bEnable; }
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    virtual bool IsContextMenuUsed() const { return m_bMenuUsed; }
    virtual void SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }
    // The cursor shown over the control: one of the IDC_ values.
    int GetCursor() const { return m_nCursor; }
    void SetCursor(int nCursor) { m_nCursor = nCursor; }

    // Notifications of this control name this virtual window (a CNotifyPump registered under it).
    CDuiString GetVirtualWnd() const;
    void SetVirtualWnd(LPCTSTR pstrValue) { m_sVirtualWnd = pstrValue; }

    // The first control for which proc returns non-null, visiting this one only (containers visit
    // their children too).
    virtual CControlUI* FindControl(const FindControlProc& proc, UINT uFlags);

    void Invalidate();
    // The part of the control its containers show, in rc; false when they show none of it.
    bool GetShownRect(RECT& rc) const;
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    void Init();
    virtual void DoInit() {}

    // Input and timer events. Unhandled events travel to the parent.
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);

    // Attributes as the skin gives them; "style" applies a named attribute list of the paint manager.
    virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    // A list of name="value" pairs.
    void ApplyAttributeList(LPCTSTR pstrList);

    // Paints this control where it meets rcPaint. Returns false when painting stopped at pStopControl.
    virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintForeColor(HDC hDC);
    virtual void PaintForeImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    // While focused by the keyboard, where the control's border does not show the focus: a frame
    // in its "focusbordercolor" (none without one).
    virtual void PaintFocusFrame(HDC hDC);
    // Draws an image string over the control; modify adds or replaces attributes of it.
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);
    // A control whose upper layers change alone (a key's light) may keep the pixels under them
    // when it is painted whole, and paint only the upper layers over those again
    // (CPaintManagerUI::RepaintOver). Whether it keeps them for its place as it is now:
    virtual bool CanPaintOver() const { return false; }
    // Puts the kept pixels back and paints the upper layers over them; false when it cannot.
    virtual bool PaintOver(HDC) { return false; }
    // Once a paint in which it asked for the check is over (CPaintManagerUI::CheckAfterPaint).
    virtual void AfterPaint(HDC) {}

protected:
    // Whether PaintBorder draws a border, and so shows the focus in it.
    virtual bool HasFrame() const { return GetBorderSize() > 0; }
    // Fills the control's shape (its border's round corners, if any) where it meets the paint area.
    void PaintFill(HDC hDC, DWORD dwColor);
    // The border in the given colour, `size` pixels wide (none when the colour or the size is 0).
    void PaintFrame(HDC hDC, DWORD dwColor, int size);
    int Scale(int value) const;
    RECT ScaleRect(RECT rc) const;

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    CDuiString m_sText;
    // The language's text last found for the id m_sText, and in which of the language's texts
    // (CResourceManager::GetTextsVersion; 0: none, as after a new id).
    mutable CDuiString m_sLookedUpText;
    mutable unsigned m_uLookedUpIn = 0;
    CDuiString m_sToolTip;
    CDuiString m_sUserToolTitle;
    CDuiString m_sUserToolText;
    CDuiString m_sUserData;
    CDuiString m_sVirtualWnd;
    UINT_PTR m_pTag = 0;
    bool m_bResourceText = true;
    bool m_bUpdateNeeded = true;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bOverlay = false;
    bool m_bMenuUsed = false;
    int m_nCursor = 0;
    RECT m_rcItem{0, 0, 0, 0};
    RECT m_rcPaint{0, 0, 0, 0};
    RECT m_rcPadding{0, 0, 0, 0};
    SIZE m_cXY{0, 0};
    SIZE m_cxyFixed{0, 0};
    SIZE m_cxyMin{0, 0};
    SIZE m_cxyMax{9999, 9999};
    DWORD m_dwBackColor = 0;
    DWORD m_dwForeColor = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound{0, 0};
    CDuiString m_sBkImage;
    CDuiString m_sForeImage;
};

// Cursor ids for CControlUI::SetCursor (the platform's standard cursors).
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_UPARROW = 32516;
inline constexpr int IDC_SIZE = 32640;
inline constexpr int IDC_ICON = 32641;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
