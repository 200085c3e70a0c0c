#pragma once
// The small interfaces through which windows and controls plug into the toolkit.
#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

class CControlUI;

// Sees every window message of a paint manager before its controls do.
class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

// Creates the program's own controls by tag while a skin file is built.
class IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// Asked for a text id the loaded language has no text for; null: none.
class IQueryControlText {
public:
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;

protected:
    ~IQueryControlText() = default;
};

// Gives the title and text of a control's tooltip before it is shown; false keeps the control's own.
class IToolTipCallBack {
public:
    virtual bool GetToolTipText(CControlUI* control, CDuiString& title, CDuiString& text) = 0;

protected:
    ~IToolTipCallBack() = default;
};

// What every container control answers to, whatever its layout.
class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int iIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iNewIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) = 0;
    virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};
