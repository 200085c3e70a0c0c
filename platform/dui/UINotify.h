/*
 * Couples the record of a notification with the interface that receives it and the names that tell
 * its kinds apart. The kind travels as text in sType, so receivers compare it by content with the
 * DUI_MSGTYPE constants.
 */
#pragma once
// Notifications: small typed records a control raises and notifiers receive.
#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

// A forward declaration is enough, since the record only points to the control.
class CControlUI;

struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    // A plain pointer that does not own the control; null unless the sender fills it in.
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    // The record comes by non-const reference, so what a receiver changes in it is visible to the
    // caller.
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    // Protected and not virtual: a receiver cannot be deleted through an INotifyUI pointer.
    ~INotifyUI() = default;
};

// Notification type names.
inline constexpr const wchar_t* DUI_MSGTYPE_WINDOWINIT = L"windowinit";
inline constexpr const wchar_t* DUI_MSGTYPE_WINDOWSIZE = L"windowsize";
inline constexpr const wchar_t* DUI_MSGTYPE_CLICK = L"click";
inline constexpr const wchar_t* DUI_MSGTYPE_DBCLICK = L"dbclick";
inline constexpr const wchar_t* DUI_MSGTYPE_MENU = L"menu";
inline constexpr const wchar_t* DUI_MSGTYPE_SELECTCHANGED = L"selectchanged";
inline constexpr const wchar_t* DUI_MSGTYPE_ITEMSELECT = L"itemselect";
inline constexpr const wchar_t* DUI_MSGTYPE_ITEMCLICK = L"itemclick";
inline constexpr const wchar_t* DUI_MSGTYPE_ITEMACTIVATE = L"itemactivate";
inline constexpr const wchar_t* DUI_MSGTYPE_VALUECHANGED = L"valuechanged";
inline constexpr const wchar_t* DUI_MSGTYPE_MOVEVALUECHANGED = L"movevaluechanged";
inline constexpr const wchar_t* DUI_MSGTYPE_TEXTCHANGED = L"textchanged";
inline constexpr const wchar_t* DUI_MSGTYPE_RETURN = L"return";
inline constexpr const wchar_t* DUI_MSGTYPE_SETFOCUS = L"setfocus";
inline constexpr const wchar_t* DUI_MSGTYPE_KILLFOCUS = L"killfocus";
inline constexpr const wchar_t* DUI_MSGTYPE_TIMER = L"timer";
inline constexpr const wchar_t* DUI_MSGTYPE_TABSELECT = L"tabselect";
inline constexpr const wchar_t* DUI_MSGTYPE_DROPDOWN = L"dropdown";
inline constexpr const wchar_t* DUI_MSGTYPE_COLORCHANGED = L"colorchanged";
// The text is shorter than the constant's name suggests: "msenter", not "mouseenter".
inline constexpr const wchar_t* DUI_MSGTYPE_MOUSEENTER = L"msenter";
inline constexpr const wchar_t* DUI_MSGTYPE_MOUSELEAVE = L"msleave";
inline constexpr const wchar_t* DUI_MSGTYPE_CLICKSELECTEND = L"click_select_end";
