#pragma once
// Checks of names read from files before they name a file: nothing in a file may point a path
// outside the folder it is joined to.
#include "platform/dui/DuiString.h"

// A time-stamp identifier as CJsonFile::MakeTimeStampName makes them (profiles, macros).
bool IsTimeStampName(const CDuiString& name);
// A custom light effect's Guid: 1 to 64 letters, digits, '_', '-', '{' or '}'.
bool IsCustomEffectName(const CDuiString& name);
