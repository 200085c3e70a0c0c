#pragma once
// The program's message box: a skinned modal window over an owner with a title, a message and
// one button (notice), two (question) or three (write, discard or stay). It lives on the heap and deletes itself when its window
// is gone, so callers keep no reference to it.
#include "platform/dui/WindowImplBase.h"

class CMsgWnd : public WindowImplBase {
public:
    // Null or empty: the skin's title or message stays. A message that is a text id is resolved
    // through the language only when textIsId is non-zero.
    void SetTitleText(LPCTSTR text);
    void SetMessageText(LPCTSTR text, int textIsId);
    // Applied to every window of the program; an unsupported value is taken as 96.
    void SetDPI(int dpi);
    // The modes of platform/dui/MsgBox.h, with the icon of the box's kind; another value leaves
    // the buttons and the icon as the skin has them.
    void SetButtonMode(int mode);
    // The box grows downwards until the whole message fits, wrapped at the message's width.
    void FitMessage();

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFile() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Escape answers as the cancel button does, Enter as the confirm button (the default one).
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

private:
    CControlUI* m_pCloseBtn = nullptr;
    int m_nDPI = 96;
};

// ShowMsgBox's contract (platform/dui/MsgBox.h) carried out with a CMsgWnd.
int ShowMsgWnd(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons);

// Makes ShowMsgBox show CMsgWnd from now on; the shell calls it at start.
void InstallMsgWnd();
