#pragma once
// The gun files of the shoot data editor. A gun file is a JSON object whose "Events" holds at
// most 180 events (thirty bullets of six), each an object with "Action" "down" or "up", integer
// "Button" and "Type", and "Delay" as an integer or a decimal text. A file from outside (an
// import, a factory copy) is checked before it replaces a gun, and an export writes only such
// a file, so that a broken or foreign file never reaches a gun or the mouse.
#include <json/value.h>
#include <string>

#include "platform/dui/DuiString.h"

namespace shootfile {

inline constexpr int kMaxEvents = 180;

bool IsWellFormedEvent(const Json::Value& event);
// The document, or null when the text is not a gun file.
Json::Value ParseGunFile(const std::string& text);
// Copies a gun file unchanged through a temporary file and a rename. False, the target left as
// it was, when the source cannot be read, is not a gun file, or the target cannot be written.
bool CopyGunFile(const CDuiString& from, const CDuiString& to);

}  // namespace shootfile
