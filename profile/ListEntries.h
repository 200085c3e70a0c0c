#pragma once
// The lists of named files the program keeps (the profile list, the macro index): an entry is
// usable only when it is an object whose name is text and whose identifier is a time-stamp
// text, as only such an entry names a file; the others are left out when the list is read.
#include <json/value.h>
#include <vector>

#include "platform/dui/DuiString.h"

namespace listentries {

// The usable entries of `list` in order (an empty array when it is no array); `kept` gets the
// index each had in `list`.
Json::Value Usable(const Json::Value* list, const char* nameKey, const char* idKey, std::vector<int>* kept);

// The file kept as path + ".bak" before a changed list replaces it (copied, or moved when it is no
// regular file: win::KeepFileAside); nothing for a missing or empty file.
void KeepBackup(const CDuiString& path);

}  // namespace listentries
