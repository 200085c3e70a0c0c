#pragma once
// A control that holds other controls and owns them. Children are laid over its inner area;
// the layouts decide how they share it.
#include <vector>

#include "platform/dui/ControlUI.h"
#include "platform/dui/UIInterfaces.h"

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI() = default;
    ~CContainerUI() override;

    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    // Removing destroys the child (and so its timers) unless bDoNotDestroy is set.
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    // Inner margin of the children's area.
    virtual RECT GetInset() const;
    virtual void SetInset(RECT rcInset);
    // Space between children of a layout.
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int iPadding);
    // DT_LEFT / DT_CENTER / DT_RIGHT and DT_TOP / DT_VCENTER / DT_BOTTOM.
    virtual UINT GetChildAlign() const { return m_iChildAlign; }
    virtual void SetChildAlign(UINT iAlign);
    virtual UINT GetChildVAlign() const { return m_iChildVAlign; }
    virtual void SetChildVAlign(UINT iVAlign);
    virtual bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    virtual void SetMouseChildEnabled(bool bEnable = true) { m_bMouseChildEnabled = bEnable; }
    // Whether the children are destroyed with the container or on removal.
    virtual bool IsAutoDestroy() const { return m_bAutoDestroy; }
    virtual void SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }

    // Vertical scrolling of content higher than the container ("vscrollbar"); while the content
    // overflows, a bar at the right edge shows where the view is: a thumb ("scrollthumbcolor")
    // over a track the view's height ("scrolltrackcolor", none by default).
    virtual bool IsVScrollEnabled() const { return m_bVScrollEnabled; }
    virtual void EnableScrollBar(bool bEnableVertical = true);
    virtual SIZE GetScrollPos() const { return SIZE{0, m_nScrollPos}; }
    virtual SIZE GetScrollRange() const { return SIZE{0, m_nScrollRange}; }
    virtual void SetScrollPos(SIZE szPos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void HomeUp();
    virtual void EndDown();

    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    CControlUI* FindControl(const FindControlProc& proc, UINT uFlags) override;

    // A direct or deeper child by name, or null.
    CControlUI* FindSubControl(LPCTSTR pstrSubControlName);
    // Where the children show and take the pointer: the inner area here.
    virtual RECT GetChildArea() const { return InnerRect(); }

protected:
    // The inner area: the item rectangle less the inset.
    RECT InnerRect() const;
    // Places a float child by its fixed position, relative to this container.
    void SetFloatPos(CControlUI* pControl);
    // Records the height the children need, so that scrolling knows its range.
    virtual void SetContentHeight(int cyContent);
    void DestroyChild(CControlUI* pControl);
    void PaintScrollBar(HDC hDC, const RECT& rcPaint);
    // The width the scroll bar takes at the right of the inner area, with its space from the edge.
    int GetScrollBarRoom() const;

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{0, 0, 0, 0};
    int m_iChildPadding = 0;
    UINT m_iChildAlign = DT_LEFT;
    UINT m_iChildVAlign = DT_TOP;
    bool m_bMouseChildEnabled = true;
    bool m_bAutoDestroy = true;
    bool m_bVScrollEnabled = false;
    int m_nScrollPos = 0;
    int m_nScrollRange = 0;
    int m_nContentHeight = 0;
    DWORD m_dwScrollThumbColor = 0xFF737987;
    DWORD m_dwScrollTrackColor = 0;
};
