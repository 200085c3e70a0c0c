#pragma once
// The program's "about" window: the skin's content and one line with the program's version. Its
// caption's close button ("captionclosebtn") closes it as "closebtn" does.
#include "shell/windows/PopupWnd.h"

class CAboutWnd : public CPopupWnd {
public:
    // The language's "software_rev_text" followed by the version text, in "software_ver_label";
    // above it the version as a user reads it ("Version 1.00"), in the window's language.
    void SetVersionText(const CDuiString& version);

    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"AboutWnd"; }
    CDuiString GetSkinFile() override { return L"AboutWnd.xml"; }
    DuiMessageMap GetMessageMap() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    // The language's text of the id, read through the hidden "text_test"; empty without it.
    CDuiString LanguageText(LPCTSTR id);
    void ShowReadableVersion();

    CDuiString m_version;
    CControlUI* m_pCaptionCloseBtn = nullptr;
};
