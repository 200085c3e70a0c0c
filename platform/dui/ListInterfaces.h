#pragma once
// What lists and combos share with their rows: the owner's drawing settings and selection, and
// the row's index and state.
#include "platform/dui/DuiString.h"
#include "platform/dui/UIEvent.h"
#include "platform/win/Types.h"

class CControlUI;

// How an owner draws its rows. Without colours of the skin's, rows are light text on the dark
// surface, every state readable: hover lighter, selection in a deep tint of the accent.
struct TListInfoUI {
    int nColumns = 1;
    int nFont = -1;
    UINT uTextStyle = 0x0004 | 0x0020;   // DT_VCENTER | DT_SINGLELINE
    RECT rcTextPadding{0, 0, 0, 0};
    DWORD dwTextColor = 0xFFE6E8EC;
    DWORD dwBkColor = 0;
    CDuiString sBkImage;
    DWORD dwSelectedTextColor = 0xFFFFFFFF;
    DWORD dwSelectedBkColor = 0xFF5A2E16;
    CDuiString sSelectedImage;
    DWORD dwHotTextColor = 0xFFFFFFFF;
    DWORD dwHotBkColor = 0xFF40444F;
    CDuiString sHotImage;
    DWORD dwDisabledTextColor = 0xFF8A8F99;
    DWORD dwDisabledBkColor = 0;
    DWORD dwLineColor = 0;
};

class IListOwnerUI {
public:
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    // -1 clears the selection. Sends "itemselect" (wParam new, lParam old) when bTriggerEvent is set
    // and the selection changed.
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
    virtual bool SelectMultiItem(int iIndex, bool bTakeFocus = false) = 0;
    virtual bool UnSelectItem(int iIndex, bool bOthers = false) = 0;
    // Events a row does not use itself (keys, the wheel) go to its owner.
    virtual void DoEvent(TEventUI& event) = 0;

protected:
    ~IListOwnerUI() = default;
};

class IListItemUI {
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    // Through the owner, so that one row of a single selection stays selected.
    virtual bool Select(bool bSelect = true, bool bTriggerEvent = true) = 0;
    virtual bool SelectMulti(bool bSelect = true) = 0;
    // Sets the row's own flag only; owners call it.
    virtual void SetSelectedState(bool bSelect) = 0;

protected:
    ~IListItemUI() = default;
};
