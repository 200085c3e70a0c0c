#pragma once
// The two folders the program's own files live in: the user's and the defaults beside the program.
#include "platform/dui/DuiString.h"

// The product's folder under the user's local application data, with a trailing '/'; made when
// missing.
CDuiString GetUserDataFolder();
// "DefaultData/" beside the program: the factory defaults.
CDuiString GetDefaultDataFolder();
