/*
 * Runs a list row whose content is one control built from a skin file. DoEvent hands the mouse
 * events of a mouse-disabled row to its owner, then offers the event to the shared hover helper,
 * then answers clicks, Return, timers and context menus itself, with notifications sent through
 * the paint manager. What is left goes through PassOn to the owner.
 */
#include "panels/ComboEditContainerElementUI.h"

#include "panels/HoverListRow.h"
#include "platform/dui/AttributeParser.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Messages.h"

namespace {

constexpr const wchar_t* kContentXml = L"XML/CustomControlXML/ComboEditElementItem.xml";

}  // namespace

CControlUI* CComboEditContainerElementUI::CreateControl() { return new CComboEditContainerElementUI(); }

CComboEditContainerElementUI::~CComboEditContainerElementUI() { RemoveAll(); }

LPCTSTR CComboEditContainerElementUI::GetClass() const { return L"ComboEditContainerElement"; }

void* CComboEditContainerElementUI::GetInterface(LPCTSTR pstrName) {
    // With two base classes the address depends on the type, so a caller must cast this pointer
    // back to exactly this class.
    if (dui::EqualsNoCase(pstrName, L"ComboEditContainerElement"))
        return static_cast<CComboEditContainerElementUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

void CComboEditContainerElementUI::DoInit() {
    // The new content is built before the old is removed; a failed build leaves the row empty, and
    // a second call replaces the content.
    CControlUI* content = CDialogBuilder().Create(kContentXml, nullptr, nullptr, m_pManager, nullptr);
    RemoveAll();
    if (content != nullptr)
        Add(content);
}

void CComboEditContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"normalimage" || name == L"hotimage" || name == L"selectedimage")
        return;
    // Calls CContainerUI directly, so the list element's own attribute handling is bypassed.
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CComboEditContainerElementUI::PaintStatusImage(HDC) {}

void CComboEditContainerElementUI::Notify(TNotifyUI&) {}

void CComboEditContainerElementUI::SendNotify(LPCTSTR type, WPARAM wParam, LPARAM lParam) {
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, type, wParam, lParam);
}

void CComboEditContainerElementUI::PassOn(TEventUI& event) {
    if (IListOwnerUI* owner = GetOwner())
        owner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

void CComboEditContainerElementUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (IListOwnerUI* owner = GetOwner())
            owner->DoEvent(event);
        else
            CContainerUI::DoEvent(event);
        return;
    }
    if (hoverrow::HandleHover(*this, event))
        return;
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        // Leaving the switch leads to PassOn, so other keys still reach the list.
        if (event.chKey != VK_RETURN)
            break;
        if (IsEnabled()) {
            Activate();
            Invalidate();
            SendNotify(DUI_MSGTYPE_RETURN);
        }
        return;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            if (event.wKeyState & MK_CONTROL)
                SelectMulti(!IsSelected());
            else
                Select();
        }
        return;
    case UIEVENT_BUTTONUP:
        // Selection happens on the press, the click notification on the release.
        if (IsEnabled())
            SendNotify(DUI_MSGTYPE_ITEMCLICK);
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_TIMER:
        SendNotify(DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        if (!IsContextMenuUsed())
            break;
        SendNotify(DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
    default:
        break;
    }
    PassOn(event);
}
