#pragma once
// The program's two data folders, each with a trailing '/': the per-user one (local application
// data, then the product's name; made when missing) and the read-only defaults beside the program.
#include "platform/dui/DuiString.h"

CDuiString GetUserDataFolder();
CDuiString GetDefaultDataFolder();
