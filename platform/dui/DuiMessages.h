#pragma once
// The window messages the toolkit itself sends.
#include "platform/win/Messages.h"

// The tray icon's default callback: wParam the icon id, lParam the mouse message at the icon.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 1;
// A menu item was chosen: wParam a MenuCmd the receiver frees with CPaintManagerUI::DeletePtr.
constexpr UINT WM_MENUCLICK = WM_USER + 121;
