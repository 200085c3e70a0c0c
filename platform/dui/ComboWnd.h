#pragma once
// The drop-down of a combo: a pop-up below the combo (above it where the screen ends) with one
// row per shown row of the combo, drawn at the combo's window's scale. It scrolls by whole rows
// (three a wheel notch) and opens with the combo's row in view. Clicking a row selects it in the
// combo, which sends "itemselect"; so does Enter on the row the keyboard chose (the combo passes
// its keys on: it keeps the focus, as the pop-up never takes it). The pop-up closes then, on a
// click elsewhere in the combo's window, or when the combo closes it.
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
    // The combo row the keyboard has chosen in the list, shown as the selected one; -1: none.
    int GetChoice() const;
    // Moves the choice by `rows` rows of the list, stopping at its first and last, and scrolls it
    // into view; with none chosen yet, a move down starts at the first row and one up at the last.
    void MoveChoice(int rows);
    // Selects the chosen row in the combo and closes; without a choice it only closes.
    void TakeChoice();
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
    // The list row shown as chosen; the combo's own selection when the list opens.
    void ShowChoice(int listRow);
    // Selects the combo's row and lets go of the combo.
    void Choose(int comboRow);
    void StopWatchingOutside();

    CComboUI* m_pOwner;
    CPaintManagerUI* m_pOwnerManager = nullptr;
    CPaintManagerUI m_pm;
    OutsideClick m_outsideClick{*this};
    bool m_bWatchingOutside = false;
    int m_iChoice = -1;
};
