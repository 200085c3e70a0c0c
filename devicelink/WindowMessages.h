#pragma once
// The program's own window messages: the fixed private numbers, the names registered with
// RegisterWindowMessage, and the kinds of WM_COPYDATA blocks. Registered ids lie in
// 0xC000-0xFFFF, the fixed numbers below that, so the two never collide.
#include <array>

#include "platform/dui/DuiMessages.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

// Fixed private numbers; all go to the main window unless noted.
inline constexpr UINT WM_HOOK_CONTROL = 0x41E;            // wParam 1 start key capture, 0 stop
inline constexpr UINT WM_SHOW_SETTING_PROGRESS = 0xC00;
inline constexpr UINT WM_LANGUAGE_CHANGED = 0xC11;        // wParam new language index (or 0: reload texts)
inline constexpr UINT WM_DEVICE_ARRIVED = 0xC12;          // wParam device slot index
inline constexpr UINT WM_DEVICE_REMOVED = 0xC13;          // wParam device slot index
inline constexpr UINT WM_DEVICE_REFUSED = 0xC14;          // lParam the DeviceAccessProblem, sent
inline constexpr UINT WM_OPEN_SETTINGS = 0xC15;
inline constexpr UINT WM_UPDATE_CHECKED = 0xC16;
inline constexpr UINT WM_DEVICE_NOT_TAKEN = 0xC17;        // posted: a device did not take a change
inline constexpr UINT WM_DEVICE_SYNC_NOTIFY = 0xD00;      // wParam a device value
inline constexpr UINT WM_DEVICE_POWER_NOTIFY = 0xD01;     // wParam byte 4 of the power status
inline constexpr UINT WM_REFRESH_LINK_STATE = 0xD02;      // wParam the keyboard's link byte, or 0
inline constexpr UINT WM_PAIRED_DEVICE_CHANGED = 0xD03;   // wParam option entry, lParam 1 show / 0 remove
// Loopback capture thread to the capture engine's own message-only window.
inline constexpr UINT WM_CAPTURE_STATUS = WM_USER + 100;
inline constexpr UINT WM_CAPTURE_FORMAT = WM_USER + 101;
inline constexpr UINT WM_CAPTURE_DATA = WM_USER + 102;
// Screen sampler thread to the sampler's own message-only window: a pass's result is waiting.
inline constexpr UINT WM_SCREEN_COLORS_READY = WM_USER + 103;

// dwData of the WM_COPYDATA blocks.
inline constexpr ULONG_PTR COPYDATA_SPECTRUM_FRAME = 1;        // SpectrumFrame, 2000 bytes
inline constexpr ULONG_PTR COPYDATA_SCREEN_COLOR_STATS = 2;    // ScreenColorStats, 24 bytes
inline constexpr ULONG_PTR COPYDATA_CAPTURE_STOPPED = 3;       // no data, count 2000
inline constexpr ULONG_PTR COPYDATA_CAPTURE_STARTED = 4;       // no data, count 2000
inline constexpr ULONG_PTR COPYDATA_TOOL_WINDOW = 5;           // ToolWindowPayload, 1024 bytes
inline constexpr ULONG_PTR COPYDATA_AUDIO_STYLE_COLOR = 10;    // AudioStyleColorPayload, 40 bytes

