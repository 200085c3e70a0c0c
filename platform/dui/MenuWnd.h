#pragma once
// A pop-up menu built from a menu file. Choosing an item posts WM_MENUCLICK with a MenuCmd to the
// window of the paint manager it was opened for, then the menu closes; so do Escape (in the menu or
// in that window) and a click outside it (on that window, or anywhere that takes the focus away
// from the menu).
#include <map>

#include "platform/dui/DuiMessages.h"
#include "platform/dui/WindowImplBase.h"

class CMenuElementUI;

// What WM_MENUCLICK carries; the receiver frees it with CPaintManagerUI::DeletePtr.
struct MenuCmd {
    wchar_t szName[256] = {};
    wchar_t szUserData[1024] = {};
    wchar_t szText[1024] = {};
    BOOL bChecked = FALSE;
};

// Which edge of the menu lies at the point it is opened at.
enum MenuAlignment : DWORD {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

// Item name to check state, applied to the items when the menu opens.
using MenuCheckInfo = std::map<CDuiString, bool>;

class CMenuWnd : public WindowImplBase {
public:
    ~CMenuWnd() override;

    // Builds the menu file and shows it at the point; pOwner (an item of a parent menu) may be null.
    void Init(CMenuElementUI* pOwner, LPCTSTR pszXml, POINT point, CPaintManagerUI* pMainPaintManager,
              MenuCheckInfo* pMenuCheckInfo = nullptr,
              DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    // Closes every open menu window of the calling thread; the menu objects stay with their owners.
    static void DestroyMenu();

    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

protected:
    CDuiString GetSkinFile() override { return m_sXml; }
    LPCTSTR GetWindowClassName() const override { return L"DuiMenuWnd"; }
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    // Closes the menu when the window it was opened for is clicked or takes Escape.
    class OutsideClick final : public IMessageFilterUI {
    public:
        explicit OutsideClick(CMenuWnd& menu) : m_menu(menu) {}
        LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    private:
        CMenuWnd& m_menu;
    };

    void Choose(CMenuElementUI* item);
    void StopWatchingOutside();

    CDuiString m_sXml;
    POINT m_ptBase{0, 0};
    DWORD m_dwAlignment = 0;
    CPaintManagerUI* m_pMainPaintManager = nullptr;
    MenuCheckInfo* m_pMenuCheckInfo = nullptr;
    CMenuElementUI* m_pOwner = nullptr;
    OutsideClick m_outsideClick{*this};
    bool m_bWatchingOutside = false;
};
