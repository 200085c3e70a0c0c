/*
 * Fills the about window with the program's version in two forms and closes it from the caption.
 * SetVersionText keeps the version in m_version, so that the readable line can be built again when
 * the language changes. Both lines take their translated part from LanguageText, which borrows one
 * control of the skin to look it up.
 */
#include "shell/windows/AboutWnd.h"

#include "devicelink/WindowMessages.h"
#include "panels/ReadableVersion.h"
#include "platform/dui/ControlUI.h"

CDuiString CAboutWnd::LanguageText(LPCTSTR id)
{
    CControlUI* resolver = m_pm.FindControl(L"text_test");
    if (resolver == nullptr)
        return CDuiString();
    // The flag goes first, so that the text set next is taken as a resource id.
    resolver->SetResourceText(true);
    resolver->SetText(id);
    return resolver->GetText();
}

void CAboutWnd::SetVersionText(const CDuiString& version)
{
    m_version = version;
    // Done before the checks below, so the readable line does not depend on the other label.
    ShowReadableVersion();
    CControlUI* label = m_pm.FindControl(L"software_ver_label");
    if (label == nullptr || m_pm.FindControl(L"text_test") == nullptr)
        return;
    // The joined text is no resource id, so the lookup is turned off.
    label->SetResourceText(false);
    label->SetText(LanguageText(L"software_rev_text") + version);
}

// A code without a reading leaves the line out rather than show "Version" alone.
void CAboutWnd::ShowReadableVersion()
{
    CControlUI* label = m_pm.FindControl(L"software_ver_readable");
    if (label == nullptr)
        return;
    const CDuiString readable = ReadableVersion(m_version);
    label->SetResourceText(false);
    label->SetText(readable.IsEmpty() ? CDuiString() : LanguageText(L"about_version_text") + L" " + readable);
    label->SetVisible(!readable.IsEmpty());
}

void CAboutWnd::InitWindow()
{
    CPopupWnd::InitWindow();
    m_pCaptionCloseBtn = m_pm.FindControl(L"captionclosebtn");
}

void CAboutWnd::OnClick(TNotifyUI& msg)
{
    // Without the null test, a message with no sender would match a skin that has no such button.
    if (msg.pSender != nullptr && msg.pSender == m_pCaptionCloseBtn)
        Close(0);
    else
        CPopupWnd::OnClick(msg);
}

DuiMessageMap CAboutWnd::GetMessageMap()
{
    DuiMessageMap map{
        // Nothing here reacts to a choice.
        {DUI_MSGTYPE_ITEMSELECT, L"", [](TNotifyUI&) {}},
        {DUI_MSGTYPE_SELECTCHANGED, L"", [](TNotifyUI&) {}},
    };
    for (DUI_MSGMAP_ENTRY& entry : WindowImplBase::GetMessageMap())
        map.push_back(std::move(entry));
    return map;
}

LRESULT CAboutWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const LRESULT result = CPopupWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (uMsg == WM_LANGUAGE_CHANGED)
        ShowReadableVersion();
    return result;
}
