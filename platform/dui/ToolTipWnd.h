#pragma once
// The pop-up window that shows a control's tooltip: an optional title line over the text's
// lines, placed below the pointer and kept on the screen. It never takes the focus.
#include <vector>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/WindowWnd.h"

class CToolTipWnd : public CWindowWnd {
public:
    // Creates the (hidden) window owned by `owner`, at the owner's display scale.
    bool Create(HWND owner, int dpi);
    // Shows title and text with the pointer at `cursor` (screen coordinates).
    void Show(const CDuiString& title, const CDuiString& text, POINT cursor);
    void Hide();
    bool IsShown() const;
    const CDuiString& GetTitle() const { return m_sTitle; }
    const CDuiString& GetText() const { return m_sText; }
    CPaintManagerUI& GetPaintManager() { return m_pm; }

protected:
    LPCTSTR GetWindowClassName() const override { return L"DuiToolTipWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    // Replaces the rows and returns the size they need, in pixels.
    SIZE Fill(const std::vector<CDuiString>& lines);
    SIZE LineSize(const CDuiString& line, const TFontInfo& font);

    CPaintManagerUI m_pm;
    CDuiString m_sTitle;
    CDuiString m_sText;
    int m_nDpi = 96;
};
