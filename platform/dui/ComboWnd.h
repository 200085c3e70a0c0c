#pragma once
// The drop-down of a combo: a pop-up below the combo (above it where the screen ends) with one
// row per row of the combo. Clicking a row selects it in the combo, which sends "itemselect";
// the pop-up closes then, on a click elsewhere in the combo's window, or when the combo closes
// it. It never takes the focus, so the combo keeps the keyboard.
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/dui/UINotify.h"
#include "platform/dui/WindowWnd.h"

class CComboUI;

class CComboWnd : public CWindowWnd, public INotifyUI {
public:
    // Opens the drop-down for the combo; null when no window could be made. The object deletes
    // itself when its window is gone.
    static CComboWnd* Open(CComboUI& owner);
    // Leaves the combo alone from now on and closes the window after the message being handled.
    void Detach();
    // The combo row a row of the drop-down stands for (-1: none), for tests and the combo.
    int RowAt(POINT client) const;
    CPaintManagerUI& GetPaintManager() { return m_pm; }

    void Notify(TNotifyUI& msg) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"DuiComboWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    // A click on the combo's window outside the combo closes the drop-down.
    class OutsideClick final : public IMessageFilterUI {
    public:
        explicit OutsideClick(CComboWnd& drop) : m_drop(drop) {}
        LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    private:
        CComboWnd& m_drop;
    };

    explicit CComboWnd(CComboUI& owner) : m_pOwner(&owner) {}
    void Fill();
    void Place();
    void StopWatchingOutside();

    CComboUI* m_pOwner;
    CPaintManagerUI* m_pOwnerManager = nullptr;
    CPaintManagerUI m_pm;
    OutsideClick m_outsideClick{*this};
    bool m_bWatchingOutside = false;
};
