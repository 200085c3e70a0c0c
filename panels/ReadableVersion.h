#pragma once
// A version's code as a user reads a version.
#include "platform/dui/DuiString.h"

// "V0102" reads "1.02"; any other text has no such reading (empty).
CDuiString ReadableVersion(const CDuiString& code);