// Registered names. Each message's name is also its registered string, except for the
// product-named and GUID-named ones.
namespace msgname {

inline constexpr const wchar_t* WM_HOOK_KEY_SINGLEKEY_MSG = L"WM_HOOK_KEY_SINGLEKEY_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_HITKEY_MSG = L"WM_HOOK_KEY_HITKEY_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_KBMACRO_MSG = L"WM_HOOK_KEY_KBMACRO_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_MSMACRO_MSG = L"WM_HOOK_KEY_MSMACRO_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_KBMACROSINGLE_MSG = L"WM_HOOK_KEY_KBMACROSINGLE_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_KBMACROPREVIOUS_MSG = L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_KBMACROLATER_MSG = L"WM_HOOK_KEY_KBMACROLATER_MSG";
inline constexpr const wchar_t* WM_HOOK_MOU_SINGLEKEY_MSG = L"WM_HOOK_MOU_SINGLEKEY_MSG";
inline constexpr const wchar_t* WM_HOOK_MOU_HITKEY_MSG = L"WM_HOOK_MOU_HITKEY_MSG";
inline constexpr const wchar_t* WM_HOOK_MOU_KBMACRO_MSG = L"WM_HOOK_MOU_KBMACRO_MSG";
inline constexpr const wchar_t* WM_HOOK_MOU_MSMACRO_MSG = L"WM_HOOK_MOU_MSMACRO_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_MSMACROSINGLE_MSG = L"WM_HOOK_KEY_MSMACROSINGLE_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_MSMACROPREVIOUS_MSG = L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG";
inline constexpr const wchar_t* WM_HOOK_KEY_MSMACROLATER_MSG = L"WM_HOOK_KEY_MSMACROLATER_MSG";
inline constexpr const wchar_t* UWM_MOUSERBUTTONDOWN_USER_MSG = L"UWM_MOUSERBUTTONDOWN_USER_MSG";
inline constexpr const wchar_t* UWM_MOUSELBUTTONUP_USER_MSG = L"UWM_MOUSELBUTTONUP_USER_MSG";
inline constexpr const wchar_t* UWM_MOUSELBUTTONDOWN_USER_MSG = L"UWM_MOUSELBUTTONDOWN_USER_MSG";
inline constexpr const wchar_t* UWM_MOUSERBUTTONUP_USER_MSG = L"UWM_MOUSERBUTTONUP_USER_MSG";
inline constexpr const wchar_t* UWM_MOUSEMOVE_USER_MSG = L"UWM_MOUSEMOVE_USER_MSG";
inline constexpr const wchar_t* Game_Start = L"Game_Start";
inline constexpr const wchar_t* Game_End = L"Game_End";
inline constexpr const wchar_t* Game_Kill = L"Game_Kill";
inline constexpr const wchar_t* Game_Death = L"Game_Death";

inline constexpr const wchar_t* WM_PRODUCT_ACTIVATE_MSG = L"KARVO Sela V2";
inline constexpr const wchar_t* WM_UPDATE_PROGRESS_MSG = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
inline constexpr const wchar_t* WM_LIGHT_OWNER_MSG = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
inline constexpr const wchar_t* WM_LIGHT_CONTROL_MSG = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
inline constexpr const wchar_t* WM_TOOLWND_QUERY_MSG = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
inline constexpr const wchar_t* WM_RGB_SLIDER_MSG = L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";  // "EBE", as registered

// The shared list, in the order every module registers it. Entries 15 and 19 carry the
// same name and so yield the same id; modules without use for the game names take the first 20.
inline constexpr int kSharedListCount = 24;
inline constexpr int kSharedListHookAndMouseCount = 20;
inline constexpr std::array<const wchar_t*, kSharedListCount> kSharedList = {
    WM_HOOK_KEY_SINGLEKEY_MSG,
    WM_HOOK_KEY_HITKEY_MSG,
    WM_HOOK_KEY_KBMACRO_MSG,
    WM_HOOK_KEY_MSMACRO_MSG,
    WM_HOOK_KEY_KBMACROSINGLE_MSG,
    WM_HOOK_KEY_KBMACROPREVIOUS_MSG,
    WM_HOOK_KEY_KBMACROLATER_MSG,
    WM_HOOK_MOU_SINGLEKEY_MSG,
    WM_HOOK_MOU_HITKEY_MSG,
    WM_HOOK_MOU_KBMACRO_MSG,
    WM_HOOK_MOU_MSMACRO_MSG,
    WM_HOOK_KEY_MSMACROSINGLE_MSG,
    WM_HOOK_KEY_MSMACROPREVIOUS_MSG,
    WM_HOOK_KEY_MSMACROLATER_MSG,
    UWM_MOUSERBUTTONDOWN_USER_MSG,
    UWM_MOUSELBUTTONUP_USER_MSG,
    UWM_MOUSELBUTTONDOWN_USER_MSG,
    UWM_MOUSERBUTTONUP_USER_MSG,
    UWM_MOUSERBUTTONDOWN_USER_MSG,
    UWM_MOUSEMOVE_USER_MSG,
    Game_Start,
    Game_End,
    Game_Kill,
    Game_Death,
};

// The main window admits these from lower-integrity senders, in this order, followed by the first
// kSharedListHookAndMouseCount entries of the shared list.
inline constexpr std::array<const wchar_t*, 4> kFilterAdmittedFirst = {
    WM_PRODUCT_ACTIVATE_MSG,
    WM_UPDATE_PROGRESS_MSG,
    WM_LIGHT_OWNER_MSG,
    WM_TOOLWND_QUERY_MSG,
};

}  // namespace msgname
