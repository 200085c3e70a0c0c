#pragma once
// A window of the program: a platform/win window handle whose messages reach HandleMessage, with
// showing, centring, closing and a modal loop.
#include <memory>

#include "platform/dui/DuiString.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Types.h"

using HMENU = void*;

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Creates the window on the calling thread, which then owns it; CW_USEDEFAULT places it at
    // 0,0 with no size (a skin sets its size). WS_VISIBLE shows it once created.
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);

    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Shows the window, disables its owner and handles messages until the window closes; returns
    // the code it was closed with (0 when it was destroyed otherwise). The owner is enabled again.
    UINT ShowModal();
    // Posts WM_CLOSE with the code: the window closes after the message being handled.
    void Close(UINT nRet = IDOK);
    // Centres the window over its owner, or over the screen when it has none (or it is hidden).
    void CenterWindow();
    // Moves the window back inside the work area of its monitor where it reaches past it; a
    // window larger than the area keeps its top and right edges inside, where the caption and its
    // buttons are.
    void KeepInsideWorkArea();
    void SetIcon(UINT nRes) { m_nIcon = nRes; }
    UINT GetIcon() const { return m_nIcon; }
    void ResizeClient(int cx = -1, int cy = -1);
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual UINT GetClassStyle() const { return 0; }
    // The platform's default handling: WM_CLOSE destroys the window, WM_SYSCOMMAND minimises,
    // maximises, restores or closes, Alt+F4 sends the system close command.
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The window is gone; an object that owns itself may delete itself here.
    virtual void OnFinalMessage(HWND hWnd);

    HWND m_hWnd = nullptr;

private:
    struct ModalState {
        bool done = false;
        UINT result = 0;
    };
    // What the window procedure reaches; cleared when the object goes before its window.
    struct Link {
        CWindowWnd* window = nullptr;
    };
    LRESULT Dispatch(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    std::shared_ptr<Link> m_link;
    std::shared_ptr<ModalState> m_modal;
    UINT m_nIcon = 0;
    RECT m_rcCreate;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    HWND m_hWndOwner = nullptr;
    CDuiString m_sTitle;
};
