#pragma once
// The base of the program's skinned windows: builds its skin into its paint manager on creation,
// receives the notifications of its controls through a message map, and splits window messages
// into small handlers before the paint manager gets them.
#include "platform/dui/NotifyPump.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/dui/UINotify.h"
#include "platform/dui/WindowWnd.h"

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText,
                       public IToolTipCallBack {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override;

    // The window's control tree is built and attached; called once, on creation.
    virtual void InitWindow() {}
    void OnFinalMessage(HWND hWnd) override;
    // The message map first (click goes to OnClick), nothing else.
    void Notify(TNotifyUI& msg) override;
    // Minimise, maximise and restore buttons send their system commands; "closebtn" does nothing
    // here: each window decides what closing means.
    virtual void OnClick(TNotifyUI& msg);

    CPaintManagerUI* GetPaintManager() { return &m_pm; }

    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;
    bool GetToolTipText(CControlUI* control, CDuiString& title, CDuiString& text) override;
    // Enter and Escape: handled (TRUE) only for Escape, which closes nothing by itself; a focused
    // control that wants the key (UIFLAG_WANTRETURN, UIFLAG_WANTESCAPE) gets it instead.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

protected:
    // The skin: a layout resource name of res.xml or a file under the skin folder.
    virtual CDuiString GetSkinFile() = 0;
    LPCTSTR GetWindowClassName() const override = 0;
    DuiMessageMap GetMessageMap() override;

    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // Every message the handlers above left unhandled, before the paint manager sees it.
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    CPaintManagerUI m_pm;
};
