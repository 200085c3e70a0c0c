#pragma once
// The standard cursors by the names skins give them ("arrow", "hand", ...).
#include "platform/dui/DuiString.h"

namespace dui {

// The IDC_ value of a cursor name (compared exactly), or 0 for a name that is none of them.
int CursorFromName(LPCTSTR name);

}  // namespace dui
