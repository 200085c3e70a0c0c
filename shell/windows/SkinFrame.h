#pragma once
// The skin picker: a small popup under the main window's "skinbtn" that offers preset pictures,
// plain colours, a PNG of the user's choice and the default picture, and broadcasts each choice
// to the skin observer. It takes no focus: a click on the main window, Escape in it or its
// activation closes it. It deletes itself when its window is gone.
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/dui/UINotify.h"
#include "platform/dui/WindowWnd.h"

class CSkinFrame : public CWindowWnd, public INotifyUI {
public:
    CSkinFrame(HWND mainWnd, CControlUI* skinButton);
    // The open picker closes (at exit, with the main window's other popups).
    static void CloseOpenFrame();
    static CSkinFrame* OpenFrame();

    CPaintManagerUI* GetPaintManager() { return &m_pm; }
    void Notify(TNotifyUI& msg) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"UISkinFrame"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    // Closes the picker on a click or Escape in the main window or when the main window becomes
    // active.
    class OwnerWatch final : public IMessageFilterUI {
    public:
        explicit OwnerWatch(CSkinFrame& frame) : m_frame(frame) {}
        LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    private:
        CSkinFrame& m_frame;
    };

    ~CSkinFrame() override;
    void OnCreate();
    void PlaceBelowButton();
    void OnSkinClick(CControlUI* sender);
    // Frames the choice that gives the main window's background now.
    void MarkCurrentChoice();
    void ChooseCustomPicture();

    CPaintManagerUI m_pm;
    HWND m_hMainWnd;
    CControlUI* m_pSkinButton;
    CPaintManagerUI* m_pMainPaintManager = nullptr;
    OwnerWatch m_ownerWatch{*this};
};
