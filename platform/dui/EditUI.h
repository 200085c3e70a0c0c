#pragma once
// A one-line text box. Typed characters arrive as key events while it has the focus; the limits
// (length, digits only, highest value) apply to what the user types or pastes. Typing goes to
// the end of the text: Ctrl+C copies the whole text, Ctrl+X cuts it, Ctrl+V adds the clipboard's
// (a password is never copied). Ctrl+A or a double click selects the whole text, shown on
// "selectedbkcolor": what is typed or pasted next replaces it, Backspace clears it; a click or
// the focus leaving ends it. Enter commits the text as leaving does (the edit gives up the focus),
// Tab and Shift+Tab move the focus to the next and previous edit of its panel (the page of the
// nearest tab layout, else the window); an edit that wants those keys ("wantreturn", "wanttab")
// takes them as keys.
#include <functional>
#include <utility>

#include "platform/dui/LabelUI.h"

class CEditUI : public CLabelUI {
public:
    CEditUI();
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetNumberOnly(bool bNumberOnly);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    // The highest number a numbers-only edit takes from typing; 0: no limit.
    void SetMaxValue(int iMax) { m_iMaxValue = iMax; }
    // A rule the whole text must keep for typing or pasting to add to it (a size counted in
    // another measure than characters); none by default.
    void SetTextLimit(std::function<bool(const CDuiString&)> fits) { m_textLimit = std::move(fits); }
    int GetMaxValue() const { return m_iMaxValue; }
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetWantReturn(bool bWantReturn) { m_bWantReturn = bWantReturn; }
    void SetWantTab(bool bWantTab) { m_bWantTab = bWantTab; }
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    // Shown while the edit is empty.
    void SetTipValue(LPCTSTR pStrTipValue);
    CDuiString GetTipValue() const;
    void SetTipValueColor(DWORD dwColor) { m_dwTipValueColor = dwColor; }
    bool IsAllSelected() const { return m_bAllSelected; }
    // Selects the whole text (nothing when it is empty), as Ctrl+A does.
    void SetSelAll() { SelectAll(!m_sText.IsEmpty()); }
    void SetSelectedBkColor(DWORD dwColor) { m_dwSelectedBkColor = dwColor; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void SetText(LPCTSTR pstrText) override;
    void PaintText(HDC hDC) override;

protected:
    // The text after typing ch, or the text unchanged when the limits refuse it.
    CDuiString Typed(const CDuiString& text, wchar_t ch) const;
    // The text after one key's character: typing, or a clipboard command.
    CDuiString Edited(wchar_t ch) const;
    void SelectAll(bool bSelected);
    // Focuses the next (or previous) edit of the panel that takes typing, all selected.
    void FocusNextEdit(bool forward);

    UINT m_uMaxChar = 255;
    bool m_bNumberOnly = false;
    int m_iMaxValue = 0;
    std::function<bool(const CDuiString&)> m_textLimit;
    bool m_bReadOnly = false;
    bool m_bWantReturn = false;
    bool m_bWantTab = false;
    bool m_bPasswordMode = false;
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C5;
    DWORD m_dwSelectedBkColor = 0;
    bool m_bAllSelected = false;
};
