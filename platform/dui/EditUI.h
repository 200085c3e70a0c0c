#pragma once
// A one-line text box. Typed characters arrive as key events while it has the focus; the limits
// (length, digits only, highest value) apply to what the user types or pastes. While focused it
// shows a steady caret (a line in its text colour) where typing goes: a click places it,
// Left/Right/Home/End move it, and with Shift they select from where it was. Ctrl+A selects the
// whole text, a double click the number or word under the pointer; the selection shows on
// "selectedbkcolor", and what is typed or pasted next replaces it, Backspace clears it; a click
// or the focus leaving ends it. Ctrl+C copies the whole text, Ctrl+X cuts it, Ctrl+V puts the
// clipboard's in at the caret (a password is never copied). A text set from code puts the caret
// at its end. Enter commits the text as leaving does (the edit gives up the focus),
// Tab and Shift+Tab move the focus on as everywhere (TabOrder.h; a read-only edit is passed
// over); an edit that wants those keys ("wantreturn", "wanttab") takes them as keys.
#include <algorithm>
#include <functional>
#include <optional>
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
    bool IsAllSelected() const;
    // Selects the whole text (nothing when it is empty), as Ctrl+A does.
    void SetSelAll() { SetSel(0, m_sText.GetLength()); }
    // The insertion point, in characters from the start; the selection runs from its anchor to it.
    int GetCaret() const { return m_nCaret; }
    int GetSelStart() const { return std::min(m_nAnchor, m_nCaret); }
    int GetSelEnd() const { return std::max(m_nAnchor, m_nCaret); }
    // Selects from anchor to caret (equal: nothing selected, the caret there), within the text.
    void SetSel(int anchor, int caret);
    // Where the caret is drawn while the edit is focused, measured by the window's drawing.
    RECT GetCaretRect() const;
    void SetSelectedBkColor(DWORD dwColor) { m_dwSelectedBkColor = dwColor; }
    // Whether the text differs from the one it had when the edit last took the focus (true for an
    // edit never focused): one only passed through, by Tab or a click, leaves its value as it was.
    bool IsChangedSinceFocus() const { return !m_focusText || m_sText != *m_focusText; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void SetText(LPCTSTR pstrText) override;
    void PaintText(HDC hDC) override;

protected:
    struct Typing {
        CDuiString text;
        int caret;
    };
    // Types ch at the caret; false (and nothing changed) when the limits refuse it.
    bool TypeAt(Typing& typing, wchar_t ch) const;
    // The text and caret after one key's character: typing, Backspace, or a clipboard command;
    // the text unchanged when the key changes nothing.
    Typing Edited(wchar_t ch) const;
    // Left/Right/Home/End; false for any other key.
    bool MoveCaret(wchar_t key, bool select);
    // The text as shown (a password as stars) and the x of the boundary before character index.
    CDuiString ShownText() const;
    int TextX(HDC hDC, int index) const;
    RECT CaretRect(HDC hDC) const;
    // The boundary nearest to x.
    int IndexAt(int x) const;
    // The number or word around the boundary: the run of letters and digits, or of the other
    // characters, it touches.
    std::pair<int, int> WordAt(int index) const;
    // The text, the tip while it is empty or the stars of a password.
    void PaintShownText(HDC hDC);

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
    int m_nCaret = 0;
    int m_nAnchor = 0;
    std::optional<CDuiString> m_focusText;
};
