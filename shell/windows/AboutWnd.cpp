#include "shell/windows/AboutWnd.h"

#include "platform/dui/ControlUI.h"

void CAboutWnd::SetVersionText(const CDuiString& version)
{
    CControlUI* resolver = m_pm.FindControl(L"text_test");
    CControlUI* label = m_pm.FindControl(L"software_ver_label");
    if (resolver == nullptr || label == nullptr)
        return;
    resolver->SetResourceText(true);
    resolver->SetText(L"software_rev_text");
    label->SetResourceText(false);
    label->SetText(resolver->GetText() + version);
}

void CAboutWnd::InitWindow()
{
    CPopupWnd::InitWindow();
    m_pCaptionCloseBtn = m_pm.FindControl(L"captionclosebtn");
}

void CAboutWnd::OnClick(TNotifyUI& msg)
{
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
