#pragma once
// The gun files of the shoot data editor. A gun file is a JSON object whose "Events" holds at
// most 180 events (thirty bullets of six), each an object with "Action" "down" or "up", integer
// "Button" and "Type" of 0-255, and "Delay" of 0-65535 as an integer or a decimal text, as the
// mouse takes them. A file from outside (an import, a factory copy) is checked before it replaces
// a gun, and an export writes only such a file, so that a broken or foreign file never reaches a
// gun or the mouse. A shorter file is padded to thirty bullets, so that every bullet the editor
// shows has its place in the file and in the mouse.
#include <json/value.h>
#include <string>

#include "platform/dui/DuiString.h"

namespace shootfile {

inline constexpr int kEventsPerBullet = 6;
inline constexpr int kMaxEvents = 180;
inline constexpr int kLargestDistance = 255;
inline constexpr int kLongestDelay = 65535;

bool IsWellFormedEvent(const Json::Value& event);
// Event `index` of a bullet that clicks once without moving, as the factory files hold them.
Json::Value PadEvent(int index);
// The document, or null when the text is not a gun file; a short one comes padded.
Json::Value ParseGunFile(const std::string& text);
// Makes the events a list the reader takes that holds at least `length` of them: events that are
// missing or not gun events become the pad events of their place, and events past 180 go.
void RepairEvents(Json::Value& events, int length);
// Copies a gun file through a temporary file and a rename: unchanged, or padded when it is short.
// False, the target left as it was, when the source cannot be read, is not a gun file, or the
// target cannot be written.
bool CopyGunFile(const CDuiString& from, const CDuiString& to);
// Pads the gun file in place when it is a short one; false when it is no gun file.
bool PadGunFile(const CDuiString& path);

}  // namespace shootfile
