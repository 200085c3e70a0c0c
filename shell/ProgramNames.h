#pragma once
// Names the program uses in several roles.

// The product: window title, tray tip, activation message, single-instance lock, registry key.
inline constexpr const wchar_t* kProductName = L"KARVO Sela V2";
// The language in force until the saved one is applied.
inline constexpr const wchar_t* kDefaultLanguageFile = L"lang/lan_cn.xml";
